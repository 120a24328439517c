/*
 * Turns a map layout into a sorted list of props without drawing anything. Every choice of key,
 * size and offset is a remainder of a number hashed from the seed and a cell, so equal inputs give
 * equal dressing. The passes in place share one Placer, which holds the picture table, the
 * reserved points and the growing prop list. A pass computes a foot, applies the test that suits
 * it (over_walls for tall pieces, clear for props on open ground) and adds the prop. The final
 * sort decides the order, so the sequence of passes matters only between props with the same foot
 * and key.
 */
#include "features/raid/views/forest_scatter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <tuple>

#include "engine/core/text_hash.h"

namespace game {

namespace {

constexpr std::string_view EDGE_KEYS[6] = {"slab", "boulders", "roots", "thicket", "undergrowth", "stump"};
// The repeated key is a weight: tree_dark takes two of the four remainders, the other two trees
// one each.
constexpr std::string_view TREE_KEYS[4] = {"tree_dark", "tree_dark", "tree_fork", "tree_round"};
constexpr std::string_view GROUND_KEYS[6] = {"fern", "shrub", "undergrowth", "mushroom_cyan", "thicket", "mushroom_red"};
constexpr std::string_view FLOOR_KEYS[3] = {"fern", "rocks", "shrub"};
// Column shifts in cells, nearest first and left before right. The search stops at the first fit,
// so this order keeps a piece as close to its base as it can be.
constexpr int LANDMARK_SHIFTS[9] = {0, -1, 1, -2, 2, -3, 3, -4, 4};
// Besides keeping props to a sane size, this limit bounds the number of cells over_walls has to
// walk for one rectangle.
constexpr double MAX_PROP_EXTENT = 4096.0;

// Keeps references to the layout and the picture table, so both must outlive it; place uses it
// only within one call. The cell size must be positive, because over_walls divides by it.
class Placer {
public:
    Placer(const MapLayout& layout, const std::map<std::string, ForestScatter::Picture, std::less<>>& pictures)
        : layout_(layout), pictures_(pictures), cell_(static_cast<double>(layout.cell_size)),
          reserved_(ForestScatter::reserved_points(layout)) {}

    engine::Vector2 centre(Cell c) const { return {(c.x + 0.5) * cell_, (c.y + 0.5) * cell_}; }

    // Cells outside the grid count as wall, so a tree may hang over the border of the map and
    // border cells of the ground have an edge to dress.
    bool wall(Cell c) const {
        const bool inside = c.x >= 0 && c.y >= 0 && c.x < layout_.grid_size.x && c.y < layout_.grid_size.y;
        return !inside || !layout_.walkable.contains(c);
    }

    // The drawn rectangle of a prop of height `height` standing at `foot`; none without a picture.
    std::optional<engine::Rect2> rect(std::string_view key, engine::Vector2 foot, double height) const {
        const auto found = pictures_.find(key);
        if (found == pictures_.end()) return std::nullopt;
        const ForestScatter::Picture& picture = found->second;
        // Written as a negated comparison so that a NaN size is rejected along with zero and
        // negative ones.
        if (!(picture.size.x > 0.0) || !(picture.size.y > 0.0)) return std::nullopt;
        // One factor scales both axes, which keeps the proportions. A 200 by 400 picture at height
        // 150 becomes 75 by 150; with anchor (0.5, 1) its top left corner lies at foot minus
        // (37.5, 150).
        const engine::Vector2 size = picture.size * (height / picture.size.y);
        const engine::Rect2 drawn(foot - engine::Vector2{size.x * picture.anchor.x, size.y * picture.anchor.y}, size);
        // A picture of absurd proportions (or anchor) would make a prop without bounds.
        if (!drawn.position.is_finite() || !drawn.size.is_finite() || size.x > MAX_PROP_EXTENT ||
            std::abs(drawn.position.x - foot.x) > MAX_PROP_EXTENT || std::abs(drawn.position.y - foot.y) > MAX_PROP_EXTENT) {
            return std::nullopt;
        }
        return drawn;
    }

    std::optional<double> height_for_width(std::string_view key, double width) const {
        const auto found = pictures_.find(key);
        if (found == pictures_.end() || !(found->second.size.x > 0.0) || !(found->second.size.y > 0.0)) {
            return std::nullopt;
        }
        // The inverse of the scaling in rect: a picture of 164 by 328 asked to be 82 wide needs
        // height 164, and rect then arrives at that width again.
        const double height = width * found->second.size.y / found->second.size.x;
        if (!std::isfinite(height) || height > MAX_PROP_EXTENT) return std::nullopt;
        return height;
    }

    // True only if every cell the rectangle touches is wall. The far edge is inclusive, so a
    // rectangle that ends exactly on a cell border also needs the next cell to be wall.
    bool over_walls(const engine::Rect2& r) const {
        // Floor rather than a plain cast, which would round towards zero and put a point just left
        // of the grid into column 0 instead of column -1.
        const auto low = [&](double v) { return static_cast<long long>(std::floor(v / cell_)); };
        const long long x0 = low(r.position.x), x1 = low(r.end().x);
        const long long y0 = low(r.position.y), y1 = low(r.end().y);
        for (long long y = y0; y <= y1; ++y) {
            for (long long x = x0; x <= x1; ++x) {
                if (!wall({static_cast<int>(x), static_cast<int>(y)})) return false;
            }
        }
        return true;
    }

    // Measures from the foot alone, not from the drawn rectangle, so a wide picture may still
    // reach into the clearance. A foot at exactly CLEARANCE passes.
    bool clear(engine::Vector2 foot) const {
        for (const engine::Vector2& point : reserved_) {
            if (foot.distance_to(point) < ForestScatter::CLEARANCE) return false;
        }
        return true;
    }

    bool add(std::string_view key, engine::Vector2 foot, double height, engine::Color tint) {
        const std::optional<engine::Rect2> drawn = rect(key, foot, height);
        if (!drawn) return false;
        return add_rect(key, foot, *drawn, tint);
    }

    bool add_rect(std::string_view key, engine::Vector2 foot, const engine::Rect2& drawn, engine::Color tint) {
        // The list size before the push becomes the prop's order, which is therefore unique and
        // can settle ties in the final sort.
        props.push_back(ForestProp{std::string(key), foot, drawn, tint, static_cast<int>(props.size())});
        return true;
    }

    std::uint32_t n(Cell c) const { return ForestScatter::variation(layout_.seed, c); }

    double cell_size() const { return cell_; }
    std::vector<ForestProp> props;

private:
    const MapLayout& layout_;
    const std::map<std::string, ForestScatter::Picture, std::less<>>& pictures_;
    double cell_;
    std::vector<engine::Vector2> reserved_;
};

engine::Vector2 normalized(engine::Vector2 v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y);
    // A vector too short to have a direction yields zero instead of a division by almost nothing.
    return length > 1e-9 ? v * (1.0 / length) : engine::Vector2{};
}

}  // namespace

// The tag and the separators are part of the hashed text: the colon keeps cell (1, 23) apart from
// (12, 3). Changing any of it, or the mixing below, rearranges every map's dressing.
std::uint32_t ForestScatter::variation(std::string_view seed, Cell cell) {
    const std::string text = std::string(seed) + ":art:" + std::to_string(cell.x) + ":" + std::to_string(cell.y);
    std::uint64_t h = engine::TextHash::hash32(text);
    // Computed in 64 bits so the product can't overflow before the mask cuts it to 31 bits. The
    // last fold below only changes lower bits, so the result stays under 2^31.
    for (int i = 0; i < 2; ++i) h = ((h ^ (h >> 16)) * 73244475ULL) & 2147483647ULL;
    return static_cast<std::uint32_t>(h ^ (h >> 16));
}

ForestScatter::Tile ForestScatter::ground_tile(int coordinate) {
    // The remainder of a negative number is negative in C++, hence the second step: -1 becomes 15,
    // not -1.
    const int s = ((coordinate % TILE_PERIOD) + TILE_PERIOD) % TILE_PERIOD;
    // The period runs 0 to 7 and then back from 7 to 0 flipped, so position 8 is tile 7 mirrored
    // and position 15 is tile 0 mirrored. Each turn sets a tile beside its own mirror image.
    return s < 8 ? Tile{s, false} : Tile{15 - s, true};
}

std::vector<engine::Vector2> ForestScatter::reserved_points(const MapLayout& layout) {
    const double c = static_cast<double>(layout.cell_size);
    const auto centre = [c](Cell cell) { return engine::Vector2{(cell.x + 0.5) * c, (cell.y + 0.5) * c}; };
    std::vector<engine::Vector2> out;
    for (const MapSpawn& spawn : layout.spawns) out.push_back(centre(spawn.cell));
    for (const MapExit& exit : layout.exits) out.push_back(centre(exit.cell));
    out.push_back(centre(layout.start));
    out.push_back(centre(layout.switch_cell));
    return out;
}

// Returns either nothing or exactly three pieces; place indexes 0 to 2 without checking further.
// The views point at string literals, so they stay valid after the call.
std::vector<std::string_view> ForestScatter::landmark_pieces(std::string_view landmark) {
    if (landmark == "孢灯庭院") return {"mushroom_cyan", "arch", "mushroom_cyan"};
    if (landmark == "旧营地") return {"supplies", "tent", "log"};
    if (landmark == "石环空地") return {"rocks", "arch", "rocks"};
    if (landmark == "静溪岔口") return {"fern", "log", "mushroom_cyan"};
    if (landmark == "根须庭院" || landmark == "林心遗址") return {"log", "tree_fork", "fern"};
    return {};
}

std::vector<ForestProp> ForestScatter::place(const MapLayout& layout, const std::vector<Cell>& boundary_cells,
                                             const std::map<std::string, Picture, std::less<>>& pictures) {
    // A cell size of zero would make over_walls divide by zero, so such a layout gets no props.
    if (layout.cell_size <= 0) return {};
    Placer placer(layout, pictures);
    const double cs = placer.cell_size();

    // Along the walls, no test.
    for (const Cell& cell : boundary_cells) {
        const std::uint32_t n = placer.n(cell);
        const std::string_view key = EDGE_KEYS[n % 6];
        const std::optional<double> height = placer.height_for_width(key, 82.0 + n % 15);
        if (!height) continue;
        // The offset pushes the foot 27 to 32 below the cell's centre and up to 3 to either side,
        // so a row of edge pieces doesn't look ruled.
        const engine::Vector2 foot = placer.centre(cell) + engine::Vector2{double(n % 7) - 3.0, 27.0 + n % 6};
        placer.add(key, foot, *height, WHITE);
    }

    // Trees, only where the whole picture stands over walls.
    for (int y = 0; y < layout.grid_size.y; y += 2) {
        for (int x = 0; x < layout.grid_size.x; x += 2) {
            const std::uint32_t n = placer.n({x, y});
            // Only every second cell is tried, and the foot strays up to 27 sideways and 24 to 72
            // down. Dividing by 59 first keeps the vertical offset from simply following the
            // horizontal one.
            const engine::Vector2 foot =
                placer.centre({x, y}) + engine::Vector2{double(n % 55) - 27.0, 24.0 + double((n / 59) % 49)};
            const std::string_view key = TREE_KEYS[n % 4];
            const std::optional<engine::Rect2> drawn = placer.rect(key, foot, 150.0 + n % 28);
            if (drawn && placer.over_walls(*drawn)) placer.add_rect(key, foot, *drawn, TREE_TINT);
        }
    }

    // The edges of the walkable ground, with a small companion beside.
    for (const Cell& cell : layout.walkable) {
        const std::uint32_t n = placer.n(cell);
        // Keeps three of five remainders, leaving gaps along the edge.
        if (n % 5 >= 3) continue;
        // Sums the directions towards neighbouring walls. Walls on opposite sides cancel, so a
        // straight corridor cell gives zero and is skipped below; walls to the left and above give
        // (-1, -1), which is normalized so that corners are not pushed further out.
        engine::Vector2 edge;
        if (placer.wall({cell.x - 1, cell.y})) edge.x -= 1.0;
        if (placer.wall({cell.x + 1, cell.y})) edge.x += 1.0;
        if (placer.wall({cell.x, cell.y - 1})) edge.y -= 1.0;
        if (placer.wall({cell.x, cell.y + 1})) edge.y += 1.0;
        if (edge.x == 0.0 && edge.y == 0.0) continue;
        const engine::Vector2 along = normalized(edge);
        const engine::Vector2 foot = placer.centre(cell) + along * 22.0;
        // Seven remainders fold onto six keys: 0 and 6 both give fern, which is thus twice as
        // likely as the others.
        if (placer.clear(foot)) placer.add(GROUND_KEYS[(n % 7) % 6], foot, 30.0 + n % 19, WHITE);
        // A quarter turn of the wall direction, so the companion stands along the wall and not in
        // it. It has its own clearance test and can appear even where the main prop was refused.
        const engine::Vector2 beside = foot + engine::Vector2{-along.y, along.x} * (24.0 + n % 12);
        if (placer.clear(beside)) {
            placer.add(n % 3 != 0 ? "fern" : "mushroom_cyan", beside, 18.0 + n % 12, COMPANION_TINT);
        }
    }

    // Room floors, off the cross through the centre and the outer ring.
    for (const MapRoom& room : layout.rooms) {
        const int hx = room.size.x / 2;
        const int hy = room.size.y / 2;
        for (int dy = -hy; dy <= hy; ++dy) {
            for (int dx = -hx; dx <= hx; ++dx) {
                // With a width of 9, hx is 4 and the columns at 2 and 3 on either side of the
                // centre remain. A room less than 6 cells wide or high keeps none.
                if (std::abs(dx) < 2 || std::abs(dx) > hx - 1 || std::abs(dy) < 2 || std::abs(dy) > hy - 1) continue;
                const Cell cell{room.center.x + dx, room.center.y + dy};
                if (placer.wall(cell)) continue;
                // Hashes a shifted cell, so the floor choices don't echo the number the edge pass
                // uses for this same cell.
                const std::uint32_t m = placer.n({cell.x + 193, cell.y + 71});
                if (m % 3 != 0) continue;
                const engine::Vector2 foot = placer.centre(cell) + engine::Vector2{double(m % 23) - 11.0, double(m % 19) - 9.0};
                // As m is a multiple of 3 here, the height takes only the values 14, 17, 20 and
                // 23.
                if (placer.clear(foot)) placer.add(FLOOR_KEYS[(m % 7) % 3], foot, 14.0 + m % 12, FLOOR_TINT);
            }
        }
    }

    // Foliage by the containers, no test.
    for (const MapSpawn& spawn : layout.spawns) {
        if (spawn.kind != MapSpawn::Kind::container) continue;
        const std::uint32_t n = placer.n(spawn.cell);
        // An even number puts the large foliage and the shrub on the left and the fern on the
        // right; an odd one mirrors the group. These feet lie within CLEARANCE of the container's
        // own reserved point, so a clearance test would refuse them all.
        const double side = n % 2 == 0 ? -1.0 : 1.0;
        const engine::Vector2 foot = placer.centre(spawn.cell);
        placer.add(n % 3 != 0 ? "undergrowth" : "thicket", foot + engine::Vector2{43.0 * side, -8.0}, 52.0 + n % 12, WHITE);
        placer.add("fern", foot + engine::Vector2{-44.0 * side, 12.0}, 32.0 + n % 9, WHITE);
        placer.add("shrub", foot + engine::Vector2{64.0 * side, 27.0}, 27.0 + n % 8, WHITE);
    }

    // Three pieces above each landmark room, each moved until it stands over walls.
    for (const MapRoom& room : layout.rooms) {
        const std::vector<std::string_view> pieces = landmark_pieces(room.landmark);
        if (pieces.empty()) continue;
        // The room's top row: half its height in whole cells, as the layout counts rooms.
        const double top = (room.center.y - room.size.y / 2) * cs;
        const double middle = (room.center.x + 0.5) * cs;
        for (int i = 0; i < 3; ++i) {
            const engine::Vector2 base{middle + (i - 1) * 112.0, top - 18.0};
            const double height = i == 1 ? 130.0 : 60.0;
            const std::string_view piece = pieces[static_cast<std::size_t>(i)];
            // Picture size and anchor decide whether a rectangle exists, and shifting the foot
            // changes neither. This check is what lets the search below dereference the result
            // directly.
            if (!placer.rect(piece, base, height)) continue;  // no picture for it
            bool placed = false;
            // Tries the base row, then up to three rows higher, with nine columns in each. A piece
            // that fits in none of the 36 positions is left out.
            for (int d = 0; d <= 3 && !placed; ++d) {
                for (const int s : LANDMARK_SHIFTS) {
                    const engine::Vector2 foot = base + engine::Vector2{s * cs, -d * cs};
                    const engine::Rect2 drawn = *placer.rect(piece, foot, height);
                    if (placer.over_walls(drawn)) {
                        placer.add_rect(piece, foot, drawn, WHITE);
                        placed = true;
                        break;
                    }
                }
            }
        }
    }

    std::vector<ForestProp> props = std::move(placer.props);
    std::sort(props.begin(), props.end(), [](const ForestProp& a, const ForestProp& b) {
        // The unique order as last key makes this a total order, so the result doesn't depend on
        // std::sort being unstable.
        return std::tie(a.foot.y, a.foot.x, a.key, a.order) < std::tie(b.foot.y, b.foot.x, b.key, b.order);
    });
    return props;
}

}  // namespace game
