#pragma once

namespace game {

// A maximal horizontal run of wall cells within one row: cells x .. x + length - 1 of row y.
struct WallRun {
    int x = 0;
    int y = 0;
    int length = 0;
    int height = 1;

    friend bool operator==(const WallRun&, const WallRun&) = default;
};

}  // namespace game
