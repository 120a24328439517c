#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/core/collision_world.h"

namespace {

using engine::CollisionWorld;
using engine::Rect2;
using engine::Vector2;

constexpr int COLUMNS = 96;
constexpr int ROWS = 64;
constexpr double CELL = 64.0;
constexpr double RADIUS = 18.0;
constexpr std::uint32_t WALLS = 1;

struct Lcg {
    std::uint64_t state;
    double next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    }
};

// A map like the generated ones: the border and about a quarter of the cells are walls, and
// each row's maximal run of wall cells is one rectangle.
struct Map {
    CollisionWorld world{CELL};
    std::vector<Vector2> free_points;

    Map() {
        Lcg rng{20240601};
        std::vector<bool> wall(COLUMNS * ROWS);
        for (int y = 0; y < ROWS; ++y)
            for (int x = 0; x < COLUMNS; ++x)
                wall[y * COLUMNS + x] = x == 0 || y == 0 || x == COLUMNS - 1 || y == ROWS - 1 ||
                                        rng.next() < 0.25;
        std::vector<Rect2> runs;
        for (int y = 0; y < ROWS; ++y) {
            for (int x = 0; x < COLUMNS;) {
                if (!wall[y * COLUMNS + x]) {
                    free_points.push_back({(x + 0.5) * CELL, (y + 0.5) * CELL});
                    ++x;
                    continue;
                }
                int end = x;
                while (end < COLUMNS && wall[y * COLUMNS + end]) ++end;
                runs.push_back({x * CELL, y * CELL, (end - x) * CELL, CELL});
                x = end;
            }
        }
        world.add_static_body(runs, WALLS);
    }
};

const Map& map() {
    static const Map instance;
    return instance;
}

// Fixed sets of start points and motions of up to 200 px, so each run measures the same work.
struct Casts {
    std::vector<Vector2> from, motion;
    explicit Casts(const Map& m) {
        Lcg rng{7};
        for (int i = 0; i < 4096; ++i) {
            from.push_back(m.free_points[static_cast<std::size_t>(rng.next() * m.free_points.size())]);
            const Vector2 direction = Vector2::from_angle(rng.next() * 6.283185307179586);
            motion.push_back(direction * (rng.next() * 200.0));
        }
    }
};

void BM_CastCircle(benchmark::State& state) {
    const Map& m = map();
    static const Casts casts(m);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            m.world.cast_circle(casts.from[i], casts.motion[i], RADIUS, WALLS));
        i = (i + 1) % casts.from.size();
    }
}
BENCHMARK(BM_CastCircle);

void BM_RayLineOfSight(benchmark::State& state) {
    const Map& m = map();
    static const Casts casts(m);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t j = (i * 7 + 13) % casts.from.size();
        benchmark::DoNotOptimize(m.world.intersect_ray(casts.from[i], casts.from[j], WALLS));
        i = (i + 1) % casts.from.size();
    }
}
BENCHMARK(BM_RayLineOfSight);

// A body walking across the map at 5 px per step, turning when a wall stops it.
void BM_SlideBody(benchmark::State& state) {
    const Map& m = map();
    Lcg rng{99};
    Vector2 position = m.free_points[m.free_points.size() / 2];
    Vector2 velocity = Vector2::from_angle(1.0) * 5.0;
    for (auto _ : state) {
        const engine::BodyMotion moved = m.world.slide(position, RADIUS, velocity, WALLS);
        if (moved.collided && rng.next() < 0.3)
            velocity = Vector2::from_angle(rng.next() * 6.283185307179586) * 5.0;
        position = moved.position;
        benchmark::DoNotOptimize(position);
    }
}
BENCHMARK(BM_SlideBody);

// The worst a query can ask within the limits: a circle nearly as wide as a crowded world sliding
// across it. Its cost is bounded by one look at every filed rectangle per box, not by the number
// of grid cells times the stretches of its motion; the target is a few milliseconds.
void BM_SlideWorldWideCircle(benchmark::State& state) {
    static const CollisionWorld* crowd = [] {
        auto* world = new CollisionWorld(CELL);
        Lcg rng{5};
        std::vector<Rect2> rects;
        for (int i = 0; i < 100000; ++i) rects.push_back({rng.next() * 65536.0, rng.next() * 65536.0, 20.0, 20.0});
        world->add_static_body(rects, WALLS);
        world->filed_cells();
        return world;
    }();
    const std::uint32_t mask = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(crowd->slide({-40000.0, -40000.0}, 30000.0, {30000.0, 30000.0}, mask));
    }
}
BENCHMARK(BM_SlideWorldWideCircle)->Arg(WALLS)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
