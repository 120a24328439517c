#pragma once

#include <optional>
#include <string>

#include "engine/core/color.h"
#include "engine/core/vector2.h"
#include "features/raid/records/body_pose.h"
#include "features/raid/records/raid_actor.h"

namespace game {

// What one body's sprite shows, worked out from the simulation's state of the body each frame:
// the picture for its facing and attack (the hit frame of a single-picture body), the hit flash,
// the crawl's squash while it moves, the lean, the attack's squash and stretch, and the death's
// squash, turn and fade. The crawl and the lean carry over from frame to frame (the lean eases
// towards its target), so one animation follows one body.
//
// An enemy's animation is paced: a walking enemy shows a new frame at most 30 times a second,
// gathering the time in between; a hurt, attacking or dying one, or one just back on screen,
// every frame.
class BodyAnimation {
public:
    static constexpr double HURT_SECONDS = 0.12;
    static constexpr double PACED_FRAME_SECONDS = 1.0 / 30.0;
    static constexpr double DEATH_BURST_SECONDS = 0.45;
    static constexpr double DEATH_FADE_START = 0.85;
    // The sprite tint of a corpse.
    static constexpr engine::Color CORPSE_TINT{0xa6 / 255.0f, 0xac / 255.0f, 0xbc / 255.0f, 1.0f};

    // One frame of the sprite.
    struct Frame {
        std::string picture;             // package path; empty for none
        engine::Vector2 scale{1.0, 1.0};  // times the base scale
        double rotation = 0.0;
        engine::Color tint;              // white while alive
        double opacity = 1.0;            // of the whole body
        // Seconds left of the hit flash (0 when dead), and its strength, 0 to 0.65; the strength
        // is 0 while the hit frame is shown.
        double hurt = 0.0;
        double hit_amount = 0.0;
        bool hit_frame = false;
    };

    // The frame at simulation time `now`, `elapsed` simulated seconds after the last one (the
    // crawl and the lean move on by it; pass 0 while the body is off screen). `paced`: an enemy's
    // animation, which keeps its last frame until a thirtieth of a second has gathered unless
    // `fresh` (the body has just come on screen).
    const Frame& update(const RaidActor& body, const BodyPose& pose, double now, double elapsed,
                        bool reduced_motion, bool paced = false, bool fresh = false);

    const Frame& frame() const { return frame_; }
    double crawl_phase() const { return crawl_phase_; }
    double lean() const { return lean_; }
    // Starts the lean from `rotation` (a body already turned).
    void set_lean(double rotation) { lean_ = rotation; }

private:
    void _alive(const RaidActor& body, const BodyPose& pose, double now, double elapsed, bool reduced_motion);
    void _dead(const RaidActor& body, bool reduced_motion);

    Frame frame_;
    double crawl_phase_ = 0.0;
    double lean_ = 0.0;
    // Time held back by the pacing, and the hit it last saw.
    double gathered_ = 0.0;
    std::optional<double> seen_hit_;
};

}  // namespace game
