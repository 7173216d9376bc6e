#!/usr/bin/env python3
"""What players download, run under the 32-bit Wine: the programs of the release's i686 zip, as the zip holds
them. startgrid-cli.exe tells the release's version, makes a profile that is byte for byte the expected one
and reads it back with show; the wizard shows its loader and then its first page, and the trainer its window.

    wine32.sh run release_zip_wine.py ZIP                a zip of scripts/release.sh (dist/...-i686.zip)
    wine32.sh run release_zip_wine.py --build WIN32_DIR  a zip made here from a build, as the release makes it

The zip is unpacked into WINE_WORK_DIR (default build/release-check), which the chroot must see (WINE32_BIND);
the Wine prefix, screenshots included, lies there too.
"""
import json
import os
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path[:0] = [HERE, os.path.join(ROOT, "startgrid", "cli"), os.path.join(ROOT, "startgrid", "pages", "tests"),
                os.path.join(ROOT, "scripts")]
os.environ.setdefault("WINE_ARCH", "i686")
os.environ.setdefault("WINE_WORK_DIR", os.path.join(ROOT, "build", "release-check"))
WORK = os.path.abspath(os.environ["WINE_WORK_DIR"])
UNPACKED = os.path.join(WORK, "unpacked")
os.environ["WIN32_BUILD_DIR"] = UNPACKED  # the harness finds the programs where the zip was unpacked

import harness  # noqa: E402
import release_package  # noqa: E402
import wizard as wz  # noqa: E402
from expected_profile import car3_money5000_pack2, read  # noqa: E402
from harness import check  # noqa: E402

PROGRAMS = ("startgrid.exe", "startgrid-cli.exe", "nitrokit.exe")
with open(os.path.join(ROOT, "VERSION")) as f:
    VERSION = f.read().strip()


def zip_from_build(build):
    """A zip of the build's three programs as scripts/release.sh makes one: stripped (no time in the PE
    header), in the folder startgrid-nitrokit-VERSION-i686."""
    members = []  # (name, bytes)
    with tempfile.TemporaryDirectory(dir=WORK) as stage:
        for name in PROGRAMS:
            source = next(os.path.join(top, name) for top, _dirs, files in os.walk(build) if name in files)
            subprocess.run(["i686-w64-mingw32-strip", "-o", os.path.join(stage, name), source], check=True,
                           env=dict(os.environ, SOURCE_DATE_EPOCH="0"))
            with open(os.path.join(stage, name), "rb") as f:
                members.append((name, f.read()))
    path = os.path.join(WORK, f"startgrid-nitrokit-{VERSION}-i686.zip")
    release_package.write_zip(path, f"startgrid-nitrokit-{VERSION}-i686", members, 0)
    return path


def unpack(path):
    """Unpacks the zip; checks that it holds the three programs in the release's folder."""
    wz.remove_tree(UNPACKED)
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
        folder = f"startgrid-nitrokit-{VERSION}-i686/"
        missing = [name for name in PROGRAMS if folder + name not in names]
        check(not missing, f"{path} lacks {missing}: {names}")
        z.extractall(UNPACKED)


def cases(w):
    def the_command_line_tells_the_release_version():
        code, out, err = w.run(harness.find_exe("startgrid-cli.exe"), "--version")
        check(code == 0 and out == f"startgrid-cli {VERSION}\n", f"{code} {out!r} {err!r}")

    def a_profile_made_and_read_back():
        folder = os.path.join(w.prefix, "drive_c", "release saves")
        wz.remove_tree(folder)
        os.makedirs(folder)
        saves = w.to_windows_path(folder)
        cli = harness.find_exe("startgrid-cli.exe")
        code, _, err = w.run(cli, "create", "--save-folder", saves, "--name", "rel3", "--car", "3", "--money", "5000",
                             "--pack", "2")
        check(code == 0, f"{code} {err}")
        check(read(os.path.join(folder, "rel3", "rel3")) == car3_money5000_pack2("rel3"), "not the expected profile")
        code, out, err = w.run(cli, "show", saves + "\\rel3\\rel3", "--json")
        shown = json.loads(out) if code == 0 else {}
        check({k: shown.get(k) for k in ("name", "money", "car", "packs")} == {
            "name": "rel3", "money": 5000, "car": 3,
            "packs": {"1": "not applied", "2": "applied", "3": "not applied", "4": "not applied"}}, out + err)

    def the_wizard_shows_its_loader_and_its_first_page():
        wz.fresh_save_folder(w)
        proc = wz.start_wizard(w)
        wz.wait_loader(w, timeout=60)
        page = wz.wait_page(w)
        w.screenshot("release_i686_frm01_name")
        check(w.geometry(page)[2:] == (600, 460), f"the name page is {w.geometry(page)[2:]}")
        w.key(page, "alt+F4")
        check(wz.wait_exit(proc, 10) is not None, "the wizard ends on its close box")

    def the_trainer_shows_its_window():
        proc = w.start(harness.find_exe("nitrokit.exe"))
        window = w.wait_window("Nitrokit", timeout=60)
        w.screenshot("release_i686_nitrokit")
        check(w.geometry(window)[2:] == (285, 245), f"the trainer's window is {w.geometry(window)[2:]}")
        proc.kill()

    return [the_command_line_tells_the_release_version, a_profile_made_and_read_back,
            the_wizard_shows_its_loader_and_its_first_page, the_trainer_shows_its_window]


def main(args):
    os.makedirs(WORK, exist_ok=True)
    if len(args) == 2 and args[0] == "--build":
        path = zip_from_build(args[1])
    elif len(args) == 1 and not args[0].startswith("-"):
        path = args[0]
    else:
        sys.exit(__doc__)
    print(f"     the programs of {path}", flush=True)
    unpack(path)
    with harness.Wine() as w:
        harness.main(cases(w))


if __name__ == "__main__":
    main(sys.argv[1:])
