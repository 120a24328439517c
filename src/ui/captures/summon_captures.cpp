/*
 * Builds the summon pictures, which all start from the shop page on its summon tab. The second
 * callback, where there is one, then sets the circle's phase or opens a window. What a window
 * shows is handed over in a WindowPayload filled from the catalog or from the prize pool, so the
 * result pictures need no draw to be made.
 */
#include "ui/captures/summon_captures.h"

#include <string>

#include "shell/game_shell.h"
#include "shell/window_payload.h"
#include "ui/pages/summon_circle.h"
#include "ui/windows/summon_prizes.h"

namespace game {

namespace {

void summon_tab(GameShell& app) {
    app.shop_category = "summon";
    // The selected offer is shared by the shop's tabs, so one left from another tab is cleared
    // before the page is shown.
    app.selected_offer.clear();
    app.show_page(PageKind::SHOP, true);
}

std::shared_ptr<const SummonRewardDef> reward(const GameShell& app, const char* id) {
    return app.catalog().get<SummonRewardDef>(id);
}

}  // namespace

std::vector<CaptureKind> SummonCaptures::kinds() {
    std::vector<CaptureKind> kinds;
    kinds.push_back({"shop_summon", summon_tab});
    kinds.push_back({"summon_circle", summon_tab, [](GameShell& a) {
                         // The circle is looked up by name below the current page. With no page,
                         // no such child or a child of another type the pointer is null, and the
                         // picture is the plain tab.
                         auto* circle =
                             a.page()
                                 ? dynamic_cast<SummonCircle*>(a.page()->find_child("SummonCircle", true))
                                 : nullptr;
                         if (circle) circle->set_phase(CIRCLE_PHASE);
                     }});
    kinds.push_back({"summon_odds", summon_tab, [](GameShell& a) {
                         WindowPayload payload;
                         payload.pool = SummonPrizes::pool(a);
                         a.open_window(WindowKind::SUMMON_ODDS, std::move(payload));
                     }});
    kinds.push_back({"summon_detail", summon_tab, [](GameShell& a) {
                         WindowPayload payload;
                         payload.player = a.catalog().get<PlayerDef>("player_leiming");
                         a.open_window(WindowKind::SUMMON_DETAIL, std::move(payload));
                     }});
    kinds.push_back(
        {"summon_exchange", summon_tab, [](GameShell& a) { a.open_window(WindowKind::SUMMON_EXCHANGE); }});
    kinds.push_back({"summon_result", summon_tab, [](GameShell& a) {
                         WindowPayload payload;
                         // The prize is named by its id, so the window shows the same one in each
                         // run.
                         payload.reward = reward(a, "summon_leiming_stone");
                         a.open_window(WindowKind::SUMMON_RESULT, std::move(payload));
                     }});
    kinds.push_back({"summon_ten_result", summon_tab, [](GameShell& a) {
                         // Ten draws as they may fall, one of each kind of prize and the stone.
                         WindowPayload payload;
                         // The prizes go into the payload in the order of this list: the stone is
                         // the fourth, and the small coins come twice, first and seventh.
                         for (const char* id : {"summon_leiming_coins_small", "summon_leiming_heal_small",
                                                "summon_leiming_coins_medium", "summon_leiming_stone",
                                                "summon_leiming_spore_dust", "summon_leiming_regen_basic",
                                                "summon_leiming_coins_small", "summon_leiming_crystal_shard",
                                                "summon_leiming_guard_basic", "summon_leiming_coins_large"}) {
                             payload.rewards.push_back(reward(a, id));
                         }
                         a.open_window(WindowKind::SUMMON_TEN_RESULT, std::move(payload));
                     }});
    return kinds;
}

}  // namespace game
