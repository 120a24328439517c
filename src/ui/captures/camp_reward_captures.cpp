#include "ui/captures/camp_reward_captures.h"

#include <initializer_list>
#include <memory>
#include <string>

#include "features/session/sign_in_rules.h"
#include "shell/game_shell.h"
#include "ui/captures/capture_steps.h"

namespace game {

namespace {

constexpr std::int64_t DAY = SignInRules::SECONDS_PER_DAY;
constexpr std::int64_t HOUR = 3600;

// The session's clock stands at CLOCK from now on; the returned handle moves it.
std::shared_ptr<std::int64_t> fixed_clock(GameShell& app) {
    auto now = std::make_shared<std::int64_t>(CampRewardCaptures::CLOCK);
    if (GameSession* session = app.session()) session->utc_clock = [now] { return *now; };
    return now;
}

// What a player does by tapping `names` one after the other on the screen on top.
void taps(GameShell& app, std::initializer_list<const char*> names) {
    for (const char* name : names) CaptureSteps::press(app, name);
}

void report(GameShell& app, bool ok) {
    if (!ok && app.session()) app.toast(app.session()->last_error());
}


void sign_in(GameShell& app) {
    if (GameSession* session = app.session()) report(app, session->claim_daily());
}

// A missed day made up as a paid-out advertisement does: a ticket, then its grant.
void made_up(GameShell& app, std::int64_t day) {
    GameSession* session = app.session();
    const auto rule = app.catalog().get<SignInRuleDef>("sign_in_default");
    if (!session || !rule) return;
    const std::string ticket = session->begin_rewarded_ad(rule->makeup_ad_id(), day);
    report(app, !ticket.empty() && session->complete_rewarded_ad(ticket));
}

void open_daily(GameShell& app) {
    app.show_page(PageKind::LOBBY, true);
    app.open_window(WindowKind::DAILY);
}

}  // namespace

std::vector<CaptureKind> CampRewardCaptures::kinds() {
    std::vector<CaptureKind> kinds;
    kinds.push_back({"bestiary_found", [](GameShell& a) {
        a.show_page(PageKind::BESTIARY, true);
        taps(a, {"Bestiary_bestiary_sprout"});
    }});
    kinds.push_back({"bestiary_claim", [](GameShell& a) {
        a.show_page(PageKind::BESTIARY, true);
        taps(a, {"Bestiary_bestiary_moss", "Claim_bestiary_moss_1"});
    }});
    kinds.push_back({"collection_shown", [](GameShell& a) {
        fixed_clock(a);
        a.show_page(PageKind::COLLECTION, true);
        taps(a, {"Collection_collection_moss", "DisplayCollection", "Collection_collection_wolf", "DisplayCollection",
                 "Collection_collection_sprout"});
    }});
    kinds.push_back({"collection_income", [](GameShell& a) {
        // Displayed long ago, so no notice of it is left.
        auto now = fixed_clock(a);
        if (GameSession* session = a.session()) {
            for (const char* entry : {"collection_moss", "collection_wolf"}) report(a, session->display_collection(entry));
        }
        // Past the twelve hours the room keeps between claims.
        *now += 13 * HOUR;
        a.collection_selected = "collection_sprout";
        a.show_page(PageKind::COLLECTION, true);
    }});
    kinds.push_back({"daily_day1", [](GameShell& a) {
        fixed_clock(a);
        sign_in(a);
        open_daily(a);
    }});
    kinds.push_back({"daily_day4", [](GameShell& a) {
        auto now = fixed_clock(a);
        sign_in(a);
        *now += DAY;
        sign_in(a);
        *now += 2 * DAY;  // the third day passed unclaimed
        open_daily(a);
    }});
    kinds.push_back({"daily_makeup", [](GameShell& a) {
        auto now = fixed_clock(a);
        sign_in(a);
        *now += 3 * DAY;  // the second and third days passed unclaimed
        sign_in(a);
        made_up(a, 2);
        open_daily(a);
        taps(a, {"SignInDay3"});
    }});
    return kinds;
}

}  // namespace game
