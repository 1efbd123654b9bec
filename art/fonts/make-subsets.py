#!/usr/bin/python3
"""Builds the program's own fonts: subsets of Debian's Noto CJK faces (package fonts-noto-cjk) that hold every
character in characters.txt, the printable ASCII characters and the few accented letters that make a face
cover English for fontconfig, under family names of their own as the SIL
Open Font License asks of a modified font. Needs python3-fonttools. Run from anywhere:

    art/fonts/make-subsets.py
"""
import pathlib

from fontTools import subset
from fontTools.ttLib import TTCollection

HERE = pathlib.Path(__file__).resolve().parent
NOTO = pathlib.Path("/usr/share/fonts/opentype/noto")
SIMPLIFIED_CHINESE = 2  # the face's index in each collection: JP, KR, SC, TC, HK
FACES = [  # collection, our family, style
    ("NotoSansCJK-Regular.ttc", "Prize Draw Sans", "Regular"),
    ("NotoSansCJK-Bold.ttc", "Prize Draw Sans", "Bold"),
    ("NotoSerifCJK-Regular.ttc", "Prize Draw Serif", "Regular"),
    ("NotoSerifCJK-Bold.ttc", "Prize Draw Serif", "Bold"),
]
# The letters beyond ASCII of fontconfig's English orthography. With them fontconfig finds that a face covers
# English, Qt counts it as a face for Latin script, and one font engine then draws the Latin, digits and
# Chinese of a line; without them Qt loads an engine for each script of a line, each matched, set up and
# filled with glyphs apart.
ENGLISH = "ÀÇÈÉÊËÏÑÔÖàçèéêëïñôö"
# Name records kept as they are: copyright, trademark, maker, designer, description, addresses, licence.
KEPT_NAMES = [0, 5, 7, 8, 9, 10, 11, 12, 13, 14]


def characters():
    text = "".join(line for line in (HERE / "characters.txt").read_text(encoding="utf-8").splitlines()
                   if not line.startswith("#"))
    wanted = {ord(c) for c in text + ENGLISH if not c.isspace()} | set(range(0x20, 0x7F))
    return sorted(wanted)


def rename(font, family, style):
    postscript = family.replace(" ", "") + "-" + style
    names = font["name"]
    names.names = [n for n in names.names if n.nameID in KEPT_NAMES and n.platformID == 3 and n.langID == 0x409]
    for name_id, value in [(1, family), (2, style), (3, postscript), (4, family + " " + style), (6, postscript),
                           (16, family), (17, style)]:
        names.setName(value, name_id, 3, 1, 0x409)
    cff = font["CFF "].cff
    cff.fontNames = [postscript]
    top = cff.topDictIndex[0]
    top.FullName = family + " " + style
    top.FamilyName = family
    top.Notice = names.getDebugName(0)


def main():
    options = subset.Options()
    options.layout_features = ["*"]    # every feature of the original: the text is shaped as before
    options.hinting = True             # and hinted as before
    options.prune_unicode_ranges = False
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.drop_tables += ["DSIG"]
    wanted = characters()
    for collection, family, style in FACES:
        font = TTCollection(str(NOTO / collection)).fonts[SIMPLIFIED_CHINESE]
        font.recalcTimestamp = False  # the original's date: the same sources make the same files
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=wanted)
        subsetter.subset(font)
        rename(font, family, style)
        out = HERE / (family.replace(" ", "") + "-" + style + ".otf")
        font.save(str(out))
        print(f"{out.name}: {len(font.getGlyphOrder())} glyphs, {out.stat().st_size} bytes")


if __name__ == "__main__":
    main()
