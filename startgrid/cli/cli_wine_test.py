#!/usr/bin/env python3
"""startgrid-cli.exe under Wine: profiles written into the Wine prefix, checked byte for byte."""
import os
import shutil

import harness
from expected_profile import differing_positions, car3_money5000_pack2, read
from harness import Wine, check

OUR_NAMES = ("sgw3", "sgwall", "sgwnone", "J\u00f6rg", "sgwfile")



def remove(path):
    if os.path.isdir(path):
        shutil.rmtree(path, ignore_errors=True)
    elif os.path.exists(path):
        os.remove(path)


class Session:
    def __init__(self, wine):
        self.wine = wine
        self.exe = harness.find_exe("startgrid-cli.exe")
        self.save = os.path.join(wine.local_appdata(), "NFS Underground 2")
        os.makedirs(self.save, exist_ok=True)
        for name in OUR_NAMES:
            remove(os.path.join(self.save, name))

    def run(self, *args):
        return self.wine.run(self.exe, *args)


def cases(session):
    def default_save_folder_car3_pack2_is_byte_exact():
        code, out, err = session.run("create", "--name", "sgw3", "--car", "3", "--money", "5000", "--pack", "2")
        check(code == 0, f"exit {code}: {err}")
        check("Profile written: C:\\users\\" in out and "\\AppData\\Local\\NFS Underground 2\\sgw3\\sgw3" in out, out)
        got = read(os.path.join(session.save, "sgw3", "sgw3"))
        check(len(got) == 54966, f"length {len(got)}")
        diffs = differing_positions(got, car3_money5000_pack2("sgw3"))
        check(not diffs, f"{len(diffs)} bytes differ, first at {diffs[:5]}")
        check(os.listdir(os.path.join(session.save, "sgw3")) == ["sgw3"], "temporary file left behind")

    def explicit_save_folder_all_packs():
        folder = os.path.join(session.wine.prefix, "drive_c", "sgcli saves")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        win_folder = session.wine.to_windows_path(folder) + "\\"
        code, _, err = session.run("create", "--save-folder", win_folder, "--name", "sgwnone", "--car", "12",
                                   "--money", "400")
        check(code == 0, err)
        code, _, err = session.run("create", "--save-folder", win_folder, "--name", "sgwall", "--car",
                                   "Hyundai Tiburon", "--money", "400", "--pack", "3", "--pack", "1", "--pack", "4",
                                   "--pack", "2")
        check(code == 0, err)
        plain = read(os.path.join(folder, "sgwnone", "sgwnone"))
        full = read(os.path.join(folder, "sgwall", "sgwall"))
        changed = [i for i in range(54966) if plain[i] != full[i] and not 53797 <= i < 53804]
        check(len(changed) == 2100 and all(full[i] == 255 for i in changed), f"{len(changed)} changed")
        code, out, _ = session.run("profiles", "--save-folder", win_folder)
        check(code == 0 and out.split() == ["sgwall", "sgwnone"], out)
        shutil.rmtree(folder)

    def refusals_write_nothing():
        os.makedirs(os.path.join(session.save, "sgw3"), exist_ok=True)
        before = read(os.path.join(session.save, "sgw3", "sgw3")) if os.path.exists(
            os.path.join(session.save, "sgw3", "sgw3")) else None
        for args, text in [
            (["--name", "SGW3", "--car", "1", "--money", "1"], "allredy exists!"),
            (["--name", "x1", "--car", "1", "--money", "1000001"],
             "Please type a valid value between 0 and 1000000!"),
            (["--name", "nul.txt", "--car", "1", "--money", "1"], "reserves the name"),
            (["--name", "a?b", "--car", "1", "--money", "1"], "may not hold"),
        ]:
            code, _, err = session.run("create", *args)
            check(code == 1 and text in err, f"{args}: {code} {err}")
        for name in ("x1", "nul.txt"):
            check(not os.path.exists(os.path.join(session.save, name)), f"{name} written")
        if before is not None:
            check(read(os.path.join(session.save, "sgw3", "sgw3")) == before, "existing profile changed")
        code, _, err = session.run("create", "--save-folder", "C:\\no such folder", "--name", "x", "--car", "1",
                                   "--money", "1")
        check(code == 1 and "does not exist" in err, err)

    def a_file_in_the_folders_place_is_reported_and_kept():
        path = os.path.join(session.save, "sgwfile")
        with open(path, "wb") as f:
            f.write(b"mine")
        code, _, err = session.run("create", "--name", "sgwfile", "--car", "1", "--money", "1")
        check(code == 1 and "The profile folder could not be created" in err and "sgwfile" in err, err)
        check(read(path) == b"mine", "the file was changed")
        os.remove(path)

    def name_in_the_ansi_code_page():
        code, _, err = session.run("create", "--name", "J\u00f6rg", "--car", "4", "--money", "0")
        check(code == 0, err)
        got = read(os.path.join(session.save, "J\u00f6rg", "J\u00f6rg"))
        check(got[53797:53804] == b"J\xf6rg\0\0\0", repr(got[53797:53804]))
        check(got[41322:41326] == b"\0\0\0\0", "money")

    def version_is_the_release_version():
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "VERSION")) as f:
            version = f.read().strip()
        code, out, err = session.run("--version")
        check(code == 0 and out == f"startgrid-cli {version}\n" and err == "", f"{code} {out!r} {err!r}")

    return [version_is_the_release_version, default_save_folder_car3_pack2_is_byte_exact, explicit_save_folder_all_packs, refusals_write_nothing,
            a_file_in_the_folders_place_is_reported_and_kept, name_in_the_ansi_code_page]


if __name__ == "__main__":
    with Wine() as wine:
        session = Session(wine)
        try:
            harness.main(cases(session))
        finally:
            for name in OUR_NAMES:
                remove(os.path.join(session.save, name))
