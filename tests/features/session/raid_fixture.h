#pragma once

#include <functional>
#include <memory>

#include "engine/core/json_reader.h"
#include "raid_driver.h"
#include "session_fixture.h"

namespace game::session_test {

// A session on the raid pack whose camp is set up for a departure: the sword and the mail worn,
// nothing pending, 100 coins.
class RaidTest : public SessionTest {
protected:
    void SetUp() override { load_pack(raid_pack()); }

    // Started, with the stash and loadout given (the worn sword and mail are added to the stash).
    std::unique_ptr<TestSession> camp(engine::Json stash = engine::Json::array(),
                                      engine::Json loadout = engine::Json::array()) {
        auto session = started();
        stash.push_back(stack("item_sword", 1));
        stash.push_back(stack("item_mail", 1));
        edit(*session, [&](engine::Json& p) {
            p["stash"] = stash;
            p["pending_loot"] = engine::Json::array();
            p["loadout"] = loadout;
            p["equipment"] = {{"weapon", "item_sword"}, {"armor", "item_mail"}};
            p["coins"] = 100;
        });
        return session;
    }

    // camp(), then departed for `map_id`; fails the test when the departure is refused.
    std::unique_ptr<TestSession> departed(const char* map_id = "map_forest",
                                          engine::Json stash = engine::Json::array(),
                                          engine::Json loadout = engine::Json::array()) {
        auto session = camp(std::move(stash), std::move(loadout));
        EXPECT_TRUE(session->begin_raid(map_id)) << session->last_error();
        return session;
    }
};

}  // namespace game::session_test
