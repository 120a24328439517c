/*
 * Checks the shop from its tabs down to the saved coins: what each tab shows, how offers are laid
 * out, filtered and selected, and what a purchase does to wallet and stash. Tests open a tab
 * through the ShopTest helpers, tap, and then read widgets by name, the state kept on the app, or
 * the profile as saved. The app holds category, selected offer, filters and potion scroll offset,
 * so these outlive a rebuild of the page, and some tests write them directly before
 * refresh_page(). Parameterised tests cover wallet sizes and ways of spending, and two plain ones
 * check the arithmetic alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/session/memory_save_file_system.h"
#include "ui/kit/drag_scroll.h"
#include "ui/kit/kit.h"
#include "ui/kit/texture_rect.h"
#include "ui/pages/equipment_shop.h"
#include "ui/pages/meta_pages.h"
#include "ui/pages/potion_shop.h"
#include "ui/pages/shop_page.h"
#include "ui/pages/shop_fixture.h"

namespace game::camp_test {
namespace {

using engine::Vector2;

class ShopPageTest : public ShopTest {
protected:
    // Looked up on each call, because a rebuild of the page replaces the list and a kept pointer
    // would go stale.
    DragScroll* potion_list() const { return as<DragScroll>("PotionScroll"); }
    // A finger's worth of mouse drag over the potion list, `by` units up.
    void drag_list_up(double by) {
        const Vector2 from = potion_list()->get_global_rect().center();
        // Y grows downwards, so moving up subtracts. Dragging up by 60 scrolls the list down by
        // 60.
        const Vector2 to = from - Vector2{0.0, by};
        tree.push_input(engine::InputEvent::make_mouse_button(engine::MouseButton::LEFT, true, from, engine::MOUSE_MASK_LEFT));
        // The motion carries the new position and the distance from the press, with the left
        // button still held in the mask. Without the button it would be a hover and not a drag.
        tree.push_input(engine::InputEvent::make_mouse_motion(to, to - from, engine::MOUSE_MASK_LEFT));
        tree.push_input(engine::InputEvent::make_mouse_button(engine::MouseButton::LEFT, false, to, 0));
        frames(1);
    }
};

TEST_F(ShopPageTest, EachTabShowsItsBodyAndStartsOnItsFirstOffer) {
    start_camp();
    open_shop("weapon");
    EXPECT_EQ(text("TitleText"), "布丁商店");
    EXPECT_NE(node("Wallet"), nullptr);
    const struct {
        const char* key;
        const char* body;
        const char* selected;  // the offer selected afterwards
    } tabs[] = {
        {"armor", "EquipmentShop", "shop_armor_cloth"}, {"consumable", "PotionShop", "shop_heal_small"},
        {"slime", "SlimeShop", ""},                     {"summon", "SummonShop", ""},
        {"skin", "ShopPlaceholder", ""},                {"weapon", "EquipmentShop", "shop_sword_wood"},
    };
    for (const auto& tab : tabs) {
        SCOPED_TRACE(tab.key);
        // An offer that no tab starts on, so every tap has to replace it. It is a weapon itself,
        // and even the weapon tab drops it for the first sword.
        app->selected_offer = "shop_bow_wind";
        tap(std::string("ShopTab_") + tab.key);
        EXPECT_EQ(app->shop_category, tab.key);
        EXPECT_NE(node(tab.body), nullptr);
        // Tabs without offers have to empty the selection, so no offer from another tab stays
        // selected behind them.
        EXPECT_EQ(app->selected_offer, tab.selected);
        for (const ShopPage::Tab& each : ShopPage::TABS) {
            // Exactly one tab may look selected, so all of them are checked after each tap and not
            // just the one tapped.
            EXPECT_EQ(look("ShopTab_" + std::string(each.key)), each.key == tab.key ? "button_selected" : "button_dark")
                << each.key;
        }
        const bool sells = *tab.selected != '\0';
        // The two equipment tabs use Buy and the potion tab BuyPotion. Either one may exist only
        // where there is something to sell.
        EXPECT_EQ(node("Buy") != nullptr || node("BuyPotion") != nullptr, sells);
    }

    open_shop("summon");
    EXPECT_NE(node("SummonCircle"), nullptr);
    EXPECT_EQ(node("NotAvailable"), nullptr);
    open_shop("skin");
    EXPECT_EQ(text("PlaceholderText"), "本次远征暂无此类商品");
    EXPECT_EQ(text("PlaceholderNote"), "收藏内容尚未开放\n本版本无充值或付费流程");
    EXPECT_EQ(as<TextureRect>("PlaceholderIcon")->get_texture_path(), std::string(Kit::ICONS) + "skin.png");
}

TEST_F(ShopPageTest, EquipmentStandsInRarityColumnsCheapestFirst) {
    start_camp();
    const struct {
        const char* category;
        const char* profession;  // the filter pressed, or "" for the armour tab
        std::vector<const char*> offers;
        // This and the stats below describe the first offer of the row, which is the one selected
        // when the row opens.
        const char* use;
        const char* stats;
    } cases[] = {
        {"weapon", "warrior", {"shop_sword_wood", "shop_sword_iron", "shop_sword_crystal"}, "普通  ·  战士专用", "伤害 +2"},
        {"weapon", "archer", {"shop_bow_hunter", "shop_bow_long", "shop_bow_wind"}, "普通  ·  弓手专用", "伤害 +2"},
        {"weapon", "mage", {"shop_staff_branch", "shop_staff_spore", "shop_staff_storm"}, "普通  ·  法师专用", "伤害 +2"},
        {"armor", "", {"shop_armor_cloth", "shop_armor_leather", "shop_armor_shell"}, "普通  ·  全职业通用",
         "生命 +10  ·  减伤 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.category) + " " + c.profession);
        open_shop(c.category);
        // The armour tab has no profession filter, so there is nothing to press.
        if (*c.profession) tap(std::string("ShopProfession_") + c.profession);
        const bool weapon = std::string(c.category) == "weapon";
        // Under the filters on the weapon tab; one rarity a column, 155 apart.
        const double top = weapon ? 64.0 : 16.0;
        for (std::size_t i = 0; i < c.offers.size(); ++i) {
            const std::string card = std::string("Offer_") + c.offers[i];
            SCOPED_TRACE(card);
            ASSERT_NE(node(card), nullptr);
            // Column i starts at 12 + 155 * i, so the third card stands at 322. A card is 147
            // wide, which leaves a gap of 8.
            EXPECT_EQ(position(card), (Vector2{12.0 + 155.0 * static_cast<double>(i), top}));
            EXPECT_EQ(as<Button>(card)->get_size(), (Vector2{147.0, weapon ? 94.0 : 228.0}));
            // Only the first card is framed as selected, in step with the selected_offer checked
            // after the loop.
            EXPECT_EQ(look(card), i == 0 ? "slot_selected" : "slot");
            const auto offer = catalog().get<ShopOfferDef>(c.offers[i]);
            const std::string item = offer->item_id().get<std::string>();
            EXPECT_EQ(as<Button>(card)->get_tooltip_text(), item_name(item));
            // The search stays among the card's direct children.
            auto* price = dynamic_cast<Label*>(node(card)->find_child("OfferPrice", false));
            auto* rarity = dynamic_cast<Label*>(node(card)->find_child("OfferRarity", false));
            ASSERT_TRUE(price && rarity);
            EXPECT_EQ(price->get_text(), std::to_string(offer->price()));
            EXPECT_EQ(price->get_color(), Kit::YELLOW);
            // Cyan in every rarity column here, unlike the potion cards, where the common rarity
            // is paper.
            EXPECT_EQ(rarity->get_color(), Kit::CYAN);
        }
        EXPECT_EQ(app->selected_offer, c.offers.front());
        const auto first = catalog().get<ShopOfferDef>(c.offers.front());
        EXPECT_EQ(text("DetailUse"), c.use);
        EXPECT_EQ(text("DetailName"), item_name(first->item_id().get<std::string>()));
        EXPECT_EQ(text("DetailStats"), c.stats);
        EXPECT_EQ(as<Label>("DetailStats")->get_color(), Kit::GREEN);
        EXPECT_EQ(text("Buy"), std::to_string(first->price()) + " 金币购买");
    }

    // A profession nobody sells weapons for: the notice and nothing to buy.
    open_shop("weapon");
    app->shop_profession = "bard";
    // The profession was written past the filter buttons, so the page has to be rebuilt to take
    // notice of it.
    app->refresh_page();
    EXPECT_EQ(text("NoOffer"), "暂无可购买的装备");
    EXPECT_EQ(node("OfferDetail"), nullptr);
    EXPECT_EQ(node("Buy"), nullptr);
    for (std::string_view profession : EquipmentShop::PROFESSIONS) {
        // An unknown profession is not swapped for a known one, so no filter button may look
        // selected.
        EXPECT_EQ(look("ShopProfession_" + std::string(profession)), "button_dark");
    }
}

TEST_F(ShopPageTest, TheWeaponTabFollowsTheDeployedSlimeAndKeepsAChosenFilter) {
    // Both slimes are owned from the start, so the second one can be deployed later without buying
    // it.
    edit_profile([](engine::Json& p) { p["owned_players"] = {"player_slime", "player_riftwind"}; });
    start_camp();
    open_shop("weapon");
    // No filter has been pressed yet, so the tab takes the profession of the deployed slime and
    // stores it on the app.
    EXPECT_EQ(app->shop_profession, "warrior");
    EXPECT_EQ(look("ShopProfession_warrior"), "button_selected");

    tap("ShopProfession_mage");
    // Leaving for the lobby destroys the shop page. The mage filter can come back only from what
    // the app remembers.
    app->show_page(PageKind::LOBBY, true);
    app->show_page(PageKind::SHOP, true);
    EXPECT_EQ(look("ShopProfession_mage"), "button_selected");
    EXPECT_NE(node("Offer_shop_staff_branch"), nullptr);

    // Deploying another slime forgets the filter: the tab opens on the new slime's weapons.
    app->show_page(PageKind::LOBBY, true);
    app->select_player("player_riftwind");
    // Emptied at the moment of deployment. The next opening finds no filter and takes the new
    // slime's profession, archer.
    EXPECT_TRUE(app->shop_profession.empty());
    open_shop("weapon");
    EXPECT_EQ(look("ShopProfession_archer"), "button_selected");
    EXPECT_EQ(app->selected_offer, "shop_bow_hunter");
}

TEST_F(ShopPageTest, ACardSelectsItsOfferAndAStaleSelectionFallsBackToTheFirst) {
    start_camp();
    open_shop("weapon");
    tap("Offer_shop_sword_iron");
    EXPECT_EQ(app->selected_offer, "shop_sword_iron");
    EXPECT_EQ(look("Offer_shop_sword_iron"), "slot_selected");
    EXPECT_EQ(look("Offer_shop_sword_wood"), "slot");
    EXPECT_EQ(text("DetailName"), item_name("item_sword_iron"));
    EXPECT_EQ(text("DetailStats"), "伤害 +6");
    EXPECT_EQ(text("DetailUse"), "精良  ·  战士专用");

    app->selected_offer = "shop_heal_medium";  // another tab's offer
    // The stored offer exists in the catalog but not among the cards shown. The rebuild notices
    // this and writes the first card's offer back to the app.
    app->refresh_page();
    EXPECT_EQ(app->selected_offer, "shop_sword_wood");
    EXPECT_EQ(look("Offer_shop_sword_wood"), "slot_selected");
}

TEST_F(ShopPageTest, BuyingAWeaponAsksFirstThenPutsItInTheStash) {
    start_with_coins(300);
    open_shop("weapon");
    tap("Offer_shop_sword_iron");
    tap("Buy");
    // The confirm window is checked only once its opening has settled.
    settle_down();
    ASSERT_EQ(app->top_window_kind(), WindowKind::CONFIRM);
    EXPECT_EQ(text("Title"), "购买 " + item_name("item_sword_iron"));
    EXPECT_EQ(text("ConfirmMessage"), "战士专用  ·  伤害 +6\n共 220 金币，确认后放入仓库。");
    tap("ConfirmAccept");
    EXPECT_EQ(notice(), "购买成功，已放入仓库");
    // 300 - 220 = 80, read from the saved profile, so the purchase is known to have been written
    // and not just shown.
    EXPECT_EQ(saved_coins(), 80);
    EXPECT_EQ(saved_stash("item_sword_iron"), 1);
    EXPECT_EQ(text("Coins"), "80") << "the page was rebuilt";
    // The rebuild after a purchase keeps the selection, so the same item can be bought again.
    EXPECT_EQ(app->selected_offer, "shop_sword_iron");

    // Cancelling buys nothing.
    tap("Buy");
    settle_down();
    tap("ConfirmCancel");
    settle_down();
    EXPECT_TRUE(app->overlays().empty());
    EXPECT_EQ(saved_coins(), 80);
}

TEST_F(ShopPageTest, PotionsAreFilteredByFamilyAndOrderedByFamilyThenPrice) {
    start_camp();
    open_shop("consumable");
    const struct {
        const char* filter;
        std::vector<std::string> offers;
    } cases[] = {
        {"all",
         {"shop_heal_small", "shop_heal_medium", "shop_regen_basic", "shop_regen_plus", "shop_speed_basic",
          "shop_vitality_basic", "shop_guard_basic", "shop_fury_basic"}},
        {"heal", {"shop_heal_small", "shop_heal_medium"}},
        {"regen", {"shop_regen_basic", "shop_regen_plus"}},
        {"max_health", {"shop_vitality_basic"}},
        {"attack", {"shop_fury_basic"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        // Fury is also listed under "all", where the selection still moves to the first potion. So
        // pressing a filter resets the selection even when the old offer remains visible.
        app->selected_offer = "shop_fury_basic";
        tap(std::string("PotionFilter_") + c.filter);
        EXPECT_EQ(app->potion_filter, c.filter);
        EXPECT_EQ(look(std::string("PotionFilter_") + c.filter), "button_selected");
        std::vector<std::string> expected;
        for (const std::string& id : c.offers) expected.push_back("PotionOffer_" + id);
        // Compares the children in order, so a wrong sort fails just as a missing card does.
        EXPECT_EQ(children("PotionGrid"), expected);
        EXPECT_EQ(app->selected_offer, c.offers.front());
        // Three a row, 8 apart.
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // The steps are card size plus gap: 194 + 8 = 202 across and 100 + 8 = 108 down. Both
            // index operations are on whole numbers, so card 4 lies in column 1 of row 1, at 202,
            // 108.
            EXPECT_EQ(position(expected[i]), (Vector2{(i % 3) * 202.0, (i / 3) * 108.0})) << expected[i];
        }
    }

    // The last case left a single family on show, and the checks below need the healing potions.
    tap("PotionFilter_all");
    GameSession& session = *app->session();
    const std::string description = session.potion_description("item_heal_medium");
    EXPECT_EQ(as<Button>("PotionOffer_shop_heal_medium")->get_size(), (Vector2{194.0, 100.0}));
    EXPECT_EQ(as<Button>("PotionOffer_shop_heal_medium")->get_tooltip_text(), item_name("item_heal_medium") + "\n" + description);
    // Rarity tints: common paper, the next one cyan.
    const auto tint = [this](const char* card) {
        return dynamic_cast<Label*>(node(card)->find_child("OfferRarity", false))->get_color();
    };
    EXPECT_EQ(tint("PotionOffer_shop_heal_small"), Kit::PAPER);
    EXPECT_EQ(tint("PotionOffer_shop_heal_medium"), Kit::CYAN);
    EXPECT_EQ(text("PotionNote"), "同类不叠加，高档替换低档");
    EXPECT_EQ(text("PotionName"), item_name("item_heal_small"));
    EXPECT_EQ(text("PotionDescription"), session.potion_description("item_heal_small"));
    EXPECT_EQ(text("BuyPotion"), "28 金币 / 瓶");
    press("PotionOffer_shop_heal_medium");
    // The detail panel follows the card pressed, in its description and in its price.
    EXPECT_EQ(text("PotionDescription"), description);
    EXPECT_EQ(text("BuyPotion"), "70 金币 / 瓶");

    // A family with nothing on sale shows the filters alone.
    app->potion_filter = "sleep";
    // The unknown family matches no offer. The filters have to stay, or the player would have no
    // way back to a family that sells something.
    app->refresh_page();
    EXPECT_NE(node("PotionFilter_all"), nullptr);
    for (const char* gone : {"PotionScroll", "PotionDetail", "PotionNote", "BuyPotion"}) EXPECT_EQ(node(gone), nullptr) << gone;
}

TEST_F(ShopPageTest, ThePotionFilterAndScrollSurviveRebuildsAndANewFilterScrollsToTheTop) {
    start_camp();
    open_shop("consumable");
    drag_list_up(60.0);
    // The offset is stored on the app as a whole number while the list scrolls, and later pages
    // restore it from there.
    EXPECT_EQ(app->potion_scroll_y, 60);

    // Makes a new list that would start at the top, so an offset of 60 afterwards must have been
    // restored.
    app->refresh_page();
    ASSERT_NE(potion_list(), nullptr);
    EXPECT_EQ(potion_list()->get_scroll_vertical(), 60.0);
    // Another page and back.
    app->show_page(PageKind::LOBBY, true);
    app->show_page(PageKind::SHOP, true);
    EXPECT_EQ(look("PotionFilter_all"), "button_selected");
    EXPECT_EQ(potion_list()->get_scroll_vertical(), 60.0);
    // Choosing a card keeps the offset.
    press("PotionOffer_shop_guard_basic");
    EXPECT_EQ(app->selected_offer, "shop_guard_basic");
    EXPECT_EQ(potion_list()->get_scroll_vertical(), 60.0);

    tap("PotionFilter_regen");
    // Another filter shows other cards, so the old offset means nothing there. Both the stored
    // value and the new list go back to 0.
    EXPECT_EQ(app->potion_scroll_y, 0);
    EXPECT_EQ(potion_list()->get_scroll_vertical(), 0.0);
    tap("ShopTab_weapon");
    tap("ShopTab_consumable");
    // The chosen family also outlives a visit to another tab.
    EXPECT_EQ(look("PotionFilter_regen"), "button_selected");
}

// Buying potions through the quantity window, whose maximum is what the wallet pays for (at most
// 999); the first potion costs 28.
struct PotionPurse {
    const char* name;
    std::int64_t coins;
    std::int64_t maximum;  // 0: no window opens
    const char* notice;
    std::int64_t coins_after;
    std::int64_t bought;
};

// The first base brings the shell and the shop helpers, the second one purse for each run.
class PotionPurseTest : public ShopTest, public ::testing::WithParamInterface<PotionPurse> {};

TEST_P(PotionPurseTest, TheQuantityWindowOffersWhatTheWalletPaysFor) {
    const PotionPurse& c = GetParam();
    start_with_coins(c.coins);
    open_shop("consumable");
    // The profile may already hold some of these potions, so the purchase is checked as a
    // difference.
    const std::int64_t before = saved_stash("item_heal_small");
    tap("BuyPotion");
    settle_down();
    // With less than the price of one potion, the tap gives a notice at once and opens no window.
    if (c.maximum == 0) {
        EXPECT_TRUE(app->overlays().empty());
    } else {
        ASSERT_EQ(app->top_window_kind(), WindowKind::QUANTITY);
        EXPECT_EQ(text("Title"), "购买 " + item_name("item_heal_small"));
        EXPECT_EQ(text("QuantityValue"), "1");
        // The window starts at 1 and this button jumps to the limit, which reveals the maximum the
        // shop handed over.
        tap("QuantityMax");
        EXPECT_EQ(text("QuantityValue"), std::to_string(c.maximum));
        EXPECT_EQ(text("QuantityTotal"), "总价 " + std::to_string(c.maximum * 28) + " 金币");
        tap("QuantityConfirm");
    }
    // Read on both paths: after the refusal without a window and after the confirmed amount.
    EXPECT_EQ(notice(), c.notice);
    EXPECT_EQ(saved_coins(), c.coins_after);
    EXPECT_EQ(saved_stash("item_heal_small"), before + c.bought);
}

// At 28 a potion, 56 coins pay for exactly 2 and leave 0, while 55 pay for 1 and leave 27. A
// million would pay for 35714, so the cap of 999 applies. That purchase is refused later, when the
// stash has to take it.
INSTANTIATE_TEST_SUITE_P(
    Purses, PotionPurseTest,
    ::testing::Values(PotionPurse{"ExactlyEnough", 56, 2, "购买成功，2 瓶药剂已放入仓库", 0, 2},
                      PotionPurse{"OneCoinShort", 55, 1, "购买成功，1 瓶药剂已放入仓库", 27, 1},
                      PotionPurse{"LessThanOne", 27, 0, "金币不足", 27, 0},
                      PotionPurse{"Nothing", 0, 0, "金币不足", 0, 0},
                      // 999 bottles need more stash room than there is: refused, nothing spent.
                      PotionPurse{"Plenty", 1000000, 999, "仓库空间不足，请先整理", 1000000, 0}),
    [](const ::testing::TestParamInfo<PotionPurse>& info) { return std::string(info.param.name); });

TEST(EquipmentColumns, CardsBeyondWhatAColumnHoldsOverlapInsideIt) {
    // cards, card height, room: the step, and the last card's bottom stays within the room.
    const struct {
        std::size_t cards;
        double height;
        double room;
        double step;
    } cases[] = {{1, 94.0, 230.0, 102.0}, {2, 94.0, 230.0, 102.0}, {3, 94.0, 230.0, 68.0},
                 {2, 228.0, 278.0, 50.0},  {5, 228.0, 278.0, 12.5},  {2, 300.0, 278.0, 0.0}};
    for (const auto& c : cases) {
        // Cards that fit stand their height plus 8 apart, 94 + 8 = 102. Three of them do not fit
        // in 230, so the step shrinks to (230 - 94) / 2 = 68 and the last one ends exactly at 230.
        // A single card has no gap to divide by and keeps 102. A card taller than the room gets a
        // step of 0, never a negative one.
        const double step = EquipmentShop::_row_step(c.cards, c.height, c.room);
        EXPECT_DOUBLE_EQ(step, c.step) << c.cards << " cards of " << c.height;
        // A card taller than the room cannot stay inside it at any step, so the bound is checked
        // only for those that fit.
        if (c.height <= c.room) {
            EXPECT_LE(step * static_cast<double>(c.cards - 1) + c.height, c.room);
        }
    }
}

// Whole division with both ends held: 50 / 20 gives 2, 999999 / 1 is capped at 999, and -5 coins
// give 0 and not a negative count.
TEST(PotionShopMaximum, IsTheWholeCountTheCoinsPayForCappedAt999) {
    const std::int64_t cases[][3] = {{50, 20, 2}, {19, 20, 0}, {0, 20, 0}, {20, 20, 1}, {999999, 1, 999}, {-5, 20, 0}};
    for (const auto& [coins, price, most] : cases) {
        EXPECT_EQ(PotionShop::_most_affordable(coins, price), most) << coins << " / " << price;
    }
}

// Each way of spending in the shop: its button, the window it opens and that window's accept.
struct Purchase {
    const char* name;
    const char* page;  // a shop tab, or a slime for its detail page
    const char* button;
    WindowKind window;
    const char* accept;
    // What one accepted purchase takes from the wallet. For the potion it is the price of a single
    // one, since its window starts at 1.
    std::int64_t price;
};

class PurchaseTest : public ShopTest, public ::testing::WithParamInterface<Purchase> {
protected:
    void open() {
        const std::string page = GetParam().page;
        // A value that begins with "player_" opens the detail page of that slime; anything else is
        // taken as a shop tab.
        if (page.rfind("player_", 0) == 0) {
            open_slime(page);
        } else {
            open_shop(page);
        }
    }
};

TEST_P(PurchaseTest, ADoubleTapSpendsOnce) {
    const Purchase& c = GetParam();
    start_with_coins(5000);
    open();
    press(c.button);
    // The second press goes to the button on the page although a window now lies over it, as a
    // quick double tap could.
    press_on_page(c.button);
    EXPECT_EQ(app->overlays().size(), 1u) << "one window for two taps";
    EXPECT_EQ(app->top_window_kind(), c.window);
    auto* accept = as<BaseButton>(c.accept);
    ASSERT_NE(accept, nullptr);
    // Both signals are sent with no frame between them, so the second arrives before the window
    // has had time to go away. The first accept has to make it harmless by itself, or the price
    // would be paid twice.
    accept->pressed.emit();
    accept->pressed.emit();
    frames(1);
    EXPECT_EQ(saved_coins(), 5000 - c.price);
}

TEST_P(PurchaseTest, APurchaseThatFailsToSaveSpendsNothingAndTheButtonStaysUsable) {
    const Purchase& c = GetParam();
    start_with_coins(5000);
    open();
    // The whole saved profile is kept for the comparison, so a partly written purchase would show
    // up as well as missing coins.
    const engine::Json before = saved_profile();
    // Makes the rename step of the save fail. Nothing switches it off again, and the retry further
    // down succeeds, so it spoils one attempt only.
    files->fail_step(SaveFsStep::rename);
    tap(c.button);
    settle_down();
    tap(c.accept);
    EXPECT_FALSE(notice().empty());
    // The player is told the session's own error, not a general message.
    EXPECT_EQ(notice(), app->session()->last_error());
    EXPECT_EQ(saved_profile(), before);
    // The profile in memory has to be rolled back too. Otherwise the wallet would show a purchase
    // that the save does not hold.
    EXPECT_EQ(ProfileValue::whole_or(app->session()->profile(), "coins", -1), 5000);

    // The same button buys once saving works again.
    ASSERT_NE(as<Button>(c.button), nullptr);
    EXPECT_FALSE(as<Button>(c.button)->is_disabled());
    tap(c.button);
    settle_down();
    ASSERT_EQ(app->top_window_kind(), c.window);
    tap(c.accept);
    // One price is missing after two attempts, so the failed one left no charge behind.
    EXPECT_EQ(saved_coins(), 5000 - c.price);
}

// One case for each kind of page and window: a weapon and a slime through the confirm window, a
// potion through the quantity window. Starting from 5000 coins, the potion case must end at 4972.
INSTANTIATE_TEST_SUITE_P(Buttons, PurchaseTest,
                         ::testing::Values(Purchase{"Weapon", "weapon", "Buy", WindowKind::CONFIRM, "ConfirmAccept", 45},
                                           Purchase{"Potion", "consumable", "BuyPotion", WindowKind::QUANTITY,
                                                    "QuantityConfirm", 28},
                                           Purchase{"Slime", "player_riftwind", "Buy", WindowKind::CONFIRM, "ConfirmAccept",
                                                    900}),
                         [](const ::testing::TestParamInfo<Purchase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::camp_test
