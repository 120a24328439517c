/*
 * Draws one recipe texture as SVG text by walking its tree of shapes. `paint` resets the buffers
 * and starts `_shape`, which handles conditions, transforms and shadows and passes the geometry to
 * `_content`; that either recurses into templates, groups, scatters and repeats or ends in `_leaf`
 * or `_line`. Elements collect in body_ in paint order, while gradients collect in defs_ and are
 * joined in front at the end. Parameters travel down as a JSON object that is copied wherever a
 * level adds its own, so siblings never see each other's values. A fault anywhere in the walk is
 * thrown and caught in `paint`.
 */
#include "svg_painter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "art_random.h"

namespace game {

using engine::Json;

namespace {

// One limit for parameter chains, colour expressions and nested shapes. Depth 48 still passes and
// 49 faults, which turns endless recursion into a message.
constexpr int MAX_DEPTH = 48;

// Two decimals with trailing zeros removed: 12.5 gives "12.5", 3 gives "3", and -0.001 goes
// through "-0.00" and "-0" to "0". The fixed format always has a decimal point, so trimming stops
// there and 100 keeps its zeros. Infinity and NaN become 0.
std::string fmt(double value) {
    if (!std::isfinite(value)) value = 0.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string out = text;
    while (!out.empty() && out.back() == '0') out.pop_back();
    if (!out.empty() && out.back() == '.') out.pop_back();
    if (out == "-0") out = "0";
    return out;
}

// `_shape` demands exactly one of these per shape. A new key also needs its own branch in
// `_content`, where whatever matches no earlier branch is read as "path".
const char* GEOMETRY_KEYS[] = {"ellipse", "circle", "rect", "poly", "path", "line", "group", "use", "scatter", "repeat"};

}  // namespace

// Throwing lets the readers below return plain values and carry on after a check without testing
// for errors. `paint` adds the recipe file and output path.
void SvgPainter::_fault(const std::string& message) {
    throw Fault{message};
}

bool SvgPainter::paint(const RecipeBook::Texture& texture, std::string& svg) {
    // Clearing gradients_ together with defs_ matters: a remembered id whose definition is gone
    // would leave fills pointing at nothing.
    body_.clear();
    defs_.clear();
    gradients_.clear();
    where_ = texture.source + ": " + texture.out;
    // Base for outlines and for lines without a width: a house outline of 3 with a stroke_scale of
    // 1.5 gives 4.5 design units.
    outline_width_ = book_.style("outline", 3.0) * texture.stroke_scale;
    try {
        _shape(texture.body, texture.env, false, 1.0, 0);
    } catch (const Fault& fault) {
        last_error_ = where_ + ": " + fault.message;
        return false;
    }
    const double* v = texture.view;
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(texture.width) +
                      "\" height=\"" + std::to_string(texture.height) + "\" viewBox=\"" + fmt(v[0]) + " " +
                      fmt(v[1]) + " " + fmt(v[2]) + " " + fmt(v[3]) + "\">\n";
    if (!defs_.empty()) out += "<defs>\n" + defs_ + "</defs>\n";
    if (texture.mirror) {
        // Mirrors about the middle of the view, x becoming 2 * v[0] + v[2] - x. For a view from 10
        // with width 100 the shift is 120, so 10 lands on 110 and 110 on 10, and the picture stays
        // inside its view.
        out += "<g transform=\"translate(" + fmt(2 * v[0] + v[2]) + " 0) scale(-1 1)\">\n" + body_ + "</g>\n";
    } else {
        out += body_;
    }
    out += "</svg>\n";
    // `svg` is assigned only here, so a failed paint leaves the caller's string as it was.
    svg = std::move(out);
    return true;
}

// Follows references until something else turns up: with tone "$body" and body "moss", "$tone"
// gives "moss". The result refers into `env` or to `value` itself, so both must outlive its use.
const Json& SvgPainter::_value(const Json& value, const Json& env, int depth) {
    if (depth > MAX_DEPTH) _fault("parameters refer to each other in a loop");
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // Only a whole "$name" is a reference; "$body-0.2" is a colour expression read later.
        if (text.size() > 1 && text[0] == '$' &&
            text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_", 1) == std::string::npos) {
            const auto found = env.find(text.substr(1));
            if (found == env.end()) _fault("no parameter " + text);
            return _value(*found, env, depth + 1);
        }
    }
    return value;
}

// Returns a copy that no longer depends on `env` for its whole references, also inside nested
// arrays. That is needed when a value moves into another parameter set or is compared as a whole.
Json SvgPainter::_resolved(const Json& value, const Json& env, int depth) {
    const Json& v = _value(value, env, depth);
    if (v.is_array()) {
        Json out = Json::array();
        // Shape lists stay as they are: their own parameters are read where they are drawn.
        for (const Json& item : v) out.push_back(item.is_object() ? item : _resolved(item, env, depth + 1));
        return out;
    }
    return v;
}

// A numeric text such as "3" is refused, not converted.
double SvgPainter::_number(const Json& value, const Json& env) {
    const Json& v = _value(value, env);
    if (!v.is_number()) _fault("expected a number, got " + v.dump());
    return v.get<double>();
}

// Only the minimum is checked and further numbers are kept, which "rect" uses for its optional
// corner radius and "poly" for any number of points. Each item may be a reference of its own.
std::vector<double> SvgPainter::_numbers(const Json& value, const Json& env, std::size_t minimum) {
    const Json& v = _value(value, env);
    if (!v.is_array() || v.size() < minimum) _fault("expected at least " + std::to_string(minimum) + " numbers, got " + v.dump());
    std::vector<double> out;
    out.reserve(v.size());
    for (const Json& item : v) out.push_back(_number(item, env));
    return out;
}

ArtColor SvgPainter::_color(const Json& value, const Json& env, int depth) {
    if (depth > MAX_DEPTH) _fault("colours refer to each other in a loop");
    // The suffix is looked at before parameters are read, so "$body+0.3" lightens the body.
    const Json& v = value.is_string() ? value : _value(value, env, depth);
    if (!v.is_string()) _fault("expected a colour, got " + v.dump());
    const std::string text = v.get<std::string>();
    // A trailing "+0.3" or "-0.3" lightens or darkens what stands before it.
    const std::size_t sign = text.find_last_of("+-");
    // A sign in first place has nothing before it to change, so it is no suffix. Searching for the
    // last sign makes "bark-0.2+0.3" work from left to right, since the recursion gets "bark-0.2".
    if (sign != std::string::npos && sign > 0) {
        char* end = nullptr;
        const double amount = std::strtod(text.c_str() + sign + 1, &end);
        // The rest must be a number to its very end. A hyphenated name such as "dark-red" fails
        // here and goes on to the lookups below.
        if (end && *end == '\0' && end != text.c_str() + sign + 1) {
            const ArtColor base = _color(Json(text.substr(0, sign)), env, depth + 1);
            ArtColor toward;
            if (text[sign] == '+') {
                if (!book_.palette_color("light", toward)) toward = ArtColor{1, 1, 1};
            } else if (!book_.palette_color("ink", toward)) {
                toward = ArtColor{0, 0, 0};
            }
            return base.mix(toward, amount);
        }
    }
    ArtColor color;
    if (ArtColor::parse_hex(text, color)) return color;
    if (text.size() > 1 && text[0] == '$') return _color(_value(Json(text), env, depth + 1), env, depth + 1);
    if (book_.palette_color(text, color)) return color;
    _fault("unknown colour " + text);
}

// Adds each pairing of kind and colour to defs_ once and returns the same id for later shapes.
// This can be shared because the coordinates are relative to the shape that uses the gradient.
std::string SvgPainter::_gradient(const std::string& kind, const ArtColor& color) {
    const std::string key = kind + color.hex();
    if (const auto found = gradients_.find(key); found != gradients_.end()) return found->second;
    // Taken before the insertion below, so the ids run g0, g1, g2 without gaps.
    const std::string id = "g" + std::to_string(gradients_.size());
    gradients_[key] = id;
    ArtColor light{1, 1, 1};
    ArtColor ink{0, 0, 0};
    book_.palette_color("light", light);
    book_.palette_color("ink", ink);
    // Mixing amounts for the lit and the shaded end. The radial kind lifts its highlight by a
    // fifth, from 0.3 to 0.36 by default; the glow uses neither.
    const double up = book_.style("light", 0.3);
    const double down = book_.style("dark", 0.3);
    // Coordinates are fractions of each shape's own box (percentages: that is how the reader
    // takes them), so the light always comes from the upper left of the shape.
    if (kind == "linear") {
        defs_ += "<linearGradient id=\"" + id + "\" x1=\"25%\" y1=\"0%\" x2=\"75%\" y2=\"100%\">"
                 "<stop offset=\"0\" stop-color=\"" + color.mix(light, up).hex() + "\"/>"
                 "<stop offset=\"0.5\" stop-color=\"" + color.hex() + "\"/>"
                 "<stop offset=\"1\" stop-color=\"" + color.mix(ink, down).hex() + "\"/></linearGradient>\n";
    } else if (kind == "radial") {
        defs_ += "<radialGradient id=\"" + id + "\" cx=\"38%\" cy=\"32%\" fx=\"38%\" fy=\"32%\" r=\"75%\">"
                 "<stop offset=\"0\" stop-color=\"" + color.mix(light, up * 1.2).hex() + "\"/>"
                 "<stop offset=\"0.55\" stop-color=\"" + color.hex() + "\"/>"
                 "<stop offset=\"1\" stop-color=\"" + color.mix(ink, down).hex() + "\"/></radialGradient>\n";
    } else {  // glow: full colour in the middle, gone at the rim
        defs_ += "<radialGradient id=\"" + id + "\" cx=\"50%\" cy=\"50%\" fx=\"50%\" fy=\"50%\" r=\"50%\">"
                 "<stop offset=\"0\" stop-color=\"" + color.mix(light, 0.5).hex() + "\" stop-opacity=\"1\"/>"
                 "<stop offset=\"0.45\" stop-color=\"" + color.hex() + "\" stop-opacity=\"0.75\"/>"
                 "<stop offset=\"1\" stop-color=\"" + color.hex() + "\" stop-opacity=\"0\"/></radialGradient>\n";
    }
    return id;
}

// "when" draws the shape only if all its conditions hold; "unless" hides it only if all of them
// hold. With unless {"facing": "up", "pose": ["walk", "run"]}, an upward idle pose is still drawn.
// An empty "when" therefore draws, and an empty "unless" hides.
bool SvgPainter::_included(const Json& shape, const Json& env, int depth) {
    for (const char* key : {"when", "unless"}) {
        const auto rule = shape.find(key);
        if (rule == shape.end()) continue;
        if (!rule->is_object()) _fault(std::string(key) + " must be an object");
        bool all = true;
        for (const auto& [name, wanted] : rule->items()) {
            const auto found = env.find(name);
            // A parameter that is not set counts as null, so a condition can ask for null to test
            // for its absence.
            const Json actual = found == env.end() ? Json() : _resolved(*found, env, depth);
            bool match = false;
            if (wanted.is_array()) {
                // A list means any one of its values, so a parameter that is itself an array is
                // compared with the items and not with the list.
                for (const Json& one : wanted) match = match || one == actual;
            } else {
                match = wanted == actual;
            }
            all = all && match;
        }
        if (std::string(key) == "when" ? !all : all) return false;
    }
    return true;
}

// SVG applies the last entry of a transform list to the shape first. A raw "transform" thus acts
// before the scale, then come the rotation and finally "at"; changing the order of the appends
// would move shapes.
std::string SvgPainter::_transform(const Json& shape, const Json& env) {
    std::string out;
    if (const auto at = shape.find("at"); at != shape.end()) {
        const auto p = _numbers(*at, env, 2);
        out += "translate(" + fmt(p[0]) + " " + fmt(p[1]) + ")";
    }
    const bool turns = shape.contains("rot");
    const bool scales = shape.contains("scale");
    if (turns || scales) {
        double cx = 0, cy = 0;
        if (const auto about = shape.find("about"); about != shape.end()) {
            const auto p = _numbers(*about, env, 2);
            cx = p[0];
            cy = p[1];
        }
        // Moves the pivot to the origin and back around the turn and scale, so the pivot stays
        // put: about [10, 0] with rot 90, the point (20, 0) goes to (10, 10) and (10, 0) does not
        // move.
        if (cx != 0 || cy != 0) out += " translate(" + fmt(cx) + " " + fmt(cy) + ")";
        if (turns) out += " rotate(" + fmt(_number(shape["rot"], env)) + ")";
        if (scales) {
            const Json& s = _value(shape["scale"], env);
            if (s.is_array()) {
                const auto p = _numbers(s, env, 2);
                out += " scale(" + fmt(p[0]) + " " + fmt(p[1]) + ")";
            } else {
                out += " scale(" + fmt(_number(s, env)) + ")";
            }
        }
        if (cx != 0 || cy != 0) out += " translate(" + fmt(-cx) + " " + fmt(-cy) + ")";
    }
    if (const auto raw = shape.find("transform"); raw != shape.end()) {
        const Json& text = _value(*raw, env);
        if (!text.is_string()) _fault("transform must be a text");
        out += " " + text.get<std::string>();
    }
    // Parts after the first start with a space, which is left in front when "at" is absent. An
    // empty result tells `_shape` to open no group.
    if (!out.empty() && out[0] == ' ') out.erase(0, 1);
    return out;
}

void SvgPainter::_shape(const Json& shape, const Json& env, bool flat, double alpha, int depth) {
    if (depth > MAX_DEPTH) _fault("shapes nest too deep");
    if (!shape.is_object()) _fault("a shape must be an object, got " + shape.dump());
    // Comes before the geometry check, so a shape left out by its condition is not examined
    // further.
    if (!_included(shape, env, depth)) return;
    int geometry = 0;
    for (const char* key : GEOMETRY_KEYS) geometry += shape.contains(key) ? 1 : 0;
    if (geometry != 1) _fault("a shape needs exactly one of ellipse, circle, rect, poly, path, line, group, use, scatter, repeat: " + shape.dump());
    // Opacity multiplies on the way down and is written on the single elements: 0.5 inside a group
    // of 0.5 gives 0.25. Overlapping parts of a faded group therefore show through each other.
    if (const auto o = shape.find("opacity"); o != shape.end()) alpha *= _number(*o, env);
    const std::string transform = _transform(shape, env);
    if (!transform.empty()) body_ += "<g transform=\"" + transform + "\">\n";
    // The shadow is the same content drawn first, and so underneath, in flat ink. With [2, 3, 0.4]
    // it is shifted by (2, 3) at 0.4 of the opacity. The flat pass draws no further shadows. The
    // shift lies inside the shape's own transform and turns with it.
    if (const auto shadow = shape.find("shadow"); shadow != shape.end() && !flat) {
        const auto s = _numbers(*shadow, env, 3);
        body_ += "<g transform=\"translate(" + fmt(s[0]) + " " + fmt(s[1]) + ")\">\n";
        _content(shape, env, true, alpha * s[2], depth);
        body_ += "</g>\n";
    }
    _content(shape, env, flat, alpha, depth);
    if (!transform.empty()) body_ += "</g>\n";
}

void SvgPainter::_content(const Json& shape, const Json& env, bool flat, double alpha, int depth) {
    if (const auto use = shape.find("use"); use != shape.end()) {
        const Json& name = _value(*use, env);
        if (!name.is_string()) _fault("use needs a template name");
        const Json* definition = book_.find_template(name.get<std::string>());
        if (!definition) _fault("unknown template " + name.get<std::string>());
        // The caller's parameters reach the template; its defaults fill the gaps; "with" wins,
        // read in the caller's parameters.
        Json inner = env;
        if (const auto params = definition->find("params"); params != definition->end() && params->is_object()) {
            for (const auto& [key, value] : params->items()) {
                // Defaults go in unread, so a default such as "$body" is looked up when the layers
                // are drawn, by which time "with" has been applied.
                if (!inner.contains(key)) inner[key] = value;
            }
        }
        if (const auto with = shape.find("with"); with != shape.end()) {
            if (!with->is_object()) _fault("with must be an object");
            // Read against the caller's set before being stored. Otherwise with {"body": "$body"}
            // would store a reference to itself and run into the depth limit.
            for (const auto& [key, value] : with->items()) inner[key] = _resolved(value, env, depth);
        }
        // The added depth is what stops a template that uses itself.
        for (const Json& layer : (*definition)["layers"]) _shape(layer, inner, flat, alpha, depth + 1);
        return;
    }
    if (const auto group = shape.find("group"); group != shape.end()) {
        const Json& layers = _value(*group, env);
        if (!layers.is_array()) _fault("group needs an array of shapes");
        for (const Json& layer : layers) _shape(layer, env, flat, alpha, depth + 1);
        return;
    }
    if (shape.contains("scatter")) return _scatter(_value(shape["scatter"], env), env, flat, alpha, depth);
    if (shape.contains("repeat")) return _repeat(shape, env, flat, alpha, depth);
    if (shape.contains("line")) return _line(shape, env, flat, alpha);
    // The element is left open on purpose: `_leaf` appends fill, stroke and opacity and closes it.
    std::string element;
    if (const auto e = shape.find("ellipse"); e != shape.end()) {
        const auto p = _numbers(*e, env, 4);
        element = "<ellipse cx=\"" + fmt(p[0]) + "\" cy=\"" + fmt(p[1]) + "\" rx=\"" + fmt(p[2]) + "\" ry=\"" + fmt(p[3]) + "\"";
    } else if (const auto c = shape.find("circle"); c != shape.end()) {
        const auto p = _numbers(*c, env, 3);
        element = "<circle cx=\"" + fmt(p[0]) + "\" cy=\"" + fmt(p[1]) + "\" r=\"" + fmt(p[2]) + "\"";
    } else if (const auto r = shape.find("rect"); r != shape.end()) {
        const auto p = _numbers(*r, env, 4);
        element = "<rect x=\"" + fmt(p[0]) + "\" y=\"" + fmt(p[1]) + "\" width=\"" + fmt(p[2]) + "\" height=\"" + fmt(p[3]) + "\"";
        if (p.size() > 4 && p[4] > 0) element += " rx=\"" + fmt(p[4]) + "\" ry=\"" + fmt(p[4]) + "\"";
    } else if (const auto poly = shape.find("poly"); poly != shape.end()) {
        // Six numbers make three points, the least that encloses an area.
        const auto p = _numbers(*poly, env, 6);
        if (p.size() % 2 != 0) _fault("poly needs pairs of numbers");
        element = "<polygon points=\"";
        for (std::size_t i = 0; i < p.size(); i += 2) element += (i ? " " : "") + fmt(p[i]) + "," + fmt(p[i + 1]);
        element += "\"";
    } else {
        // Only a whole "$name" is replaced; a "$name" within longer path data stays as text.
        const Json& d = _value(shape["path"], env);
        if (!d.is_string()) _fault("path needs path data text");
        element = "<path d=\"" + d.get<std::string>() + "\"";
    }
    _leaf(shape, element, env, flat, alpha);
}

void SvgPainter::_leaf(const Json& shape, const std::string& element, const Json& env, bool flat, double alpha) {
    ArtColor ink{0, 0, 0};
    book_.palette_color("ink", ink);
    const Json fill_value = shape.contains("fill") ? shape["fill"] : Json("none");
    bool filled = true;
    if (fill_value.is_string()) {
        const std::string& text = fill_value.get_ref<const std::string&>();
        const bool modified = text.find_last_of("+-") != std::string::npos && text.find_last_of("+-") > 0;
        // A parameter may hold "none", so a plain reference is followed before the test. This has
        // to be settled before `_color`, which would look up "none" as a colour name.
        const Json& plain = text.starts_with("$") && !modified ? _value(fill_value, env) : fill_value;
        filled = !(plain.is_string() && plain.get<std::string>() == "none");
    }
    std::string out = element;
    if (!filled) {
        out += " fill=\"none\"";
    } else if (flat) {
        // In a shadow pass the shade is ignored and the area is plain ink, whatever its fill.
        out += " fill=\"" + ink.hex() + "\"";
    } else {
        const ArtColor color = _color(fill_value, env);
        std::string kind = "linear";
        if (const auto shade = shape.find("shade"); shade != shape.end()) {
            const Json& s = _value(*shade, env);
            if (s.is_boolean()) {
                // An empty kind means a plain colour without a gradient; without a "shade" key the
                // kind stays linear.
                kind = s.get<bool>() ? "linear" : "";
            } else if (s.is_string() && (s == "radial" || s == "glow" || s == "linear")) {
                kind = s.get<std::string>();
            } else {
                _fault("shade must be true, false, \"linear\", \"radial\" or \"glow\"");
            }
        }
        out += kind.empty() ? " fill=\"" + color.hex() + "\"" : " fill=\"url(#" + _gradient(kind, color) + ")\"";
    }
    double outline = 1.0;
    if (const auto o = shape.find("outline"); o != shape.end()) outline = _number(*o, env);
    if (!filled && !shape.contains("outline")) outline = 1.0;
    // "outline" is a factor on the picture's outline width: 1.5 on a width of 3 gives 4.5, and 0
    // leaves the stroke out. A glow gets a hard edge too unless its outline is 0.
    if (outline > 0) {
        const ArtColor stroke = shape.contains("ink") && !flat ? _color(shape["ink"], env) : ink;
        out += " stroke=\"" + stroke.hex() + "\" stroke-width=\"" + fmt(outline_width_ * outline) +
               "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
    }
    // The margin below 1 keeps rounding remains of multiplied opacities from adding a pointless
    // attribute.
    if (alpha < 0.999) out += " opacity=\"" + fmt(alpha) + "\"";
    body_ += out + "/>\n";
}

void SvgPainter::_line(const Json& shape, const Json& env, bool flat, double alpha) {
    const auto p = _numbers(shape["line"], env, 4);
    if (p.size() % 2 != 0) _fault("line needs pairs of numbers");
    std::string points;
    for (std::size_t i = 0; i < p.size(); i += 2) points += (i ? " " : "") + fmt(p[i]) + "," + fmt(p[i + 1]);
    // A given width is used as it is; stroke_scale reaches only the default width and the outline.
    const double width = shape.contains("width") ? _number(shape["width"], env) : outline_width_;
    double outline = 1.0;
    if (const auto o = shape.find("outline"); o != shape.end()) outline = _number(*o, env);
    ArtColor ink{0, 0, 0};
    book_.palette_color("ink", ink);
    const std::string opacity = alpha < 0.999 ? " opacity=\"" + fmt(alpha) + "\"" : "";
    const std::string common = "<polyline points=\"" + points + "\" fill=\"none\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
    // An outlined line is a wide ink line under the coloured one.
    if (outline > 0) {
        // The outline shows on both sides, hence twice: width 4 with an outline of 3 gives an ink
        // line of 10 under the 4.
        body_ += common + " stroke=\"" + ink.hex() + "\" stroke-width=\"" + fmt(width + 2 * outline_width_ * outline) + "\"" + opacity + "/>\n";
    }
    const ArtColor color = flat ? ink : _color(shape.contains("stroke") ? shape["stroke"] : Json("ink"), env);
    body_ += common + " stroke=\"" + color.hex() + "\" stroke-width=\"" + fmt(width) + "\"" + opacity + "/>\n";
}

void SvgPainter::_scatter(const Json& plan, const Json& env, bool flat, double alpha, int depth) {
    if (!plan.is_object() || !plan.contains("shapes") || !plan["shapes"].is_array() || plan["shapes"].empty()) {
        _fault("scatter needs shapes");
    }
    // The generator is made anew from the seed on each call, so the shadow pass repeats the
    // positions of the normal pass and each shadow belongs to its item.
    ArtRandom random(static_cast<std::uint64_t>(_number(plan.value("seed", Json(1)), env)));
    const int count = static_cast<int>(_number(plan.value("count", Json(1)), env));
    // There is no default area: a missing one arrives as null and `_numbers` faults.
    const auto area = _numbers(plan.value("area", Json()), env, 4);
    const auto scale = plan.contains("scale") ? _numbers(plan["scale"], env, 2) : std::vector<double>{1, 1};
    const auto rot = plan.contains("rot") ? _numbers(plan["rot"], env, 2) : std::vector<double>{0, 0};
    const bool flip = plan.value("flip", false);
    const Json tints = plan.contains("tints") ? _resolved(plan["tints"], env) : Json::array();
    const Json& shapes = plan["shapes"];
    for (int i = 0; i < count; ++i) {
        // Every draw is made for every item, so a change of one range never moves the others.
        const double x = random.uniform(area[0], area[0] + area[2]);
        const double y = random.uniform(area[1], area[1] + area[3]);
        const double s = random.uniform(scale[0], scale[1]);
        const double r = random.uniform(rot[0], rot[1]);
        const bool mirrored = flip && random.below(2) == 1;
        const std::uint64_t pick = random.below(shapes.size());
        // Without tints the bound is 1, which avoids a bound of 0.
        const std::uint64_t tint = random.below(tints.empty() ? 1 : tints.size());
        Json inner = env;
        // Set in the item's own copy, where the shapes read it as "$tint"; it replaces a parameter
        // of that name from outside.
        if (!tints.empty()) inner["tint"] = tints[tint];
        // The item is scaled, turned and then moved to its place. A flip negates only the x scale.
        // Stroke widths scale as well, so an outline of 3 becomes 1.5 on an item of scale 0.5.
        body_ += "<g transform=\"translate(" + fmt(x) + " " + fmt(y) + ") rotate(" + fmt(r) + ") scale(" +
                 fmt(mirrored ? -s : s) + " " + fmt(s) + ")\">\n";
        _shape(shapes[pick], inner, flat, alpha, depth + 1);
        body_ += "</g>\n";
    }
}

void SvgPainter::_repeat(const Json& shape, const Json& env, bool flat, double alpha, int depth) {
    const int count = static_cast<int>(_number(shape["repeat"], env));
    const double turn = shape.contains("turn") ? _number(shape["turn"], env) : 0.0;
    const auto step = shape.contains("step") ? _numbers(shape["step"], env, 2) : std::vector<double>{0, 0};
    const auto centre = shape.contains("centre") ? _numbers(shape["centre"], env, 2) : std::vector<double>{0, 0};
    const Json& layers = shape.contains("layers") ? _value(shape["layers"], env) : Json();
    if (!layers.is_array()) _fault("repeat needs layers");
    for (int i = 0; i < count; ++i) {
        // Copy i is turned about the centre and then shifted, both in proportion to i. Six copies
        // with turn 60 stand at 0, 60 and so on to 300 degrees; with step [10, 0] copy 3 moves by
        // 30. Copy 0 stays where it was drawn.
        body_ += "<g transform=\"translate(" + fmt(step[0] * i) + " " + fmt(step[1] * i) + ") rotate(" +
                 fmt(turn * i) + " " + fmt(centre[0]) + " " + fmt(centre[1]) + ")\">\n";
        Json inner = env;
        // Counts from 0, so a layer can use "$index" or limit itself to one copy with when
        // {"index": 0}.
        inner["index"] = i;
        for (const Json& layer : layers) _shape(layer, inner, flat, alpha, depth + 1);
        body_ += "</g>\n";
    }
}

}  // namespace game
