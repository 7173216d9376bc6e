#!/usr/bin/env python3
"""Draws every picture of the startgrid wizard, and the nitrokit icon beside the trainer window.

Every picture is drawn at 1x (its size at 96 DPI), 1.5x and 2x, so that the wizard stays sharp on
high-DPI screens: "bg1.jpg", "bg1_150.jpg", "bg1_200.jpg". The icons carry the sizes 1x to 2x of
their big and small images, the hand cursor comes as hand.cur, hand_150.cur and hand_200.cur. The
larger sizes are listed for the resource compiler in scaled_pictures.rc.

All artwork is procedural: gradients, shapes and text drawn with Pillow, so the
files can be regenerated at any time with

    /usr/bin/python3 startgrid/assets/art/make_art.py
    /usr/bin/python3 startgrid/assets/art/make_art.py --check   (exit status 1 when a file differs
                                                                 from a fresh run; prints its name)

Debian's python3 has Pillow (package python3-pil) and the Liberation fonts (fonts-liberation); another
python3 first on PATH may lack them. The output goes to this folder and nitrokit/window/. Random
numbers come from fixed seeds, so two runs produce the same files.

The drawing lives in the modules beside this script: drawing.py (gradients, light, glow, fonts), pages.py
(the page backgrounds and the title), controls.py (buttons, list parts, check boxes), cars.py (the car
designs and pictures), icons.py (icons and cursor as pictures); icon_files.py writes .ico and .cur files.
"""

import filecmp
import io
import os
import sys
import tempfile

# --check runs in the source tree: it leaves no compiled modules beside the pictures.
sys.dont_write_bytecode = True

NEEDS = ("make_art.py needs Pillow and the Liberation fonts: run it with Debian's /usr/bin/python3, with the "
         "packages python3-pil and fonts-liberation (scripts/setup-deps.sh installs them)")
try:
    from PIL import Image
except ImportError:
    sys.exit(NEEDS)

# The drawing modules beside this script, imported once Pillow is known to be there.
from cars import CARS, check_car_colours, make_car
from controls import button, check_picture, list_parts
from drawing import FONT_DIR, ORANGE, scaled
from icon_files import write_ico, write_image_cursor, write_pattern_cursor
from icons import HOTSPOT, flag_icon, hand_rows, nitro_icon, scaled_hand
from pages import make_bg1, make_bg2, make_bg3, make_bg4, make_bg5, make_title

ART_DIR = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(ART_DIR)))
ICON_DIR = os.path.join(ROOT, "nitrokit", "window")

# The drawn sizes: the factor by which every position, size, line width and blur of a picture grows.
SCALES = ((1, ""), (1.5, "_150"), (2, "_200"))


def save_jpeg(img, path, size, quality=90, max_bytes=None, min_quality=40):
    assert img.size == size, (path, img.size, size)
    img = img.convert("RGB")
    q = quality
    while True:
        buf = io.BytesIO()
        img.save(buf, "JPEG", quality=q, optimize=True, subsampling=0 if q >= 90 else 2)
        data = buf.getvalue()
        if max_bytes is None or len(data) <= max_bytes or q <= min_quality:
            break
        q -= 2
    with open(path, "wb") as f:
        f.write(data)
    check = Image.open(path)
    assert check.size == size and check.format == "JPEG", path
    return len(data)


def save_png(img, path, size):
    assert img.size == size, (path, img.size, size)
    img.save(path, "PNG", optimize=True)
    check = Image.open(path)
    assert check.size == size and check.format == "PNG", path


def drawn_size_name(filename, suffix):
    """"bg1.jpg" at 1.5x is "bg1_150.jpg"."""
    stem, ext = filename.rsplit(".", 1)
    return "%s%s.%s" % (stem, suffix, ext)


def resource_name(filename):
    """The RCDATA name startgrid.rc gives a picture file: "car01.jpg" is CAR1, "arrow_up.png" ARROWUP."""
    stem = filename.rsplit(".", 1)[0]
    if stem.startswith("car"):
        return "CAR%d" % int(stem[3:])
    return stem.replace("_", "").upper()


def write_resource_list(path, files):
    lines = ["// The wizard's pictures drawn at 1.5x and 2x, beside the 1x ones of startgrid.rc; written by",
             "// make_art.py in this folder. At run time the program takes the smallest drawn size at or above the need."]
    for name, filename in files:
        kind = "CURSOR" if filename.endswith(".cur") else "RCDATA"
        lines.append('%s %s "%s"' % (name, kind, filename))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def write_art(art_dir, icon_dir):
    """Draws the wizard's pictures, icon and cursors into art_dir, and nitrokit's icon into icon_dir."""
    os.makedirs(art_dir, exist_ok=True)
    os.makedirs(icon_dir, exist_ok=True)
    assert sorted(CARS) == list(range(1, 32))
    check_car_colours()
    sizes = {}
    scaled_files = []
    for z, suffix in SCALES:
        def jpeg(img, name, size, **kw):
            if "max_bytes" in kw:
                kw["max_bytes"] = int(kw["max_bytes"] * z * z)
            nbytes = save_jpeg(img, os.path.join(art_dir, drawn_size_name(name, suffix)), scaled(size, z), **kw)
            if suffix:
                scaled_files.append((resource_name(name) + suffix.upper(), drawn_size_name(name, suffix)))
            return nbytes

        def png(img, name, size):
            save_png(img, os.path.join(art_dir, drawn_size_name(name, suffix)), scaled(size, z))
            if suffix:
                scaled_files.append((resource_name(name) + suffix.upper(), drawn_size_name(name, suffix)))

        jpeg(make_title(z), "title.jpg", (400, 300), quality=90)
        jpeg(make_bg1(z), "bg1.jpg", (600, 450), quality=88)
        for i, fn in enumerate((make_bg2, make_bg3, make_bg4, make_bg5), start=2):
            jpeg(fn(z), "bg%d.jpg" % i, (600, 460), quality=88)
        png(button((232, 31), "Continue", ORANGE, True, z), "continue.png", (232, 31))
        png(button((231, 31), "Quit", (200, 60, 60), False, z), "quit.png", (231, 31))
        for n in range(1, 32):
            nbytes = jpeg(make_car(n, z), "car%02d.jpg" % n, (150, 80), quality=92, max_bytes=6000)
            if z == 1:
                sizes[n] = nbytes
        for name, im in list_parts(z).items():
            want = {"listbutton.png": (15, 24), "arrow_up.png": (11, 11), "arrow_down.png": (11, 11),
                    "track.png": (15, 52), "green.png": (15, 50), "marker.png": (15, 15), "tick.png": (16, 16)}[name]
            png(im, name, want)
        for k, size in ((1, (100, 55)), (2, (102, 55)), (3, (100, 55)), (4, (100, 55))):
            png(check_picture(k, size, z), "check%d.png" % k, size)
        if suffix:
            write_image_cursor(os.path.join(art_dir, drawn_size_name("hand.cur", suffix)), *scaled_hand(z))
            scaled_files.append(("HAND" + suffix, drawn_size_name("hand.cur", suffix)))
    # Icons: the big (32) and small (16) images at 1x, 1.5x and 2x, and larger ones for the shell.
    write_ico(os.path.join(art_dir, "startgrid.ico"), [flag_icon(s) for s in (16, 24, 32, 48, 64, 256)])
    write_ico(os.path.join(icon_dir, "nitrokit.ico"), [nitro_icon(s) for s in (16, 24, 32, 48, 64)])
    write_pattern_cursor(os.path.join(art_dir, "hand.cur"), hand_rows(), HOTSPOT)
    write_resource_list(os.path.join(art_dir, "scaled_pictures.rc"), scaled_files)
    for n, b in sizes.items():
        assert 3000 <= b <= 6000, ("car%02d.jpg" % n, b)


def check_committed(art_dir, icon_dir):
    """Draws everything into a temporary folder and compares it byte for byte with the files in place.
    Prints each file in place that differs, is missing, or lies in art_dir without being drawn (this
    script's modules aside); returns the exit status."""
    problems = []
    with tempfile.TemporaryDirectory() as fresh:
        folders = [(art_dir, os.path.join(fresh, "art")), (icon_dir, os.path.join(fresh, "icons"))]
        write_art(*(made for _, made in folders))
        for kept_dir, made_dir in folders:
            for name in sorted(os.listdir(made_dir)):
                kept = os.path.join(kept_dir, name)
                if not os.path.isfile(kept):
                    problems.append(f"{os.path.relpath(kept, ROOT)} is missing: make_art.py draws it")
                elif not filecmp.cmp(os.path.join(made_dir, name), kept, shallow=False):
                    problems.append(f"{os.path.relpath(kept, ROOT)} differs from a fresh run of make_art.py")
        drawn = set(os.listdir(folders[0][1]))
    for name in sorted(os.listdir(art_dir)):
        if name not in drawn and not name.endswith(".py") and name != "__pycache__":
            problems.append(f"{os.path.relpath(os.path.join(art_dir, name), ROOT)} is not drawn by make_art.py")
    for line in problems:
        print(line)
    return 1 if problems else 0


def main(argv):
    if argv not in ([], ["--check"]):
        sys.exit("usage: make_art.py [--check]")
    if not os.path.isdir(FONT_DIR):
        sys.exit(NEEDS)
    if argv:
        sys.exit(check_committed(ART_DIR, ICON_DIR))
    write_art(ART_DIR, ICON_DIR)


if __name__ == "__main__":
    main(sys.argv[1:])
