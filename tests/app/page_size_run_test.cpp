#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>
#include <string_view>

#include "raid_run.h"

namespace game::run_test {
namespace {

constexpr const char* SEED = "page-e2e";

// A forest raid of one seed on a page of `size`: the first reinforcement wave called at once and
// fought where it comes, then a walk away to the right and back, which leaves its drops at the
// edge of the page. The page sets where the wave comes from, what the off-screen budget lets go
// and how long the drops left behind last, so the trace follows it.
std::string play_on_page(Vector2 size) {
    RaidRun run;
    run.page_size = size;
    run.open_lobby({"--map-seed=" + std::string(SEED)});
    if (!run.depart()) {
        ADD_FAILURE() << run.failures.back();
        return {};
    }
    run.w().spawn_director().timer = 0.0;
    run.fight(80.0, 20.0);
    for (const Vector2 direction : {Vector2{1.0, 0.0}, Vector2{}, Vector2{-1.0, 0.0}}) {
        for (int i = 0; i < 4 * 60 && !run.raid_over(); ++i) run.fly(direction);
    }
    EXPECT_FALSE(run.raid_over());
    return run.trace_line();
}

// Each page size replays exactly over two runs and has its own pinned trace. A change that
// alters the simulation on purpose updates these in the same commit and says why.
TEST(PageSizeRunTest, OneSeedOnTwoPageSizesReplaysEachExactly) {
    struct Case {
        Vector2 size;
        std::string_view expected;
    };
    const Case cases[] = {
        {{960.0, 540.0}, "page 960x540 trace 9458135b50880f5e34ee3f2574c528a4f1db4ef8846ee83425214df6f13d06db"},
        {{1170.0, 540.0}, "page 1170x540 trace 2187fbe1bbf3fceb934d2b422c46398afe8ceb41aa82f0fd7219eea54f89f022"},
    };
    for (const Case& c : cases) {
        const std::string first = play_on_page(c.size);
        if (first.empty()) return;
        const std::string second = play_on_page(c.size);
        std::cout << "page size run: " << first << "\n";
        EXPECT_EQ(first, second);
        EXPECT_EQ(first, c.expected);
    }
}

}  // namespace
}  // namespace game::run_test
