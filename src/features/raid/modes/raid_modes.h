#pragma once

namespace game {

class RaidWorld;

// What this build plays, put into a world before its set-up: the controller of each generation
// mode, the weapon of each player and the rift's automatic skills. The world knows only their
// interfaces, so whoever makes a world installs them (the world node, the tests' fixtures, the
// benchmarks); a seam replaced afterwards wins.
class RaidModes {
public:
    static void install(RaidWorld& world);
};

}  // namespace game
