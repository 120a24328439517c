/*
 * Exercises CollisionWorld, which holds static bodies made of rectangles and answers overlap,
 * point, ray and circle cast queries as well as three kinds of motion. The first tests use
 * hand-computed contacts against one block; later ones cover bad input, crowded or huge worlds,
 * query time and walls built from many rectangles. The property tests ask the same random
 * questions of a world with small cells and a world with a single cell, whose answers must be
 * identical. Throughout, touching is not overlapping for circles, while points and rays count
 * edges as solid.
 */
#include "engine/core/collision_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

// Layers are bits, so masks combine with OR: WALLS | ACTORS is 3 and matches bodies on either
// layer.
constexpr std::uint32_t WALLS = 1;
constexpr std::uint32_t ACTORS = 2;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Uses EXPECT because ASSERT can only stand in a function returning void. A refused body therefore
// marks the test as failed, but the test runs on with INVALID_BODY.
BodyId add(CollisionWorld& world, std::vector<Rect2> rects, std::uint32_t layer = WALLS) {
    const BodyId id = world.add_static_body(rects, layer);
    EXPECT_NE(id, INVALID_BODY) << world.last_error();
    return id;
}

// One block: x 100..300, y 100..150.
class BlockWorld : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the tests using this block share no
    // state.
    void SetUp() override { block = add(world, {{100, 100, 200, 50}}); }
    CollisionWorld world;
    BodyId block = INVALID_BODY;
};

TEST(CollisionWorldBodies, AddRemoveAndRefuseBadRectangles) {
    CollisionWorld world;
    const BodyId a = add(world, {{0, 0, 10, 10}});
    // One body may own several rectangles. The point 45, 5 lies in its second one, so the queries
    // below show that both adding and removing reach past the first.
    const BodyId b = add(world, {{20, 0, 10, 10}, {40, 0, 10, 10}});
    EXPECT_NE(a, b);
    EXPECT_EQ(world.body_count(), 2u);
    EXPECT_TRUE(world.intersect_point({45, 5}, WALLS));

    EXPECT_TRUE(world.remove_body(b));
    EXPECT_FALSE(world.has_body(b));
    EXPECT_TRUE(world.has_body(a));
    EXPECT_FALSE(world.intersect_point({45, 5}, WALLS));
    EXPECT_TRUE(world.intersect_point({5, 5}, WALLS));
    // Removing the same id twice is an error that gets reported, not a silent success.
    EXPECT_FALSE(world.remove_body(b));
    EXPECT_FALSE(world.last_error().empty());

    struct Bad {
        std::vector<Rect2> rects;
        const char* why;
    };
    // In the last row only the second rectangle is bad, yet the whole body is refused. The count
    // of 1 after the loop shows that no part of it was kept.
    const Bad bad[] = {
        {{}, "no rectangles"},
        {{{0, 0, 0, 10}}, "zero width"},
        {{{0, 0, 10, -1}}, "negative height"},
        {{{NaN, 0, 10, 10}}, "NaN corner"},
        {{{0, 0, INF, 10}}, "infinite size"},
        {{{0, 0, 10, 10}, {1e300, 0, 10, 10}}, "second rectangle far out of range"},
    };
    for (const Bad& c : bad) {
        EXPECT_EQ(world.add_static_body(c.rects, WALLS), INVALID_BODY) << c.why;
        EXPECT_FALSE(world.last_error().empty()) << c.why;
    }
    EXPECT_EQ(world.body_count(), 1u);
}

TEST_F(BlockWorld, CircleOverlapTouchingIsNotOverlap) {
    struct Case {
        Vector2 center;
        double radius;
        std::uint32_t mask;
        bool overlaps;
        const char* what;
    };
    // The corner rows use a 3-4-5 triangle: from 97, 96 to the corner 100, 100 is exactly 5. From
    // 90, 90 it is about 14.14, so radius 14 stays clear although the circle's bounding box
    // overlaps the block. The slop row ignores a depth of 1e-10, while 0.001 counts. For the huge
    // circle the nearest corner 100, 150 is about 10214 away, under its radius of 10300.
    const Case cases[] = {
        {{150, 82}, 18, WALLS, false, "touching the top face"},
        {{150, 82.001}, 18, WALLS, true, "just into the top face"},
        {{150, 82.0000000001}, 18, WALLS, false, "into the top face within the contact slop"},
        {{318, 120}, 18, WALLS, false, "touching the right face"},
        {{97, 96}, 5, WALLS, false, "touching the top-left corner at distance 5"},
        {{97, 96}, 5.0001, WALLS, true, "just over the corner"},
        {{90, 90}, 14, WALLS, false, "near the corner but outside its rounding"},
        {{200, 125}, 1, WALLS, true, "inside"},
        {{200, 125}, 0, WALLS, true, "radius 0 inside"},
        {{200, 100}, 0, WALLS, false, "radius 0 on the edge"},
        {{200, 125}, 50, ACTORS, false, "other layer"},
        {{200, 125}, 50, WALLS | ACTORS, true, "mask with the wall bit"},
        {{-5000, 9000}, 30, WALLS, false, "far outside the grid"},
        {{-5000, 9000}, 10300, WALLS, true, "huge circle from outside the grid"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(world.intersect_circle(c.center, c.radius, c.mask), c.overlaps) << c.what;
}

TEST_F(BlockWorld, PointQueryIncludesEdges) {
    struct Case {
        Vector2 point;
        bool inside;
    };
    // A point on an edge or corner counts as inside, unlike a circle of radius 0 at the same
    // place.
    const Case cases[] = {
        {{200, 125}, true},  {{100, 125}, true},  {{300, 125}, true},        {{200, 100}, true},
        {{200, 150}, true},  {{100, 100}, true},  {{300, 150}, true},        {{99.999999, 125}, false},
        {{200, 150.000001}, false}, {{-1e9, -1e9}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(world.intersect_point(c.point, WALLS), c.inside) << c.point.x << "," << c.point.y;
    EXPECT_FALSE(world.intersect_point({200, 125}, ACTORS));
}

TEST_F(BlockWorld, RayCastFirstTouch) {
    struct Case {
        Vector2 from, to;
        bool hit;
        double fraction;
        Vector2 normal;
        const char* what;
    };
    // The fraction is the share of the segment covered at first touch: from x 0 to 400 the left
    // face at 100 gives 0.25. On the corner diagonal the ray enters the block's y range at 0.25
    // and its x range at 0.5; the later entry decides, so the normal points left. A ray starting
    // in or on the block reports fraction 0 and a zero normal, whichever way it heads.
    const Case cases[] = {
        {{0, 125}, {200, 125}, true, 0.5, {-1, 0}, "into the left face"},
        {{400, 125}, {200, 125}, true, 0.5, {1, 0}, "into the right face"},
        {{200, 0}, {200, 200}, true, 0.5, {0, -1}, "down into the top face"},
        {{200, 300}, {200, 0}, true, 0.5, {0, 1}, "up into the bottom face"},
        {{0, 100}, {400, 100}, true, 0.25, {-1, 0}, "along the top edge"},
        {{100, 0}, {100, 400}, true, 0.25, {0, -1}, "along the left edge"},
        {{0, 99.999999}, {400, 99.999999}, false, 0, {}, "just above the top edge"},
        {{0, 200}, {200, 0}, true, 0.5, {-1, 0}, "through the top-left corner only"},
        {{0, 125}, {100, 125}, true, 1.0, {-1, 0}, "ends exactly on the face"},
        {{0, 125}, {99.999999, 125}, false, 0, {}, "ends just short of the face"},
        {{100, 125}, {200, 125}, true, 0, {}, "starts on the face, goes in"},
        {{100, 125}, {0, 125}, true, 0, {}, "starts on the face, goes away"},
        {{200, 125}, {500, 125}, true, 0, {}, "starts inside"},
        {{200, 125}, {200, 125}, true, 0, {}, "zero length inside"},
        {{100, 150}, {100, 150}, true, 0, {}, "zero length on a corner"},
        {{50, 125}, {50, 125}, false, 0, {}, "zero length outside"},
        {{-1e6, 125}, {1e6, 125}, true, (1e6 + 100) / 2e6, {-1, 0}, "from far outside the grid"},
    };
    for (const Case& c : cases) {
        RayHit hit;
        ASSERT_EQ(world.intersect_ray(c.from, c.to, WALLS, hit), c.hit) << c.what;
        // The overload without a result must agree with the one that fills in the hit.
        EXPECT_EQ(world.intersect_ray(c.from, c.to, WALLS), c.hit) << c.what;
        if (!c.hit) continue;
        EXPECT_NEAR(hit.fraction, c.fraction, 1e-12) << c.what;
        EXPECT_EQ(hit.normal, c.normal) << c.what;
        EXPECT_EQ(hit.body, block) << c.what;
        // Rebuilt from the expected fraction, so the point is checked independently of the
        // fraction returned.
        const Vector2 expected = c.from + (c.to - c.from) * c.fraction;
        EXPECT_NEAR(hit.point.x, expected.x, 1e-6) << c.what;
        EXPECT_NEAR(hit.point.y, expected.y, 1e-6) << c.what;
    }
    EXPECT_FALSE(world.intersect_ray({0, 125}, {200, 125}, ACTORS));
}

TEST(CollisionWorldRay, NearestOfSeveralBodiesAndMask) {
    CollisionWorld world;
    // The farther body is added first, so an answer that followed insertion order would fail. The
    // near face at x 200 on a ray of 1000 gives 0.2.
    const BodyId far = add(world, {{500, 0, 50, 50}});
    const BodyId near = add(world, {{200, 0, 50, 50}});
    const BodyId other_layer = add(world, {{100, 0, 50, 50}}, ACTORS);
    RayHit hit;
    ASSERT_TRUE(world.intersect_ray({0, 25}, {1000, 25}, WALLS, hit));
    EXPECT_EQ(hit.body, near);
    EXPECT_DOUBLE_EQ(hit.fraction, 0.2);
    ASSERT_TRUE(world.intersect_ray({0, 25}, {1000, 25}, WALLS | ACTORS, hit));
    EXPECT_EQ(hit.body, other_layer);
    // Cast from the other end, the same ray must meet the body at x 500 to 550 first.
    ASSERT_TRUE(world.intersect_ray({1000, 25}, {0, 25}, WALLS, hit));
    EXPECT_EQ(hit.body, far);
}

TEST_F(BlockWorld, CircleCastCases) {
    struct Case {
        Vector2 from, motion;
        double radius;
        double fraction;  // exact contact (the result may back off by a hair) or 1
        const char* what;
    };
    // The circle touches when its centre is 10 from the corner, which on a diagonal is 10 /
    // sqrt(2) short on each axis. Of 20 units that leaves about 12.93, a fraction of about 0.646.
    const double toward_corner = (20.0 - 10.0 / std::sqrt(2.0)) / 20.0;
    // Head on, the centre stops at 100 - 10 = 90, so 40 of 100 units are used. At y 94 the centre
    // is 6 above the corner, touching it sqrt(100 - 36) = 8 before x 100, hence x 92 and 0.42. A
    // circle already touching may glide or leave freely, but motion into the face gives 0.
    const Case cases[] = {
        {{50, 125}, {100, 0}, 10, 0.4, "head on into the left face"},
        {{50, 125}, {40, 0}, 10, 1.0, "ends exactly touching"},
        {{50, 125}, {0, 100}, 10, 1.0, "free motion beside the block"},
        {{150, 90}, {100, 0}, 10, 1.0, "touching the top, moving along it"},
        {{150, 90}, {0, 10}, 10, 0.0, "touching the top, moving into it"},
        {{150, 90}, {30, 5}, 10, 0.0, "touching the top, moving slantwise into it"},
        {{150, 90}, {0, -10}, 10, 1.0, "touching the top, moving away"},
        {{50, 90.0000000001}, {300, 0}, 10, 1.0, "gliding along the top a rounding error deep"},
        {{50, 94}, {100, 0}, 10, 0.42, "past the corner: hits its rounding at x 92"},
        {{50, 89.9}, {100, 0}, 10, 1.0, "past the corner with room to spare"},
        {{80, 80}, {20, 20}, 10, toward_corner, "diagonally at the corner"},
        {{200, 0}, {0, 200}, 0, 0.5, "radius 0 behaves like a ray"},
    };
    for (const Case& c : cases) {
        CastHit hit;
        const double f = world.cast_circle(c.from, c.motion, c.radius, WALLS, hit);
        EXPECT_EQ(f, world.cast_circle(c.from, c.motion, c.radius, WALLS)) << c.what;
        // The result may fall slightly short of the exact contact but must not pass it. Together
        // with the overlap check below, this lets a caller move by the fraction and still be
        // clear.
        EXPECT_LE(f, c.fraction) << c.what;
        EXPECT_NEAR(f, c.fraction, 1e-6) << c.what;
        EXPECT_FALSE(world.intersect_circle(c.from + c.motion * f, c.radius, WALLS)) << c.what;
        // A fraction of 1 means the whole motion is free, even when it ends in contact, so it
        // comes with no hit and no body.
        EXPECT_EQ(hit.hit, c.fraction < 1.0) << c.what;
        EXPECT_EQ(hit.body, hit.hit ? block : INVALID_BODY) << c.what;
    }
}

TEST_F(BlockWorld, CircleCastFromOverlapAndZeroMotion) {
    CastHit hit;
    // The centre is 5 above the top face with radius 10, so the circle starts in overlap. The cast
    // then returns 0 even for motion leading out, and the normal shows the way out.
    EXPECT_EQ(world.cast_circle({150, 95}, {0, -100}, 10, WALLS, hit), 0.0);
    EXPECT_TRUE(hit.hit);
    EXPECT_EQ(hit.normal, Vector2(0, -1));
    EXPECT_EQ(world.cast_circle({150, 95}, {}, 10, WALLS, hit), 0.0);
    EXPECT_EQ(world.cast_circle({150, 50}, {}, 10, WALLS, hit), 1.0);
    EXPECT_FALSE(hit.hit);
    EXPECT_EQ(world.cast_circle({150, 90}, {}, 10, WALLS), 1.0) << "touching and still";
    EXPECT_EQ(world.cast_circle({150, 95}, {0, -100}, 10, ACTORS), 1.0) << "other layer";
}

TEST_F(BlockWorld, CastNormalsComeFromTheClosestPoint) {
    struct Case {
        Vector2 from, motion;
        Vector2 normal;
    };
    const double s = 1.0 / std::sqrt(2.0);
    // The normal points from the block's closest point to the centre of the stopped circle. For
    // the corner that is the diagonal, with both parts equal to -1 / sqrt(2).
    const Case cases[] = {
        {{50, 125}, {100, 0}, {-1, 0}},
        {{200, 300}, {0, -200}, {0, 1}},
        {{80, 80}, {20, 20}, {-s, -s}},
    };
    for (const Case& c : cases) {
        CastHit hit;
        world.cast_circle(c.from, c.motion, 10, WALLS, hit);
        ASSERT_TRUE(hit.hit);
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-6);
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-6);
    }
}

TEST(CollisionWorldBroadphase, ShapesSpanningManyCellsAndOutsideTheGrid) {
    CollisionWorld world(64.0);
    // A long wall over 30 cells, a block over about 3900 cells (kept outside the grid lists),
    // and a lone small rectangle far away.
    add(world, {{0, 0, 1920, 64}});
    add(world, {{3000, 3000, 4000, 4000}});
    add(world, {{-20000, 500, 10, 10}});
    EXPECT_TRUE(world.intersect_circle({1500, 80}, 18, WALLS));
    EXPECT_TRUE(world.intersect_point({5000, 5000}, WALLS));
    // The block's left face is at x 3000, 10 from the centre, so a shape kept outside the grid
    // lists still has to be found from beside it.
    EXPECT_TRUE(world.intersect_circle({2990, 5000}, 18, WALLS));
    // The wall's lower face is at y 64, so the centre stops at 64 + 18 = 82 after 218 of 300
    // units.
    EXPECT_NEAR(world.cast_circle({1500, 300}, {0, -300}, 18, WALLS), (300.0 - 64 - 18) / 300, 1e-6);
    // The block's right face is at x 7000 and the centre stops at 7018, after 82 of 200 units.
    EXPECT_NEAR(world.cast_circle({7100, 5000}, {-200, 0}, 18, WALLS), (100.0 - 18) / 200, 1e-6);
    RayHit hit;
    ASSERT_TRUE(world.intersect_ray({5000, -1e5}, {5000, 5000}, WALLS, hit));
    EXPECT_NEAR(hit.point.y, 3000, 1e-6);
    ASSERT_TRUE(world.intersect_ray({-30000, 505}, {-10000, 505}, WALLS, hit));
    EXPECT_NEAR(hit.point.x, -20000, 1e-6);
    EXPECT_FALSE(world.intersect_circle({-1e6, -1e6}, 100, WALLS));
    EXPECT_EQ(world.cast_circle({-1e6, -1e6}, {-500, 300}, 18, WALLS), 1.0);
}

TEST(CollisionWorldInput, NonFiniteInputIsRefusedAndNeverReadsAsClear) {
    CollisionWorld world;
    add(world, {{100, 100, 200, 50}});
    // Run after a refused query: it expects an error text, then makes a valid query that must
    // clear it. Without that reset, a stale error could pass for the next case's.
    const auto refused = [&](const char* what) {
        EXPECT_FALSE(world.last_error().empty()) << what;
        // The next sound query clears it.
        EXPECT_FALSE(world.intersect_point({0, 0}, WALLS));
        EXPECT_TRUE(world.last_error().empty()) << what;
    };
    // Far from the block, where a sound query answers "nothing there".
    const Vector2 bad_points[] = {{NaN, 0}, {0, INF}, {-INF, 5}, {1e300, 0}, {NaN, NaN}};
    for (const Vector2& p : bad_points) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        // A refused query answers as if blocked, so a caller that ignores last_error does not walk
        // or see through a wall because of a NaN.
        EXPECT_TRUE(world.intersect_circle(p, 10, WALLS));
        refused("circle");
        EXPECT_TRUE(world.intersect_point(p, WALLS));
        refused("point");
        RayHit hit;
        EXPECT_TRUE(world.intersect_ray({0, 0}, p, WALLS, hit));
        EXPECT_EQ(hit.fraction, 0.0);
        // INVALID_BODY tells this result from a real hit at fraction 0, which names its body.
        EXPECT_EQ(hit.body, INVALID_BODY);
        EXPECT_EQ(hit.point, Vector2(0, 0)) << "no NaN handed back";
        refused("ray end");
        EXPECT_TRUE(world.intersect_ray(p, {0, 0}, WALLS));
        refused("ray start");
        CastHit cast;
        EXPECT_EQ(world.cast_circle(p, {10, 0}, 10, WALLS, cast), 0.0);
        EXPECT_TRUE(cast.hit);
        EXPECT_EQ(cast.body, INVALID_BODY);
        refused("cast start");
        EXPECT_EQ(world.cast_circle({0, 0}, p, 10, WALLS), 0.0);
        refused("cast motion");
        const BodyMotion m = world.slide({0, 0}, 10, p, WALLS);
        // A refused motion returns the start position and reports a collision, so the bad value
        // does not reach the mover's position.
        EXPECT_EQ(m.position, Vector2(0, 0));
        EXPECT_TRUE(m.collided);
        refused("slide motion");
        EXPECT_TRUE(world.move_until_contact(p, 10, {1, 0}, WALLS).collided);
        refused("motion start");
    }
    // A motion whose end leaves the range stops where it is.
    EXPECT_EQ(world.cast_circle({5, 0}, {CollisionWorld::MAX_COORDINATE, 0}, 10, WALLS), 0.0);
    refused("cast end");
    const BodyMotion far = world.move_and_slide_once({-900, -5}, 10, {0, -CollisionWorld::MAX_COORDINATE}, WALLS);
    EXPECT_EQ(far.position, Vector2(-900, -5));
    EXPECT_TRUE(far.collided);
    refused("motion end");

    const double bad_radii[] = {NaN, INF, -INF, -1, 1e300};
    for (const double r : bad_radii) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(world.intersect_circle({-900, -900}, r, WALLS));
        refused("circle radius");
        EXPECT_EQ(world.cast_circle({-900, -900}, {10, 0}, r, WALLS), 0.0);
        refused("cast radius");
        const BodyMotion m = world.slide({-900, -900}, r, {10, 0}, WALLS);
        EXPECT_EQ(m.position, Vector2(-900, -900));
        EXPECT_TRUE(m.collided);
        refused("slide radius");
    }
}

TEST(CollisionWorldInput, NoPileOfRectanglesCanOverflowTheGrid) {
    // 1,984 px rectangles on 64 px cells each cover 32 x 32 cells, just within what one shape
    // may be filed in. 4.3 million of them once filed 4.4 billion entries in 32-bit counts and
    // wrote past the grid.
    CollisionWorld world;
    // One batch is a single body of 4096 rectangles, so the loop reaches millions of shapes with
    // few calls.
    const std::vector<Rect2> batch(4096, Rect2{0, 0, 1984, 1984});
    std::size_t refused = 0;
    for (std::size_t added = 0; added < 4300000; added += batch.size()) {
        // Refusals are expected once the shape limit is reached. The loop carries on past the
        // first one to show that further attempts also fail cleanly and add nothing.
        if (world.add_static_body(batch, WALLS) == INVALID_BODY) {
            ++refused;
            EXPECT_FALSE(world.last_error().empty());
        }
    }
    EXPECT_EQ(world.shape_count(), CollisionWorld::MAX_SHAPES);
    EXPECT_GT(refused, 0u);
    EXPECT_LE(world.filed_cells(), CollisionWorld::MAX_FILED_CELLS) << "coarser cells instead";
    // The lower bound shows that the shapes really are filed in the grid, and that the cap was not
    // met by leaving them out.
    EXPECT_GE(world.filed_cells(), static_cast<std::int64_t>(CollisionWorld::MAX_SHAPES));
    EXPECT_TRUE(world.intersect_point({1000, 1000}, WALLS));
    // The rectangles end at x 1984, so results stay exact however coarse the cells became. Below,
    // the circle at 2000 is 16 away with radius 20 and overlaps, while the one at 2010 is 26 away
    // and does not.
    EXPECT_FALSE(world.intersect_point({1985, 1000}, WALLS));
    EXPECT_TRUE(world.intersect_circle({2000, 1000}, 20, WALLS));
    EXPECT_FALSE(world.intersect_circle({2010, 1000}, 20, WALLS));
    EXPECT_EQ(world.cast_circle({3000, 3000}, {100, 0}, 10, WALLS), 1.0);
    RayHit hit;
    ASSERT_TRUE(world.intersect_ray({-100, 1000}, {3000, 1000}, WALLS, hit));
    EXPECT_NEAR(hit.point.x, 0.0, 1e-9);

    // Removing a body makes room again.
    ASSERT_TRUE(world.remove_body(1));
    EXPECT_NE(world.add_static_body(batch, WALLS), INVALID_BODY) << world.last_error();
}

TEST(CollisionWorldInput, OneHugeRectangleAmongSmallOnesIsKeptAside) {
    CollisionWorld world;
    add(world, {{-5e11, -5e11, 1e12, 1e12}});  // the whole range, far more cells than allowed
    std::vector<Rect2> small;
    // The small rectangles all lie inside the huge one, so they affect the cell layout but not
    // which points are solid.
    for (int i = 0; i < 2000; ++i) small.push_back({i * 100.0, 0, 50, 50});
    add(world, small);
    EXPECT_LE(world.filed_cells(), CollisionWorld::MAX_FILED_CELLS);
    EXPECT_TRUE(world.intersect_point({4e11, 4e11}, WALLS));
    RayHit hit;
    // The ray starts left of the huge rectangle and meets its edge at x -5e11, long before the
    // small ones near x 0. The hit must therefore name the first body.
    ASSERT_TRUE(world.intersect_ray({-6e11, 0}, {6e11, 0}, WALLS, hit));
    EXPECT_EQ(hit.body, 1u);
}

// Every query within the documented limits answers within a few milliseconds. A world of one
// 1 x 1e12 rectangle has a grid of a million empty cells beside it; a circle of radius 3e11 moving
// (3e11, 3e11) once walked 4,096 stretches of its motion, each scanning up to all those cells, and
// froze its caller for seconds, even with a mask that matches no body.
TEST(CollisionWorldCost, HugePaddedQueriesStayCheap) {
    CollisionWorld world;
    add(world, {{0, 0, 1, 1e12}});
    world.filed_cells();  // the grid is built before the clock starts
    // The query is stored as a callable so that one loop can time quite different calls. The
    // lambdas capture start, r and motion by reference, which works because those outlive the
    // list.
    struct Case {
        const char* name;
        std::uint32_t mask;
        std::function<void(const CollisionWorld&)> query;
    };
    const double r = 3e11;
    // The circle starts clear: its right side is at -4e11 + 3e11 = -1e11. At the end the centre is
    // at -1e11, -1e11, about 1.41e11 from the corner at 0, 0, well within the radius, so on the
    // WALLS mask it must collide.
    const Vector2 start{-4e11, -4e11}, motion{3e11, 3e11};
    const std::vector<Case> cases = {
        {"slide, no body matches", ACTORS,
         [&](const CollisionWorld& w) { EXPECT_EQ(w.slide(start, r, motion, ACTORS).position, start + motion); }},
        {"slide into the rectangle", WALLS,
         [&](const CollisionWorld& w) { EXPECT_TRUE(w.slide(start, r, motion, WALLS).collided); }},
        {"cast, no body matches", ACTORS,
         [&](const CollisionWorld& w) { EXPECT_EQ(w.cast_circle(start, motion, r, ACTORS), 1.0); }},
        {"ray along the rectangle", WALLS,
         [&](const CollisionWorld& w) {
             RayHit hit;
             EXPECT_TRUE(w.intersect_ray({0.5, -9e11}, {0.5, 9e11}, WALLS, hit));
             EXPECT_EQ(hit.body, 1u);
         }},
        {"wide circle", WALLS,
         [&](const CollisionWorld& w) { EXPECT_TRUE(w.intersect_circle({-1e11, -9e11}, 1e12, WALLS)); }},
    };
    for (const Case& c : cases) {
        // steady_clock cannot jump when the system time is adjusted, which a limit in milliseconds
        // relies on.
        const auto begin = std::chrono::steady_clock::now();
        c.query(world);
        const auto spent = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin);
        EXPECT_LT(spent.count(), 50.0) << c.name;
        // These sizes are large but within range. A refusal would also be quick, so an empty error
        // text proves that the query was really answered.
        EXPECT_TRUE(world.last_error().empty()) << c.name << ": " << world.last_error();
    }
}

// Walls of 64 px cells, each row's runs one rectangle, like the grid maps.
std::vector<Rect2> rows_of_cells(const std::vector<const char*>& rows, double cell = 64) {
    std::vector<Rect2> rects;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        const std::string row = rows[y];
        // The header has no increment because the body moves x itself, by one over a gap or to the
        // end of a run.
        for (std::size_t x = 0; x < row.size();) {
            if (row[x] != '#') {
                ++x;
                continue;
            }
            std::size_t end = x;
            while (end < row.size() && row[end] == '#') ++end;
            // A run becomes one rectangle: in ".##." it starts at cell 1 and ends at 3, giving x
            // 64 and width 128. Rows are not merged, which leaves the horizontal seams that the
            // tests need.
            rects.push_back({x * cell, y * cell, (end - x) * cell, cell});
            x = end;
        }
    }
    return rects;
}

TEST(CollisionWorldSeams, SightAndPointsDoNotPassBetweenStackedRows) {
    CollisionWorld world;
    // A solid block two rows high (x 64..192, y 64..192) made of one rectangle per row.
    add(world, rows_of_cells({"....", ".##.", ".##."}));
    RayHit hit;
    // y 128 is the edge shared by the two rows. As a ray counts edges as solid, it cannot slip
    // between them.
    ASSERT_TRUE(world.intersect_ray({0, 128}, {300, 128}, WALLS, hit)) << "along the seam";
    EXPECT_NEAR(hit.point.x, 64, 1e-9);
    EXPECT_TRUE(world.intersect_point({150, 128}, WALLS));
    // The left face is at x 64, so a circle of radius 1 stops with its centre at 63, after 43 of
    // 200 units.
    EXPECT_NEAR(world.cast_circle({20, 128}, {200, 0}, 1, WALLS), (64.0 - 1 - 20) / 200, 1e-6);
    EXPECT_FALSE(world.intersect_ray({0, 63.99}, {300, 63.99}, WALLS)) << "just above the block";
}

TEST(CollisionWorldMotion, SlideKeepsTheTangentialMotionAlongSeams) {
    CollisionWorld world;
    // A vertical wall of one rectangle per row: x 64..128 over five rows.
    add(world, rows_of_cells({".#", ".#", ".#", ".#", ".#"}));
    const double r = 18;
    // The circle starts in exact contact with the wall's face at x 64, the position in which a
    // seam could be mistaken for a corner to stop at.
    const Vector2 start{64 - r, 40};
    const BodyMotion m = world.slide(start, r, {30, 200}, WALLS);
    EXPECT_TRUE(m.collided);
    EXPECT_EQ(m.normal, Vector2(-1, 0));
    EXPECT_NEAR(m.position.x, start.x, 1e-6);
    // On its way from y 40 to 240 the circle passes the seams at 64, 128 and 192. The wall takes
    // the 30 units of x motion and must leave the 200 units of y whole.
    EXPECT_NEAR(m.position.y, start.y + 200, 1e-6) << "snagged on a seam between rows";
    EXPECT_FALSE(world.intersect_circle(m.position, r, WALLS));

    // Approaching from a distance, the wall takes only the normal part of the motion.
    const BodyMotion n = world.slide({20, 100}, r, {40, 40}, WALLS);
    // x stops at 64 - 18 = 46 after 26 of the 40 units, yet y still gains its full 40: the part
    // left after contact goes on along the wall.
    EXPECT_NEAR(n.position.x, 64 - r, 1e-5);
    EXPECT_NEAR(n.position.y, 140, 1e-5);
}

TEST(CollisionWorldMotion, IntoACornerStops) {
    CollisionWorld world;
    add(world, rows_of_cells({"####", "...#", "...#"}));
    const double r = 18;
    // The inside corner is at (192, 64); the body can get no closer than (174, 82).
    const BodyMotion m = world.slide({120, 140}, r, {200, -200}, WALLS);
    EXPECT_TRUE(m.collided);
    EXPECT_NEAR(m.position.x, 192 - r, 1e-5);
    EXPECT_NEAR(m.position.y, 64 + r, 1e-5);
    EXPECT_FALSE(world.intersect_circle(m.position, r, WALLS));
    // Pushing into the corner again must not make the body creep or jitter, since both parts of
    // the motion are blocked.
    const BodyMotion again = world.slide(m.position, r, {50, -50}, WALLS);
    EXPECT_NEAR(again.position.distance_to(m.position), 0.0, 1e-5);
}

TEST(CollisionWorldMotion, TheThreeMotionsDifferInHowFarTheySlide) {
    CollisionWorld world;
    // A floor with its top at y 100 and a low bump on it at x 200..220.
    add(world, {{0, 100, 1000, 50}, {200, 95, 20, 5}});
    const double r = 10;
    const Vector2 start{50, 90};  // resting on the floor
    // The motion leans slightly into the floor, so a body resting there is in contact from the
    // first instant. That is what separates the three functions.
    const Vector2 motion{300, 10};

    const BodyMotion until = world.move_until_contact(start, r, motion, WALLS);
    EXPECT_TRUE(until.collided);
    // Moving until contact stops at the first touch without sliding, so here the body does not
    // move at all.
    EXPECT_EQ(until.position, start);
    EXPECT_EQ(until.normal, Vector2(0, -1));

    // One more move along the floor, up to the bump's rounded corner.
    const BodyMotion once = world.move_and_slide_once(start, r, motion, WALLS);
    EXPECT_TRUE(once.collided);
    // The centre stays at y 90, 5 above the bump's corner at 200, 95. With radius 10 they touch
    // sqrt(100 - 25) = sqrt(75) before x 200, at about x 191.34.
    EXPECT_NEAR(once.position.x, 200 - std::sqrt(75.0), 1e-5);
    EXPECT_NEAR(once.position.y, 90, 1e-9);

    // The full slide goes on around the bump.
    const BodyMotion full = world.slide(start, r, motion, WALLS);
    EXPECT_GT(full.position.x, once.position.x + 1);
    // y grows downward, so a value under 90 means that the body has climbed the bump.
    EXPECT_LT(full.position.y, 90);
    for (const BodyMotion* m : {&until, &once, &full})
        EXPECT_FALSE(world.intersect_circle(m->position, r, WALLS));

    const BodyMotion free = world.move_until_contact({50, 20}, r, {100, 0}, WALLS);
    EXPECT_FALSE(free.collided);
    EXPECT_EQ(free.position, Vector2(150, 20));
    // Without contact the normal is the zero vector, so collided should be tested before the
    // normal is used.
    EXPECT_EQ(free.normal, Vector2());
}

TEST(CollisionWorldMotion, StartingInsideStaysPut) {
    CollisionWorld world;
    add(world, {{0, 100, 1000, 50}});
    // The circle reaches 5 into the floor. Even a motion straight out is not carried out, so a
    // mover has to begin clear of walls; the normal tells which way is out.
    const BodyMotion m = world.slide({50, 95}, 10, {0, -50}, WALLS);
    EXPECT_EQ(m.position, Vector2(50, 95));
    EXPECT_TRUE(m.collided);
    EXPECT_EQ(m.normal, Vector2(0, -1));
}

// A small deterministic generator so the property cases are the same on every build.
struct Lcg {
    std::uint64_t state;
    // The unsigned state wraps around modulo 2 to the 64, which the language defines. Dropping 11
    // bits leaves 53, which a double holds exactly, and dividing by 2 to the 53 gives a value from
    // 0 up to but not including 1.
    double next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    }
    double in(double lo, double hi) { return lo + (hi - lo) * next(); }
};

std::vector<Rect2> scattered_rects(Lcg& rng, int count) {
    std::vector<Rect2> rects;
    for (int i = 0; i < count; ++i) {
        // Half of them on a 32 px grid, so that exact touches and shared edges occur.
        const bool snapped = rng.next() < 0.5;
        // The values are drawn in the order of the declarations, so the sequence is fixed.
        // Reordering these lines would change the cases that follow.
        double x = rng.in(0, 1200), y = rng.in(0, 800);
        double w = rng.in(4, 300), h = rng.in(4, 120);
        if (snapped) {
            x = std::round(x / 32) * 32;
            y = std::round(y / 32) * 32;
            // A width under 16 rounds to 0, which add_static_body refuses, so snapped sizes are at
            // least one grid step.
            w = std::max(32.0, std::round(w / 32) * 32);
            h = std::max(32.0, std::round(h / 32) * 32);
        }
        // Swapping the sides in about half the cases gives tall rectangles as well as wide ones.
        rects.push_back(rng.next() < 0.5 ? Rect2{x, y, w, h} : Rect2{x, y, h, w});
    }
    return rects;
}

TEST(CollisionWorldProperty, CastIsConservativeTightAndIndependentOfTheGrid) {
    Lcg rng{12345};
    const std::vector<Rect2> rects = scattered_rects(rng, 60);
    CollisionWorld grid(64.0);
    CollisionWorld single(1e7);  // one broadphase cell: every query tests every rectangle
    // Both worlds get the same bodies in the same order, so their ids match and hits can be
    // compared directly. The min keeps the last group within the list when the count is not a
    // multiple of 3.
    for (std::size_t i = 0; i < rects.size(); i += 3) {
        const std::vector<Rect2> body(rects.begin() + i, rects.begin() + std::min(i + 3, rects.size()));
        add(grid, body);
        add(single, body);
    }
    int blocked = 0;
    for (int i = 0; i < 4000; ++i) {
        // Now and then a radius wide enough that the grid world scans whole boxes or its shapes
        // directly instead of walking the motion.
        const double radius = rng.next() < 0.1 ? 0.0 : rng.next() < 0.1 ? rng.in(200, 1500) : rng.in(1, 40);
        Vector2 from{rng.in(-100, 1400), rng.in(-100, 1000)};
        // Puts the circle's lowest point on a grid line, for example y 320 - 18 = 302 for radius
        // 18, so that it often rests exactly on a snapped rectangle.
        if (rng.next() < 0.3) from = {std::round(from.x / 32) * 32, std::round(from.y / 32) * 32 - radius};
        // A start in overlap gives fraction 0 and would fail the checks for a free path below, so
        // such cases are left out.
        if (grid.intersect_circle(from, radius, WALLS)) continue;
        Vector2 motion = Vector2::from_angle(rng.in(0, 6.283185307179586)) * rng.in(0, 400);
        // Motion along an axis glides along snapped edges, where rounding errors would show first.
        if (rng.next() < 0.2) motion = {std::round(motion.x), 0};
        if (rng.next() < 0.1) motion = {0, std::round(motion.y)};

        CastHit hit, hit_single;
        const double f = grid.cast_circle(from, motion, radius, WALLS, hit);
        const double f_single = single.cast_circle(from, motion, radius, WALLS, hit_single);
        // Compared without tolerance: the grid may only choose which rectangles are tested, and
        // must not alter the arithmetic of a contact.
        ASSERT_EQ(f, f_single) << "case " << i;
        ASSERT_EQ(hit.body, hit_single.body) << "case " << i;
        ASSERT_GE(f, 0.0);
        ASSERT_LE(f, 1.0);
        ASSERT_FALSE(grid.intersect_circle(from + motion * f, radius, WALLS)) << "case " << i;
        // The path up to the result is free, and a blocked circle has stopped within a hair of a
        // wall.
        for (int k = 1; k < 16; ++k)
            ASSERT_FALSE(grid.intersect_circle(from + motion * (f * k / 16), radius, WALLS))
                << "case " << i << " k " << k;
        if (f < 1.0) {
            ++blocked;
            ASSERT_TRUE(hit.hit);
            // The tightness half of the property: growing the radius by 0.001 must produce an
            // overlap. Without it, a cast that always returned 0 would pass.
            ASSERT_TRUE(grid.intersect_circle(from + motion * f, radius + 0.001, WALLS))
                << "case " << i << " stopped short";
        }

        RayHit ray, ray_single;
        const bool ray_hit = grid.intersect_ray(from, from + motion, WALLS, ray);
        ASSERT_EQ(ray_hit, single.intersect_ray(from, from + motion, WALLS, ray_single)) << "case " << i;
        if (ray_hit) {
            ASSERT_EQ(ray.fraction, ray_single.fraction);
            ASSERT_EQ(ray.body, ray_single.body);
            ASSERT_TRUE(std::isfinite(ray.point.x) && std::isfinite(ray.point.y));
        }

        const BodyMotion m = grid.slide(from, radius, motion, WALLS);
        ASSERT_TRUE(m.position.is_finite());
        ASSERT_FALSE(grid.intersect_circle(m.position, radius, WALLS)) << "slide case " << i;
        // A slide builds on several steps, so a tiny difference in one of them would grow. Exact
        // equality therefore covers the whole chain.
        ASSERT_EQ(m.position, single.slide(from, radius, motion, WALLS).position);
    }
    // Guards against an empty success: if the generator's ranges changed and few circles met a
    // wall, the checks on blocked casts would hardly run.
    EXPECT_GT(blocked, 500) << "the cases should hit walls often";
}

// Circles and sight lines far wider than the cells: the grid world scans whole boxes or looks at
// its shapes directly, and must answer exactly as the world of one cell does.
TEST(CollisionWorldProperty, WideQueriesAnswerAsOneCellDoes) {
    Lcg rng{777};
    CollisionWorld grid(64.0);
    CollisionWorld single(1e7);
    std::vector<Rect2> rects;
    for (int i = 0; i < 3000; ++i) rects.push_back({rng.in(0, 2e5), rng.in(0, 2e5), rng.in(10, 400), rng.in(10, 400)});
    for (std::size_t i = 0; i < rects.size(); i += 10) {
        // No min is needed here because 3000 is a multiple of 10.
        const std::vector<Rect2> body(rects.begin() + i, rects.begin() + i + 10);
        add(grid, body);
        add(single, body);
    }
    int blocked = 0;
    for (int i = 0; i < 300; ++i) {
        // With 64 px cells a radius of 2e4 spans over 300 cells to either side, so walking the
        // motion cell by cell would be costly.
        const double radius = rng.in(500, 2e4);
        const Vector2 from{rng.in(-5e4, 2.5e5), rng.in(-5e4, 2.5e5)};
        const Vector2 motion = Vector2::from_angle(rng.in(0, 6.283185307179586)) * rng.in(1e3, 3e5);
        CastHit hit, hit_single;
        const double f = grid.cast_circle(from, motion, radius, WALLS, hit);
        // Starts in overlap are kept here, as both worlds must also agree on fraction 0 and on the
        // body they name for it.
        ASSERT_EQ(f, single.cast_circle(from, motion, radius, WALLS, hit_single)) << "case " << i;
        ASSERT_EQ(hit.body, hit_single.body) << "case " << i;
        // Counts only casts that moved and then stopped. Those starting in overlap or running free
        // say little about finding a first contact.
        if (f > 0.0 && f < 1.0) ++blocked;
        RayHit ray, ray_single;
        const bool ray_hit = grid.intersect_ray(from, from + motion, WALLS, ray);
        ASSERT_EQ(ray_hit, single.intersect_ray(from, from + motion, WALLS, ray_single)) << "case " << i;
        // Compared even after a miss, so both worlds must leave the same values in the result when
        // nothing is hit.
        ASSERT_EQ(ray.fraction, ray_single.fraction) << "case " << i;
        ASSERT_EQ(ray.body, ray_single.body) << "case " << i;
        ASSERT_EQ(grid.slide(from, radius, motion, WALLS).position, single.slide(from, radius, motion, WALLS).position)
            << "case " << i;
    }
    EXPECT_GT(blocked, 20) << "some casts should start free and stop on a rectangle";
}

}  // namespace
}  // namespace engine
