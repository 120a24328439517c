/*
 * Finds the font file and face that serve a family name or a set of files at a weight, through
 * fontconfig. Named families and files go the same way: fontconfig's patterns are read into
 * candidates, pick drops the less fitting kinds, and nearest_weight chooses among the rest. A
 * generic name takes fontconfig's own best match instead. A failed search returns false and leaves
 * `out` as it was, with the reason in last_error_.
 */
#include "engine/sdl/font_locator.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace engine {

namespace {

struct Candidate {
    FontFace face;
    bool roman = true;
    bool variable = false;  // the variable face itself rather than one of its named instances
};

// Fontconfig counts weights on a scale of its own: its 80 is 400 here and its 200 is 700.
int to_opentype(double fc_weight) { return static_cast<int>(std::lround(FcWeightToOpenTypeDouble(fc_weight))); }

// The file is the one property a face must have. The others keep the defaults set here when the
// pattern lacks them, since a failed look-up leaves its output alone. Strings belong to the
// pattern and are copied, so callers may destroy it afterwards.
bool read_candidate(FcPattern* pattern, Candidate& out) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch || !file) return false;
    FcBool variable = FcFalse;
    out.variable = FcPatternGetBool(pattern, FC_VARIABLE, 0, &variable) == FcResultMatch && variable;
    int index = 0;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    double weight = FC_WEIGHT_REGULAR;
    FcPatternGetDouble(pattern, FC_WEIGHT, 0, &weight);
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
    FcChar8* family = nullptr;
    FcPatternGetString(pattern, FC_FAMILY, 0, &family);
    out.face.path = reinterpret_cast<const char*>(file);
    out.face.index = index;
    out.face.weight = to_opentype(weight);
    out.face.family = family ? reinterpret_cast<const char*>(family) : "";
    out.roman = slant == FC_SLANT_ROMAN;
    return true;
}

// Named instances and static faces serve a weight; the variable face itself (its default
// instance) only when nothing else is there. Upright faces before slanted ones.
bool pick(const std::vector<Candidate>& candidates, int weight, FontFace& out) {
    bool any_static = false, any_roman = false;
    for (const Candidate& c : candidates) any_static = any_static || !c.variable;
    // Uprightness is judged among the faces still in play: with a slanted static face and an
    // upright variable one, the variable one drops out and the slanted face is taken instead of
    // none.
    for (const Candidate& c : candidates) {
        if (!(any_static && c.variable)) any_roman = any_roman || c.roman;
    }
    std::vector<const Candidate*> usable;
    std::vector<int> weights;
    for (const Candidate& c : candidates) {
        if (any_static && c.variable) continue;
        if (any_roman && !c.roman) continue;
        usable.push_back(&c);
        weights.push_back(c.face.weight);
    }
    const int best = FontLocator::nearest_weight(weights, weight);
    if (best < 0) return false;
    out = usable[static_cast<std::size_t>(best)]->face;
    return true;
}

}  // namespace

FontLocator::FontLocator() {
    static std::once_flag once;
    static bool ok = false;
    // One initialisation serves the whole process; later locators read the same result, a failure
    // included.
    std::call_once(once, [] { ok = FcInit() == FcTrue; });
    ready_ = ok;
    if (!ready_) last_error_ = "fontconfig could not be initialised";
}

bool FontLocator::is_generic(std::string_view family) {
    return family == "sans-serif" || family == "sans" || family == "serif" || family == "monospace";
}

// Returns an index into `weights`, -1 when empty. A tie goes to the lighter below 400 and to the
// heavier from 400 up: 300 between 200 and 400 gives 200, 500 between 400 and 600 gives 600. Equal
// weights keep the earlier one, so the order of the list matters.
int FontLocator::nearest_weight(const std::vector<int>& weights, int wanted) {
    int best = -1;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (best < 0) {
            best = static_cast<int>(i);
            continue;
        }
        const int d = std::abs(weights[i] - wanted);
        const int d_best = std::abs(weights[static_cast<std::size_t>(best)] - wanted);
        if (d < d_best) {
            best = static_cast<int>(i);
        } else if (d == d_best && weights[i] != weights[static_cast<std::size_t>(best)]) {
            const bool prefer_lighter = wanted < 400;
            const bool lighter = weights[i] < weights[static_cast<std::size_t>(best)];
            if (lighter == prefer_lighter) best = static_cast<int>(i);
        }
    }
    return best;
}

bool FontLocator::find_family(std::string_view family, int weight, FontFace& out) {
    if (!ready_) return false;
    const std::string name(family);
    // FcFontMatch answers with the closest font even when the name is unknown, which suits a
    // generic name. A named family is listed instead, so that one not installed fails and the
    // caller can go on to its next choice.
    if (is_generic(family)) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
        FcPatternAddDouble(pattern, FC_WEIGHT, FcWeightFromOpenTypeDouble(weight));
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        // Both substitutions have to precede FcFontMatch: they apply the configured aliases and
        // fill in what the pattern leaves open.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        Candidate c;
        const bool found = match && read_candidate(match, c);
        if (match) FcPatternDestroy(match);
        if (!found) {
            last_error_ = "no font matches " + name;
            return false;
        }
        out = c.face;
        return true;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_VARIABLE, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::vector<Candidate> candidates;
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            Candidate c;
            if (read_candidate(set->fonts[i], c)) candidates.push_back(std::move(c));
        }
        FcFontSetDestroy(set);
    }
    // Listing order is the file system's; sort so the same fonts always give the same pick.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.face.path != b.face.path ? a.face.path < b.face.path : a.face.index < b.face.index;
    });
    if (!pick(candidates, weight, out)) {
        last_error_ = "font family not installed: " + name;
        return false;
    }
    // A face can carry several family names and read_candidate takes the first; the name asked for
    // is reported instead.
    out.family = name;
    return true;
}

bool FontLocator::find_in_file(const std::string& path, int weight, FontFace& out) {
    return find_in_files({path}, weight, out);
}

bool FontLocator::find_in_files(const std::vector<std::string>& paths, int weight, FontFace& out) {
    if (!ready_) return false;
    std::vector<Candidate> candidates;
    for (const std::string& path : paths) {
        FcFontSet* set = FcFontSetCreate();
        int count = 0;
        // An id of -1 asks for every face and named instance in the file, which need not be
        // installed. A file fontconfig cannot read adds nothing to the set.
        FcFreeTypeQueryAll(reinterpret_cast<const FcChar8*>(path.c_str()), static_cast<unsigned int>(-1), nullptr,
                           &count, set);
        for (int i = 0; i < set->nfont; ++i) {
            Candidate c;
            if (read_candidate(set->fonts[i], c)) candidates.push_back(std::move(c));
        }
        FcFontSetDestroy(set);
    }
    if (!pick(candidates, weight, out)) {
        last_error_ = "no font face in " + (paths.empty() ? std::string("no file") : paths.front());
        return false;
    }
    return true;
}

}  // namespace engine
