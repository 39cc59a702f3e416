#!/usr/bin/python3
"""Makes distinct-constants.otf: Latin Modern Math cut down to the characters the layout-fact tests use,
with every MATH constant set to a value no other constant has, so that a test can tell which constant a
rule used (in Latin Modern Math itself many share a value: 40 units for half a dozen gaps and thicknesses).

    tests/math/fonts/make-distinct-constants-font.py [latinmodern-math.otf]

Needs fontTools (Debian's python3-fonttools). The output is committed; run this again only to change it.
"""
import itertools
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE = '/usr/share/texmf/fonts/opentype/public/lm-math/latinmodern-math.otf'
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'distinct-constants.otf')

# ASCII, the math italic letters (mi), Greek, and the operators, delimiters and radicals of the tests.
CHARACTERS = (list(range(0x20, 0x7F)) + list(range(0x1D434, 0x1D468)) + [0x210E] + list(range(0x3B1, 0x3CA)) +
              [ord(c) for c in '−×·∑∏∫∬∮√∛‾¯→←↑↓⟨⟩⌊⌋⌈⌉‖∣′″∞∂≤≥≠±∓⋅…⋯⏞⏟^~ˆ˜\u0302\u0303'])

# The percentages keep their values (they differ already, and from every length): a script at 73 % instead
# of 70 % would tell a test nothing.
# Any two constants differ by at least this many units (0.005 em): a test at 1000 px per em tells them
# apart by 5 px.
SEPARATION = 5

KEEP = {'ScriptPercentScaleDown', 'ScriptScriptPercentScaleDown', 'RadicalDegreeBottomRaisePercent'}


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else SOURCE
    options = subset.Options()
    options.layout_features = ['*']
    options.name_IDs = ['*']
    options.notdef_outline = True
    options.glyph_names = True
    font = TTFont(source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=CHARACTERS)
    subsetter.subset(font)

    constants = font['MATH'].table.MathConstants
    names = [n for n in vars(constants) if not n.startswith('_')]
    seen = {getattr(constants, name) for name in KEEP}
    changed = {name: getattr(constants, name) for name in KEEP}
    for name in names:
        if name in KEEP:
            continue
        value = getattr(constants, name)
        number = value.Value if hasattr(value, 'Value') else value
        # Step away from the values already taken, in steps of SEPARATION, so each constant stays close
        # to its design; a thickness or gap never drops below SEPARATION.
        candidates = (number + k * SEPARATION for i in itertools.count() for k in ((i + 1) // 2 * (1 if i % 2 else -1),))
        number = next(c for c in candidates
                      if (c >= SEPARATION or c == number or number < 0) and all(abs(c - s) >= SEPARATION for s in seen))
        seen.add(number)
        if hasattr(value, 'Value'):
            value.Value = number
        else:
            setattr(constants, name, number)
        changed[name] = number
    for record in font['name'].names:
        if record.nameID in (1, 3, 4, 6, 16):
            text = 'NoraviDistinctConstantsTest' if record.nameID == 6 else 'Noravi Distinct Constants Test'
            record.string = text
    font.save(OUT)
    values = sorted(changed.values())
    assert len(values) == len(set(values)), 'constants must differ'
    print('%s: %d bytes, %d glyphs, %d distinct constants' %
          (OUT, os.path.getsize(OUT), len(font.getGlyphOrder()), len(changed)))


main()
