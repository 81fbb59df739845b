#!/usr/bin/python3
"""Cuts the embedded faces down to the characters the views can show.

    subset_fonts.py UNICODES OUT_DIR SRC...      (UNICODES: "U+0020-007E,U+00B7,...")

Each SRC becomes OUT_DIR/<its name>, holding the glyphs those characters reach
(their accents, ligatures and alternates included), with every layout feature,
the hinting, the metrics and the name table (copyright and licence) as they
were. A glyph draws and measures as in the full face; a character outside the
set falls back to the system's fonts, as any the full face lacks did. Run at
configure time; a face whose output is newer than its source and was cut with
the same set and fontTools is left alone.
"""
import hashlib
import os
import sys

from fontTools import subset, version

OPTIONS = ["--layout-features=*", "--name-IDs=*", "--name-languages=*", "--name-legacy", "--notdef-outline",
           "--glyph-names", "--legacy-kern", "--no-prune-unicode-ranges"]


def main():
    unicodes, out_dir, sources = sys.argv[1], sys.argv[2], sys.argv[3:]
    stamp_text = f"fontTools {version}\n{unicodes}\n{' '.join(OPTIONS)}\n"
    stamp = os.path.join(out_dir, "subset-" + hashlib.sha1(unicodes.encode()).hexdigest()[:12] + ".stamp")
    same = os.path.exists(stamp) and open(stamp).read() == stamp_text
    os.makedirs(out_dir, exist_ok=True)
    for src in sources:
        out = os.path.join(out_dir, os.path.basename(src))
        if same and os.path.exists(out) and os.path.getmtime(out) >= os.path.getmtime(src):
            continue
        args = [src, f"--unicodes={unicodes}", f"--output-file={out}.tmp"] + OPTIONS
        subset.main(args)
        os.replace(out + ".tmp", out)
    with open(stamp, "w") as f:
        f.write(stamp_text)


if __name__ == "__main__":
    main()
