#pragma once

#include <map>
#include <string>

#include "art_color.h"
#include "engine/core/json_reader.h"
#include "recipe_book.h"

namespace game {

// Turns one picture recipe into SVG text in the house style: every filled shape gets an ink
// outline and a light-to-shadow gradient unless it asks otherwise, so all pictures share one
// look. Only what SDL_image's SVG reader draws is written (no text, filters or masks).
//
// Shapes are JSON objects with one geometry key: "ellipse" [cx, cy, rx, ry], "circle" [cx, cy, r],
// "rect" [x, y, w, h, corner], "poly" [x, y, ...], "path" "d", "line" [x, y, ...] (stroked),
// "group" [shapes], "use" "template" (+ "with" {params}), "scatter" {...} or "repeat" n (+
// "layers"). Common keys: "fill", "shade" (true, false, "radial", "glow"), "outline" (a factor of
// the house width, 0 for none), "stroke" and "width" (lines), "opacity", "at" [x, y], "rot",
// "scale", "about" [x, y], "shadow" [dx, dy, opacity], "when" / "unless" {param: value or [values]}.
// A string "$name" anywhere stands for the parameter; a colour may be a palette name, "#rrggbb"
// or either followed by "+0.3" (toward the light) or "-0.3" (toward the ink).
class SvgPainter {
public:
    explicit SvgPainter(const RecipeBook& book) : book_(book) {}

    bool paint(const RecipeBook::Texture& texture, std::string& svg);

    const std::string& last_error() const { return last_error_; }

private:
    struct Fault {
        std::string message;
    };

    void _shape(const engine::Json& shape, const engine::Json& env, bool flat, double alpha, int depth);
    void _content(const engine::Json& shape, const engine::Json& env, bool flat, double alpha, int depth);
    void _leaf(const engine::Json& shape, const std::string& element, const engine::Json& env, bool flat, double alpha);
    void _line(const engine::Json& shape, const engine::Json& env, bool flat, double alpha);
    void _scatter(const engine::Json& plan, const engine::Json& env, bool flat, double alpha, int depth);
    void _repeat(const engine::Json& shape, const engine::Json& env, bool flat, double alpha, int depth);

    bool _included(const engine::Json& shape, const engine::Json& env, int depth);
    std::string _transform(const engine::Json& shape, const engine::Json& env);
    const engine::Json& _value(const engine::Json& value, const engine::Json& env, int depth = 0);
    engine::Json _resolved(const engine::Json& value, const engine::Json& env, int depth = 0);
    double _number(const engine::Json& value, const engine::Json& env);
    std::vector<double> _numbers(const engine::Json& value, const engine::Json& env, std::size_t minimum);
    ArtColor _color(const engine::Json& value, const engine::Json& env, int depth = 0);
    std::string _gradient(const std::string& kind, const ArtColor& color);

    [[noreturn]] void _fault(const std::string& message);

    const RecipeBook& book_;
    std::string body_;
    std::string defs_;
    std::map<std::string, std::string> gradients_;
    double outline_width_ = 3.0;
    std::string where_;
    std::string last_error_;
};

}  // namespace game
