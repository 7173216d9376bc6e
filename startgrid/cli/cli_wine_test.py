#!/usr/bin/env python3
"""startgrid-cli.exe under Wine: profiles written into the Wine prefix, checked byte for byte."""
import json
import os
import shlex
import shutil
import subprocess

import harness
from expected_profile import differing_positions, car3_money5000_pack2, read
from harness import Wine, check
from private_mounts import keep_mounts_private

OUR_NAMES = ("sgw3", "sgwall", "sgwnone", "J\u00f6rg", "sgwfile", "\u00d6de", "\u00d6df", "\u0178s", "sgwleft",
             "~startgrid-0.tmp", "~startgrid-1.tmp", "~startgrid-2.tmp", "~startgrid-x.tmp")



LOCK = "~startgrid.lock"  # the writers' lock file: made once in a save folder, empty, and kept


def listing(folder):
    return sorted(e for e in os.listdir(folder) if e != LOCK)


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
        # The messages carry no message-box titles: the program's name, then the message.
        refused_money = ": give an amount from 0 to 1000000 in digits, such as 1000 (blanks between them are fine).\n"
        for args, text in [
            (["--name", "SGW3", "--car", "1", "--money", "1"],
             "\nstartgrid-cli: --name SGW3: a profile of that name exists already (sgw3). Choose another name.\n"),
            (["--name", "x1", "--car", "1", "--money", "1000001"], "startgrid-cli: --money 1000001" + refused_money),
            (["--name", "x1", "--car", "1", "--money", "1,000"], "startgrid-cli: --money \"1,000\"" + refused_money),
            (["--name", "x1", "--car", "1", "--money", "abc"], "startgrid-cli: --money abc" + refused_money),
            (["--name", "nul.txt", "--car", "1", "--money", "1"],
             "\nstartgrid-cli: --name nul.txt: Windows reserves the name"),
            (["--name", "a?b", "--car", "1", "--money", "1"], "\nstartgrid-cli: --name \"a?b\": a profile name may not hold"),
        ]:
            code, _, err = session.run("create", *args)
            check(code == 1 and text in err, f"{args}: {code} {err}")
        code, out, err = session.run("create", "--name", "x1")
        check(code == 2 and out == "" and err == "startgrid-cli: create needs --car N|NAME; see 'startgrid-cli --help'\n",
              f"a usage error is one line: {code} {err!r}")
        for name in ("x1", "nul.txt"):
            check(not os.path.exists(os.path.join(session.save, name)), f"{name} written")
        if before is not None:
            check(read(os.path.join(session.save, "sgw3", "sgw3")) == before, "existing profile changed")
        code, _, err = session.run("create", "--save-folder", "C:\\no such folder", "--name", "x", "--car", "1",
                                   "--money", "1")
        check(code == 1 and "--save-folder \"C:\\no such folder\": there is no such folder." in err, err)

    def a_file_in_the_folders_place_is_reported_and_kept():
        path = os.path.join(session.save, "sgwfile")
        with open(path, "wb") as f:
            f.write(b"mine")
        code, _, err = session.run("create", "--name", "sgwfile", "--car", "1", "--money", "1")
        check(code == 1 and "--name sgwfile: there is a file or folder already at" in err, err)
        check(read(path) == b"mine", "the file was changed")
        os.remove(path)

    def name_in_the_ansi_code_page():
        code, _, err = session.run("create", "--name", "J\u00f6rg", "--car", "4", "--money", "0")
        check(code == 0, err)
        got = read(os.path.join(session.save, "J\u00f6rg", "J\u00f6rg"))
        check(got[53797:53804] == b"J\xf6rg\0\0\0", repr(got[53797:53804]))
        check(got[41322:41326] == b"\0\0\0\0", "money")

    def names_are_compared_in_upper_case_as_windows_does():
        os.makedirs(os.path.join(session.save, "\u00d6de"))  # Öde
        os.makedirs(os.path.join(session.save, "\u0178s"))  # Ÿs
        with open(os.path.join(session.save, "\u00d6df"), "wb") as f:
            f.write(b"mine")
        before = sorted(os.listdir(session.save))
        for typed, stored in (("\u00f6DE", "\u00d6de"), ("\u00ffS", "\u0178s")):
            code, _, err = session.run("create", "--name", typed, "--car", "1", "--money", "1")
            check(code == 1 and f"--name {typed}: a profile of that name exists already ({stored})" in err,
                  f"{typed}: {code} {err}")
        # A file in the way, named in other letter case: Windows finds it; nothing goes into it or beside it.
        code, _, err = session.run("create", "--name", "\u00f6DF", "--car", "1", "--money", "1")
        check(code == 1 and "there is a file or folder already at" in err, err)
        check(read(os.path.join(session.save, "\u00d6df")) == b"mine", "the file was changed")
        for device in ("CONIN$", "conout$", "COM\u00b9", "lpt\u00b2", "LPT0"):
            code, _, err = session.run("create", "--name", device, "--car", "1", "--money", "1")
            check(code == 1 and "reserves the name" in err, f"{device}: {err}")
        check(sorted(os.listdir(session.save)) == before, f"written: {os.listdir(session.save)}")

    def leftovers_of_interrupted_runs_are_cleared_and_nothing_else():
        save = session.save
        with open(os.path.join(save, "~startgrid-0.tmp"), "wb") as f:
            f.write(b"half")
        os.makedirs(os.path.join(save, "~startgrid-1.tmp"))
        with open(os.path.join(save, "~startgrid-1.tmp", "sgwleft"), "wb") as f:
            f.write(b"half")
        os.makedirs(os.path.join(save, "~startgrid-2.tmp", "inner"))
        with open(os.path.join(save, "~startgrid-x.tmp"), "wb") as f:
            f.write(b"keep")
        code, _, err = session.run("create", "--name", "sgwleft", "--car", "1", "--money", "1", "--pack", "2")
        check(code == 0, err)
        names = set(os.listdir(save))
        check("~startgrid-0.tmp" not in names and "~startgrid-1.tmp" not in names, f"not cleared: {names}")
        check({"~startgrid-2.tmp", "~startgrid-x.tmp", "sgwleft"} <= names, f"cleared too much: {names}")
        check(os.listdir(os.path.join(save, "sgwleft")) == ["sgwleft"], "a temporary file is left in the profile")

    def a_full_disk_leaves_nothing_and_a_pack_lands_whole_or_not_at_all():
        if os.geteuid() != 0:
            harness.skip_case("no tmpfs without root (the file-size limit of the native test covers the write failure)")
        folder = os.path.join(session.wine.prefix, "drive_c", "sgcli full")
        os.makedirs(folder, exist_ok=True)
        win_folder = session.wine.to_windows_path(folder)
        try:
            # 40 KB: no profile fits. Reported twice alike: nothing is left to block the name.
            if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=40k", "tmpfs", folder],
                              capture_output=True).returncode:
                harness.skip_case("this machine does not let us mount a tmpfs")
            for _ in range(2):
                code, _, err = session.run("create", "--save-folder", win_folder, "--name", "sgwfull", "--car", "1",
                                           "--money", "1")
                # ERROR_DISK_FULL: "Disk full." in Wine's words, "There is not enough space on the disk." in Windows'.
                check(code == 1 and "The profile could not be written" in err and
                      ("Disk full." in err or "not enough space" in err), err)
                check(listing(folder) == [], f"left behind: {listing(folder)}")
            # The same with a pack: the profile and its pack are written once, whole, or not at all.
            code, out, err = session.run("create", "--save-folder", win_folder, "--name", "sgwfull", "--car", "1",
                                         "--money", "1", "--pack", "1")
            check(code == 1 and "Profile written" not in out and "The profile could not be written" in err,
                  f"40 KB with a pack: {code} {out} {err}")
            check(listing(folder) == [], f"left behind: {listing(folder)}")
            subprocess.run(["umount", folder], check=True)
            # 100 KB: the profile fits, and it is written once with its pack.
            subprocess.run(["mount", "-t", "tmpfs", "-o", "size=100k", "tmpfs", folder], check=True)
            code, out, err = session.run("create", "--save-folder", win_folder, "--name", "sgwfull", "--car", "1",
                                         "--money", "1", "--pack", "1")
            check(code == 0 and "Profile written" in out and "Unlock pack 1 (BODY PARTS) applied" in out,
                  f"100 KB with a pack: {code} {out} {err}")
            code, shown, err = session.run("show", win_folder + "\\sgwfull\\sgwfull")
            check(code == 0 and "Pack 1 (BODY PARTS): applied" in shown, f"{shown} {err}")
            check(listing(folder) == ["sgwfull"], f"left behind: {listing(folder)}")
        finally:
            subprocess.run(["umount", folder], capture_output=True)
            shutil.rmtree(folder, ignore_errors=True)

    def players_data_and_reading_profiles_back():
        folder = os.path.join(session.wine.prefix, "drive_c", "sgcli data")
        shutil.rmtree(folder, ignore_errors=True)
        data = session.wine.to_windows_path(os.path.join(folder, "mine"))
        code, out, err = session.run("data", "export", data)
        check(code == 0 and f"Written: {data}\\car_table.txt" in out, f"{code} {out} {err}")
        code, out, err = session.run("data", "check", data)
        check(code == 0 and "keeps every rule" in out, f"{code} {out} {err}")
        saves = session.wine.to_windows_path(folder)
        code, out, err = session.run("create", "--save-folder", saves, "--name", "sgwdata", "--car", "3", "--money",
                                     "5000", "--pack", "2", "--data", data)
        check(code == 0, err)
        got = read(os.path.join(folder, "sgwdata", "sgwdata"))
        check(not differing_positions(got, car3_money5000_pack2("sgwdata")), "the exported data makes the same profile")
        code, out, err = session.run("show", saves + "\\sgwdata\\sgwdata", "--json")
        shown = json.loads(out) if code == 0 else {}
        check({k: shown.get(k) for k in ("name", "money", "car", "car_name", "car_type", "packs")} == {
            "name": "sgwdata", "money": 5000, "car": 3, "car_name": "Peugeout 206", "car_type": "0x72B2E513",
            "packs": {"1": "not applied", "2": "applied", "3": "not applied", "4": "not applied"}}, out + err)
        check(shown["parts"][2]["name"] == "PEUGOT_KIT00_FRONT_BUMPER", shown["parts"][2])  # hash("PEUGOT") above
        with open(os.path.join(folder, "mine", "base_profile.bin"), "ab") as f:
            f.write(b"\0")
        code, out, err = session.run("data", "check", data)
        check(code == 1 and "base_profile.bin is longer than 54966 bytes" in err, err)
        shutil.rmtree(folder)

    def data_learned_from_a_profile_makes_that_profile_again():
        """data learn on a new career's profile (one startgrid-cli.exe wrote stands in for the game's) makes a
        folder that data check finds sound, and create with it makes that very profile again for the same car,
        money and name; a file that is no profile is refused and no folder is made."""
        folder = os.path.join(session.wine.prefix, "drive_c", "sgcli learn")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(os.path.join(folder, "again"))
        saves = session.wine.to_windows_path(folder)
        create = ["create", "--name", "sgwlrn", "--car", "5", "--money", "1234"]
        code, _, err = session.run(*create, "--save-folder", saves)
        check(code == 0, err)
        learned = saves + "\\learned"
        code, out, err = session.run("data", "learn", saves + "\\sgwlrn\\sgwlrn", learned)
        check(code == 0 and sorted(os.listdir(os.path.join(folder, "learned"))) == ["base_profile.bin", "car_table.txt"],
              f"{code} {out} {err}")
        code, out, err = session.run("data", "check", learned)
        check(code == 0, f"{code} {out} {err}")
        code, _, err = session.run(*create, "--save-folder", saves + "\\again", "--data", learned)
        check(code == 0, err)
        check(read(os.path.join(folder, "again", "sgwlrn", "sgwlrn")) == read(os.path.join(folder, "sgwlrn", "sgwlrn")),
              "the profile made from the learned data differs from the one it was learned from")
        with open(os.path.join(folder, "short"), "wb") as f:
            f.write(bytes(100))
        code, _, err = session.run("data", "learn", saves + "\\short", saves + "\\refused")
        check(code == 1 and err and not os.path.exists(os.path.join(folder, "refused")), f"{code} {err}")
        shutil.rmtree(folder)

    def a_file_that_is_no_file_is_named_for_what_it_is():
        """show names what is at the place: a FIFO, a link to a device, a link in a loop, a folder; missing only
        when nothing is there."""
        folder = os.path.join(session.wine.prefix, "drive_c", "sgcli kinds")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(os.path.join(folder, "dir"))
        os.mkfifo(os.path.join(folder, "fifo"))
        os.symlink("/dev/zero", os.path.join(folder, "zero"))
        os.symlink("loop", os.path.join(folder, "loop"))
        windows = session.wine.to_windows_path(folder)
        link = "is a file-system link (a symbolic link or a junction), which startgrid never follows"
        for name, told in (("fifo", "fifo is a FIFO, not a file: use the profile your game wrote"),
                           ("zero", "zero " + (link if harness.LINK_TO_DEVICE == "link" else "is a device, not a file")),
                           ("loop", "loop " + link), ("dir", "dir is a folder, not a profile:"),
                           ("none", "There is no file none there")):
            code, out, err = session.run("show", windows + "\\" + name)
            check(code == 1 and err.startswith(f"startgrid-cli: {told}") and f"\n{windows}\\{name}\n" in err and
                  out == "", f"{name}: {code} {err}")
        shutil.rmtree(folder)

    def learning_names_what_is_in_the_way_and_clears_what_killed_runs_left():
        """data learn under Windows' rules: a device's name in any folder is the device, a file or a folder in the
        new folder's place is named and kept, and a temporary folder a killed learn left beside is cleared."""
        folder = os.path.join(session.wine.prefix, "drive_c", "sgcli learn names")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(os.path.join(folder, "taken"))
        windows = session.wine.to_windows_path(folder)
        code, _, err = session.run("create", "--save-folder", windows, "--name", "game", "--car", "12", "--money", "1")
        check(code == 0, err)
        game = windows + "\\game\\game"
        left = os.path.join(folder, "~startgrid-00000000000000ab.tmp")
        os.makedirs(left)
        with open(os.path.join(left, "base_profile.bin"), "wb") as f:
            f.write(b"\0" * 100)
        for args, told in ((("data", "learn", "NUL", windows + "\\d"), "NUL is a device, not a file: use the profile"),
                           (("show", windows + "\\com1"), "com1 is a device, not a file: use the profile"),
                           (("data", "learn", game, windows + "\\nul.txt"), "nul.txt is a device: choose another name"),
                           (("data", "learn", game, windows + "\\taken"), "taken exists already: give --replace as well"),
                           (("data", "learn", game, game), "game is a file: choose another name"),
                           (("data", "check", game), "game is a file, not a folder"),
                           (("data", "check", "NUL"), "NUL is a device, not a folder")):
            code, out, err = session.run(*args)
            check(code == 1 and told in err and out == "", f"{args}: {code} {out} {err}")
        code, out, err = session.run("data", "learn", game, windows + "\\learned")
        # The path to type stands quoted for the Linux terminal Wine runs in, and pastes there as it stands.
        quoted = "'" + windows + "\\learned'"
        check(code == 0 and out.startswith(f"Your game wrote car 12, Hyundai Tiburon: new profiles made with --data "
                                           f"{quoted} are built on it.") and
              f"Written: {windows}\\learned\\car_table.txt" in out, f"{code} {out} {err}")
        pasted = " ".join(shlex.quote(word) for word in harness.wine_command(session.exe, "data", "check"))
        r = subprocess.run(["bash", "-c", f"{pasted} {quoted}"], env=session.wine.env(), capture_output=True,
                           text=True, timeout=120)
        check(r.returncode == 0 and "holds car 12 (Hyundai Tiburon), as a game wrote it" in r.stdout,
              f"pasted: {r.returncode} {r.stdout} {r.stderr}")
        check(sorted(os.listdir(folder)) == ["game", "learned", "taken", "~startgrid.lock"], os.listdir(folder))
        code, out, err = session.run("data", "check", windows + "\\learned")
        check(code == 0 and "holds car 12 (Hyundai Tiburon), as a game wrote it" in out, f"{code} {out} {err}")
        shutil.rmtree(folder)

    def another_wine_users_save_folder_when_the_user_has_none():
        """A Proton prefix: the save folder is only under steamuser. startgrid-cli.exe writes there and says so,
        as the player's own: Proton's user is the player's, whatever the login."""
        parked = session.save + ".parked"
        steam = os.path.join(session.wine.prefix, "drive_c", "users", "steamuser")
        folder = os.path.join(steam, "AppData", "Roaming", "NFS Underground 2")
        shutil.rmtree(steam, ignore_errors=True)
        os.makedirs(folder)
        os.rename(session.save, parked)
        try:
            code, out, err = session.run("create", "--name", "sgwstm", "--car", "2", "--money", "7")
            check(code == 0 and "save folder C:\\users\\steamuser\\AppData\\Roaming\\NFS Underground 2\n" in err
                  and "another user" not in err, f"{code} {err}")
            check(os.listdir(os.path.join(folder, "sgwstm")) == ["sgwstm"], out)
        finally:
            os.rename(parked, session.save)
            shutil.rmtree(steam, ignore_errors=True)

    def no_profiles_are_told_and_standard_error_comes_first():
        folder = os.path.join(session.wine.prefix, "drive_c", "sgcli empty")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        win_folder = session.wine.to_windows_path(folder)
        code, out, err = session.run("profiles", "--save-folder", win_folder)
        check(code == 0 and out == "" and err == f"startgrid-cli: No existing profiles in {win_folder}\n",
              f"{code} {out!r} {err!r}")
        # Both streams into one pipe, as a terminal or 2>&1 shows them.
        r = subprocess.run(harness.wine_command(session.exe, "create", "--save-folder", win_folder, "--name",
                                               "sgwboth", "--car", "1", "--money", "1"), env=session.wine.env(), stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True, timeout=120)
        lines = r.stdout.replace("\r\n", "\n").splitlines()
        check(r.returncode == 0 and len(lines) == 3 and lines[0].startswith("startgrid-cli: The new profile is made")
              and lines[1].startswith("Profile written: "), f"{r.returncode} {lines}")
        shutil.rmtree(folder)

    def a_linux_save_folder_is_printed_with_one_separator():
        folder = os.path.join(session.wine.prefix, "drive_c", "sgcli slash")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        code, out, err = session.run("create", "--save-folder", folder + "/", "--name", "sgwsl", "--car", "1",
                                     "--money", "1")
        written = next((line for line in out.splitlines() if line.startswith("Profile written: ")), "")
        check(code == 0 and written.endswith("\\sgcli slash\\sgwsl\\sgwsl") and "/" not in written,
              f"{code} {out} {err}")
        shutil.rmtree(folder)

    def version_is_the_release_version():
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "VERSION")) as f:
            version = f.read().strip()
        code, out, err = session.run("--version")
        check(code == 0 and out == f"startgrid-cli {version}\n" and err == "", f"{code} {out!r} {err!r}")

    return [version_is_the_release_version, default_save_folder_car3_pack2_is_byte_exact, explicit_save_folder_all_packs, refusals_write_nothing,
            a_file_in_the_folders_place_is_reported_and_kept, name_in_the_ansi_code_page,
            names_are_compared_in_upper_case_as_windows_does, leftovers_of_interrupted_runs_are_cleared_and_nothing_else,
            a_full_disk_leaves_nothing_and_a_pack_lands_whole_or_not_at_all, players_data_and_reading_profiles_back,
            data_learned_from_a_profile_makes_that_profile_again,
            another_wine_users_save_folder_when_the_user_has_none, no_profiles_are_told_and_standard_error_comes_first,
            a_linux_save_folder_is_printed_with_one_separator, a_file_that_is_no_file_is_named_for_what_it_is,
            learning_names_what_is_in_the_way_and_clears_what_killed_runs_left]


if __name__ == "__main__":
    keep_mounts_private()  # the full disk's tmpfs
    with Wine() as wine:
        session = Session(wine)
        try:
            harness.main(cases(session))
        finally:
            for name in OUR_NAMES:
                remove(os.path.join(session.save, name))
