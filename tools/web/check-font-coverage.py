#!/usr/bin/python3
"""Checks that the fonts the web build ships draw every text of the app's 14 languages, and that
the cut-down Latin faces kept every letter of the scripts a child types in them.

  /usr/bin/python3 tools/web/check-font-coverage.py RESOURCE_DIR [ORIGINAL_FONT_DIR ...]

RESOURCE_DIR is a cooked resource root with bundled fonts (build-web/bin/resources). Each text's
characters must be in one of the shipped faces (every language's fallback chain ends in all of
them, platform/text/FontLibrary.cpp); each character the whole Latin font has in the typed ranges
must still be in the shipped cut. Prints what is missing and exits 1 when anything is.
"""
import glob
import json
import os
import sys
import unicodedata

from fontTools.ttLib import TTCollection, TTFont

# The letters a child types in the Latin faces: whole Latin (Vietnamese included), Greek and
# Cyrillic; the ranges tools/art/fonts/build.mjs keeps, less its symbol blocks.
TYPED = [(0x0020, 0x007E), (0x00A0, 0x024F), (0x0300, 0x036F), (0x0370, 0x03FF),
         (0x0400, 0x052F), (0x1E00, 0x1EFF)]
LATIN_FACES = ['Andika-Regular.ttf', 'NotoSans-Regular.ttf']
ORIGINALS = ['/usr/share/fonts/truetype/andika', '/usr/share/fonts/truetype/noto']


def cmap_of(path):
    if path.endswith('.ttc'):
        chars = set()
        for font in TTCollection(path).fonts:
            chars |= set(font.getBestCmap())
        return chars
    return set(TTFont(path, lazy=True).getBestCmap())


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for v in value.values():
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def drawn(ch):
    # Joiners, variation selectors and controls shape with their neighbours; they need no glyph.
    return not (unicodedata.category(ch) in ('Cc', 'Cf', 'Zl', 'Zp') or ch in '\n\t'
                or 0xFE00 <= ord(ch) <= 0xFE0F or 0x1F3FB <= ord(ch) <= 0x1F3FF)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    root = sys.argv[1]
    originals = sys.argv[2:] or ORIGINALS
    fonts_dir = os.path.join(root, 'Fonts')
    faces = {name: cmap_of(os.path.join(fonts_dir, name)) for name in sorted(os.listdir(fonts_dir))}
    everything = set().union(*faces.values())
    problems = []

    languages = {}
    for path in glob.glob(os.path.join(root, 'Text', '**', 'Language_*.json'), recursive=True):
        index = int(os.path.basename(path)[len('Language_'):-len('.json')])
        with open(path, encoding='utf-8') as f:
            languages.setdefault(index, set()).update(''.join(strings(json.load(f))))
    if len(languages) != 14:
        problems.append(f'expected the texts of 14 languages, found {len(languages)}')
    for index, chars in sorted(languages.items()):
        missing = sorted(c for c in chars if drawn(c) and ord(c) not in everything)
        if missing:
            problems.append(f'language {index}: no shipped font draws ' +
                            ' '.join(f'U+{ord(c):04X} {c}' for c in missing[:20]))

    for name in LATIN_FACES:
        original = next((os.path.join(d, name) for d in originals if os.path.exists(os.path.join(d, name))), None)
        if not original:
            problems.append(f'{name}: the whole font to compare with is missing')
            continue
        whole = cmap_of(original)
        lost = sorted(cp for a, b in TYPED for cp in range(a, b + 1) if cp in whole and cp not in faces[name])
        if lost:
            problems.append(f'{name}: the cut lost typed letters ' + ' '.join(f'U+{cp:04X}' for cp in lost[:20]))

    for p in problems:
        print('font coverage: ' + p)
    if not problems:
        counts = ', '.join(f'{i}: {len(c)}' for i, c in sorted(languages.items()))
        print(f'font coverage: every text of {len(languages)} languages is drawn by the shipped fonts '
              f'(distinct characters per language {counts}); the Latin cuts keep every typed letter')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
