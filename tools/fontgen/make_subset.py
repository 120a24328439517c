#!/usr/bin/env python3
"""Cuts static faces of a font family down to a set of characters, for tools/fontgen.

    make_subset.py JOB.json

JOB holds "characters" (code points), "fonts" (each a "source" file, the "index" of the face in
it and the "out" file to write) and "result" (a JSON file this script writes: the source's
copyright and licence names, and each character drawn from another one's glyph as a pair).

The output is the same bytes on every run: the source's own timestamps are kept, nothing is
recalculated from the clock. Characters the family lacks but can draw from a glyph of its own are
added (DERIVED); any other character the family lacks is a fault.

Exit status: 0 done, 1 a fault, 77 when python3-fonttools is not installed.
"""

import json
import sys

try:
    from fontTools import subset
    from fontTools.pens.boundsPen import BoundsPen
    from fontTools.pens.t2CharStringPen import T2CharStringPen
    from fontTools.pens.transformPen import TransformPen
    from fontTools.ttLib import TTFont
except ImportError:
    print("fontgen: python3-fonttools is not installed (scripts/setup installs it)", file=sys.stderr)
    sys.exit(77)

# Character -> (the character whose glyph it is drawn from, scale about the glyph's centre).
# Noto Sans CJK has the full-size black down- and right-pointing triangles but not the small ones.
DERIVED = {0x25BE: (0x25BC, 0.6), 0x25B8: (0x25B6, 0.6)}

# Horizontal text only: no vertical forms or metrics, and the face's own (Simplified Chinese)
# forms rather than another language's.
DROPPED_FEATURES = {"locl", "vert", "vrt2", "vkrn", "vpal", "valt", "vhal"}
DROPPED_TABLES = ["vhea", "vmtx", "VORG"]
KEPT_NAMES = [0, 1, 2, 3, 4, 5, 6, 13, 14, 16, 17]


def fail(message):
    print("fontgen: " + message, file=sys.stderr)
    sys.exit(1)


def options():
    o = subset.Options()
    o.layout_features = [f for f in subset.Options._layout_features_default if f not in DROPPED_FEATURES]
    o.drop_tables += DROPPED_TABLES
    o.name_IDs = KEPT_NAMES
    o.notdef_outline = True  # a character without a glyph shows as a box, not as nothing
    o.recalc_timestamp = False
    return o


def add_derived(font, code, base, scale):
    """Adds a glyph for `code`: the glyph of `base`, scaled about its centre, advance scaled too."""
    cff = font["CFF "].cff
    top = cff.topDictIndex[0]
    if not hasattr(top, "FDArray"):
        fail("the source is not a CID-keyed CFF font")
    base_name = font.getBestCmap()[base]
    glyphs = font.getGlyphSet()
    bounds = BoundsPen(glyphs)
    glyphs[base_name].draw(bounds)
    x_min, y_min, x_max, y_max = bounds.bounds
    centre_y = (y_min + y_max) / 2
    advance, _ = font["hmtx"][base_name]
    new_advance = round(advance * scale)
    fd = top.FDSelect[font.getGlyphID(base_name)]
    private = top.FDArray[fd].Private
    pen = T2CharStringPen(new_advance - private.nominalWidthX, glyphs)
    glyphs[base_name].draw(TransformPen(pen, (scale, 0, 0, scale, 0, centre_y * (1 - scale))))
    charstring = pen.getCharString(private=private, globalSubrs=cff.GlobalSubrs)

    # A CID-keyed font names its glyphs by CID: take the first one after those in use.
    order = font.getGlyphOrder()
    cid = max(int(n[3:]) for n in order if n.startswith("cid")) + 1
    if cid > 0xFFFF:
        fail("no CID left for U+%04X" % code)
    name = "cid%05d" % cid
    strings = top.CharStrings
    strings.charStringsIndex.append(charstring)
    strings.charStrings[name] = len(strings.charStringsIndex) - 1
    top.charset.append(name)
    top.FDSelect.append(fd)
    font.setGlyphOrder(order + [name])
    font["hmtx"][name] = (new_advance, round(x_min * scale))
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap[code] = name


def make(source, index, out, characters):
    font = TTFont(source, fontNumber=index, recalcTimestamp=False)
    cmap = font.getBestCmap()
    derived = sorted(c for c in characters if c not in cmap and c in DERIVED and DERIVED[c][0] in cmap)
    lacking = sorted(c for c in characters if c not in cmap and c not in derived)
    if lacking:
        fail("%s face %d has no glyph for %s" % (source, index, " ".join("U+%04X" % c for c in lacking)))
    wanted = sorted((set(characters) - set(derived)) | {DERIVED[c][0] for c in derived})
    subsetter = subset.Subsetter(options())
    subsetter.populate(unicodes=wanted)
    subsetter.subset(font)
    for code in derived:
        add_derived(font, code, *DERIVED[code])
    names = font["name"]
    font.save(out, reorderTables=True)
    return {
        "copyright": names.getDebugName(0) or "",
        "licence": names.getDebugName(13) or "",
        "derived": [[c, DERIVED[c][0]] for c in derived],
    }


def main():
    if len(sys.argv) != 2:
        fail("usage: make_subset.py JOB.json")
    with open(sys.argv[1], encoding="utf-8") as f:
        job = json.load(f)
    results = [make(f["source"], f["index"], f["out"], job["characters"]) for f in job["fonts"]]
    with open(job["result"], "w", encoding="utf-8") as f:
        json.dump(results, f, ensure_ascii=False)


if __name__ == "__main__":
    main()
