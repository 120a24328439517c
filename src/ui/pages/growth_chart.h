#pragma once

#include <vector>

#include "engine/core/control.h"
#include "engine/core/vector2.h"

namespace game {

// The drawing surface of the growth tree: the node buttons are its children, and the links
// between them are straight lines it paints beneath them. It lets pointer input pass, so the
// drag-scroll container around it sees every press.
class GrowthChart : public engine::Control {
public:
    static constexpr double OPEN_WIDTH = 4.0;
    static constexpr double LOCKED_WIDTH = 2.0;

    struct Link {
        engine::Vector2 from;
        engine::Vector2 to;
        // The node it leads to is open.
        bool unlocked = false;

        bool operator==(const Link&) const = default;
    };

    GrowthChart() { set_mouse_filter(engine::MouseFilter::PASS); }
    explicit GrowthChart(std::string name) : engine::Control(std::move(name)) {
        set_mouse_filter(engine::MouseFilter::PASS);
    }

    std::string_view get_class_name() const override { return "GrowthChart"; }

    void add_link(const Link& link) { links_.push_back(link); }
    const std::vector<Link>& links() const { return links_; }

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    std::vector<Link> links_;
};

}  // namespace game
