#!/usr/bin/python3
"""Describes the fonts the web page fetches when a language first needs them (scripts/build-web.sh calls it).

  build-web-fonts.py OUT ASSETS --packed FILE... --late REL=FILE...

Writes OUT/late-fonts.json: for each late font its name relative to the font folders, its size, its
SHA-256 digest (base64), the code points it covers (first-last ranges, so that the page fetches it only for
a glyph it has) and, when the language screen's names need glyphs of it that no packed font has, a stand-in:
a subset of it with those glyphs in OUT/fonts-stand-in/REL, packed with the page and drawn from until the
font is there. Files are rewritten only when they change, so that an unchanged build links nothing again.
"""
import argparse
import base64
import hashlib
import io
import json
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def cmap(path):
    return set(TTFont(path, fontNumber=0, lazy=True).getBestCmap())


def ranges(codepoints):
    out = []
    for cp in sorted(codepoints):
        if out and out[-1][1] == cp - 1:
            out[-1][1] = cp
        else:
            out.append([cp, cp])
    return out


def native_names(assets):
    """The language screen's names: every nativeName of the assets' language lists."""
    names = set()
    for folder, _, files in os.walk(assets):
        for name in files:
            if not name.endswith('.json'):
                continue
            with open(os.path.join(folder, name), encoding='utf-8') as f:
                text = f.read()
            for m in re.finditer(r'"nativeName"\s*:\s*("(?:[^"\\]|\\.)*")', text):
                names.add(json.loads(m.group(1)))
    return names


def write_if_changed(path, data):
    try:
        with open(path, 'rb') as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def stand_in(path, codepoints):
    options = subset.Options()
    options.name_IDs = ['*']
    font = TTFont(path, fontNumber=0)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(codepoints))
    subsetter.subset(font)
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('out')
    parser.add_argument('assets')
    parser.add_argument('--packed', nargs='*', default=[])
    parser.add_argument('--late', nargs='*', default=[])
    args = parser.parse_args()

    packed = set()
    for path in args.packed:
        packed |= cmap(path)
    wanted = {ord(c) for name in native_names(args.assets) for c in name if not c.isspace()}
    missing = wanted - packed
    entries = []
    for item in args.late:
        rel, path = item.split('=', 1)
        with open(path, 'rb') as f:
            body = f.read()
        covered = cmap(path)
        entry = {'file': rel, 'bytes': len(body),
                 'sha256': base64.b64encode(hashlib.sha256(body).digest()).decode(),
                 'ranges': ranges(covered)}
        # Each glyph of the names from the first late font that has it, as a label's fallback list would.
        here = missing & covered
        missing -= here
        if here:
            write_if_changed(os.path.join(args.out, 'fonts-stand-in', rel), stand_in(path, here))
            entry['standIn'] = rel
        entries.append(entry)
    if missing:
        sys.exit('build-web-fonts: no font has ' + ''.join(chr(c) for c in sorted(missing)))
    os.makedirs(os.path.join(args.out, 'fonts-stand-in'), exist_ok=True)
    write_if_changed(os.path.join(args.out, 'late-fonts.json'),
                     (json.dumps(entries, separators=(',', ':')) + '\n').encode())


if __name__ == '__main__':
    main()
