"""The startgrid wizard under Wine, driven as a player would: keys and clicks on the real windows."""
import os
import shutil
import subprocess
import time

import harness
from harness import check
import wizard as wz


def full_run(w, dpi=96, prefix=""):
    """Loader to farewell: refused names, Esc/No, a car from the list's buttons and track, refused and
    corrected money typed over the selected amount, two packs, Enter on a focused check box finishes;
    the file is byte-exact. Clicks land where the pages are laid out at `dpi`; screenshots are named
    with `prefix`."""
    def shot(name):
        return w.screenshot(prefix + name)

    def click(page, point):
        w.click(page, *wz.at(point, dpi))

    folder = wz.fresh_save_folder(w, profiles=["Abc", "Speedy", "\u00d6de"])
    proc = wz.start_wizard(w)
    wz.wait_loader(w)  # a cold Wine may take a few seconds to show it
    time.sleep(1.5)
    shot("01_loader")
    loader = w.xdotool("search", "--onlyvisible", "--class", "startgrid").split()
    check(len(loader) == 1, f"one loader window while loading: {loader}")
    w.key(int(loader[0]), "alt+F4")  # no close box: the loader cannot be closed while it works

    page = wz.wait_page(w)
    shot("02_frm01_name")

    # Empty name (blanks only): "Nothing to create".
    w.type_text(page, "   ")
    w.key(page, "Return")
    box = wz.wait_box(w, "Nothing to create")
    shot("03_frm01_empty_name")
    wz.answer_box(w, box)
    check(wz.pages(w) == [page], "the name page stays after the empty name")

    # The existing profile "Abc" typed in other letter case: refused, text box emptied.
    wz.clear_text(w, page)
    w.type_text(page, "aBC")
    w.key(page, "Return")
    box = wz.wait_box(w, "Existing profile")
    shot("04_frm01_existing_name")
    wz.answer_box(w, box)

    # Letters beyond ASCII compare in upper case too: "öDE" is the existing "Öde".
    w.type_text(page, "\u00f6DE")
    w.key(page, "Return")
    box = wz.wait_box(w, "Existing profile")
    shot("04b_frm01_existing_name_beyond_ascii")
    wz.answer_box(w, box)
    check(wz.pages(w) == [page], "the name page stays after the existing name")

    # A name that cannot name a folder: the engine's refusal, titled "Startgrid".
    w.type_text(page, "a:b")
    w.key(page, "Return")
    box = wz.wait_box(w, "Startgrid", page=page)
    shot("05_frm01_unsafe_name")
    wz.answer_box(w, box)
    check(wz.pages(w) == [page], "the name page stays after the unsafe name")
    wz.clear_text(w, page)

    # A folder that is not listed as a profile ("DVD " in its name) still takes the name: refused as the
    # writer would refuse it, so that the money page never ends on it.
    # The box asks for another name, and breaks the path only at its separators.
    os.makedirs(os.path.join(folder, "X DVD 1"))
    w.type_text(page, "x dvd 1")
    w.key(page, "Return")
    box = wz.wait_box(w, "Startgrid", page=page)
    shot("05b_frm01_unlisted_folder_in_the_way")
    said = wz.box_text(w)
    joined = wz.paths_in(said)
    check(joined == ["There is a file or folder already at", w.to_windows_path(folder) + "\\X DVD 1", "",
                     "It was left as it is. Please type another name for the new profile."] and
          len(said) > len(joined), f"the box says {said}")
    wz.answer_box(w, box)
    check(wz.pages(w) == [page], "the name page stays when something is in the way")

    # Esc asks the Quit question; No keeps the page.
    w.key(page, "Escape")
    box = wz.wait_box(w, "User abort")
    shot("06_frm01_quit_question")
    wz.answer_box(w, box, "n")
    check(wz.pages(w) == [page], "No keeps the name page")

    # The text box was emptied after the existing name: typing gives exactly the new name.
    w.type_text(page, " Drift1 ")
    w.key(page, "Return")
    page = wz.wait_page(w, old=page)
    check(wz.text_rows(w, page, shot("07_frm02_notices"), wz.LIGHT_YELLOW, 345, 418, dpi) == 3,
          "three light-yellow lines below the notices: the built-in stand-in data (two), and the save folder")
    time.sleep(1.0)
    check(wz.pages(w) == [page], "one Enter in the text box runs Continue once: the notice page stays")

    w.key(page, "Return")
    page = wz.wait_page(w, old=page)
    car_page = shot("08_frm03_car1")
    # The list has the focus: its dotted frame is one layout unit thick at any DPI (two pixels at 192).
    unit = dpi // 96
    edge = wz.device_rows(w, page, car_page, wz.LIST_X * unit, wz.LIST_Y * unit, 40 * unit, unit)
    for row in edge:
        dots = [row[i:i + 3] == b"\xff\xff\xff" for i in range(0, len(row), 3)]
        check(dots == [(i // unit) % 2 == 0 for i in range(len(dots))], f"the focus frame's top edge: {dots}")
    # The corners of the Quit and Continue pictures show the page behind them, not a black rectangle.
    for corner in ((18, 420), (349, 420)):
        pixel = wz.device_rows(w, page, car_page, *wz.at(corner, dpi), 1, 1)[0]
        check(pixel != b"\0\0\0", f"black behind the picture at {corner}")

    # Next twice (car 3), a press on the track below the marker (+5: car 8), previous (car 7).
    click(page, wz.NEXT_BUTTON)
    click(page, wz.NEXT_BUTTON)
    click(page, wz.TRACK_AT(40))
    click(page, wz.PREVIOUS_BUTTON)
    shot("09_frm03_car7")
    w.key(page, "Return")
    page = wz.wait_page(w, old=page)
    shot("10_frm04_money")

    w.key(page, "Escape")
    box = wz.wait_box(w, "User abort")
    wz.answer_box(w, box, "n")
    check(wz.pages(w) == [page], "No keeps the money page")

    # The proposed 400 is selected when the page opens: typing replaces it. Too much money: refused
    # (OK only, no icon, title "Startgrid"), nothing written, the page stays.
    w.type_text(page, "2000000")
    w.key(page, "Return")
    box = wz.wait_box(w, "Startgrid", page=page)
    shot("11_frm04_money_refused")
    wz.answer_box(w, box)
    check(wz.pages(w) == [page], "the money page stays after a refused amount")
    check(not os.path.exists(os.path.join(folder, "Drift1")), "nothing is written for a refused amount")

    # More than a number: refused as well ("1,000" would be read as 1), nothing written.
    w.type_text(page, "1,000")
    w.key(page, "Return")
    box = wz.wait_box(w, "Startgrid", page=page)
    shot("11b_frm04_money_with_a_comma_refused")
    check(wz.box_text(w) == ["Please type a valid value between 0 and 1000000!"], "the money box's text")
    wz.answer_box(w, box)
    check(wz.pages(w) == [page] and not os.path.exists(os.path.join(folder, "Drift1")),
          "the money page stays and nothing is written for 1,000")

    # The refused amount is selected again when the focus returns: typing replaces it.
    w.type_text(page, "5000")
    click(page, wz.CONTINUE)
    page = wz.wait_page(w, old=page)
    profile = os.path.join(folder, "Drift1", "Drift1")
    check(os.path.isfile(profile), "the profile file exists once the extras page shows")
    shot("12_frm05_extras")

    click(page, wz.CHECK_CENTRES[2])  # the focus moves on to Check1, first in the tab order
    w.key(page, "Tab", "space")  # Tab order Check1, Check4, ...: Space on Check4 applies pack 4
    time.sleep(0.5)
    click(page, wz.CHECK_CENTRES[4])  # applied once: the disabled box ignores the click
    shot("13_frm05_packs_2_4")
    # The focus is on a check box (Check3 follows Check4 in the tab order): Enter finishes the
    # wizard and does not press the box.
    w.key(page, "Return")
    box = wz.wait_box(w, "Good luck")
    shot("14_farewell")
    # The farewell, then where the profile went and what it holds.
    said = wz.paths_in(wz.box_text(w, "Good luck"))
    check(said == ["Have fun and a nice day (or night)!", "", "Your new profile:", w.to_windows_path(profile),
                   "Car 7 (Mazda MX5), money 5000"], f"the farewell says {said}")
    wz.answer_box(w, box)
    check(wz.wait_exit(proc, 10) is not None, "the program ends after the farewell message")

    data = open(profile, "rb").read()
    check(len(data) == wz.PROFILE_LENGTH, f"profile length {len(data)}")
    check(data[wz.MONEY_OFFSET:wz.MONEY_OFFSET + 4] == (5000).to_bytes(4, "little"), "money 5000")
    check(data[wz.NAME_OFFSET:wz.NAME_OFFSET + 7] == b"Drift1\0", "name field")
    check(all(data[p - 1] == 255 for p, _v in wz.pack_records(2)), "pack 2 applied")
    check(all(data[p - 1] == 255 for p, _v in wz.pack_records(4)), "pack 4 applied with Tab and Space")
    check(all(data[p - 1] == 0 for p, _v in wz.pack_records(3)), "pack 3 (the focused box) not applied")
    check(all(data[p - 1] == 0 for p, _v in wz.pack_records(1)), "pack 1 not applied")
    base = wz.read("base_profile.bin")
    changed = [p for p, v in wz.car_patch(7) if base[p - 1] != v]
    check(changed and all(data[p - 1] == v for p, v in wz.car_patch(7)), "car 7's patch is in the file")
    expected = wz.expected_profile(car=7, money=5000, name="Drift1", packs=(2, 4))
    diff = [i for i in range(len(expected)) if data[i] != expected[i]]
    check(not diff, f"{len(diff)} bytes differ from the expected profile, first at offset {diff[:5]}")


def test_full_run_writes_the_profile():
    with harness.Wine() as w:
        full_run(w)


def test_full_run_at_192_dpi_writes_the_same_profile():
    """The same run with the screen at 192 DPI: the pages are laid out twice as large, every click lands
    at the doubled place, and the profile is byte for byte the one written at 96 DPI."""
    with harness.Wine(prefix_name=harness.HIDPI_PREFIX, screen=harness.HIDPI_SCREEN, dpi=192) as w:
        full_run(w, dpi=192, prefix="192dpi_")


def test_quit_with_yes_ends_without_a_profile():
    with harness.Wine() as w:
        folder = wz.fresh_save_folder(w)
        proc, page = wz.start_and_name(w, "Quitter")
        w.key(page, "Escape")
        box = wz.wait_box(w, "User abort")
        wz.answer_box(w, box, "y")
        check(wz.wait_exit(proc, 10) is not None, "Yes ends the program")
        check(os.listdir(folder) == [], "leaving through Quit writes nothing")


def test_a_name_taken_meanwhile_leads_back_to_the_name_page_and_the_close_box_asks_nothing():
    """A profile made at the same place after the name page looked (by another run, say): the name page's
    message, the profile is untouched, and the wizard goes back to the name page with the name selected, so that
    typing gives another name; the list there names the new profile. The close box (Alt+F4) of the last page
    then ends the program without a question."""
    with harness.Wine() as w:
        folder = wz.fresh_save_folder(w)
        proc, page = wz.start_and_name(w, "Late1", enters=2)  # notices, car: the money page
        os.makedirs(os.path.join(folder, "Late1"))
        blocker = os.path.join(folder, "Late1", "Late1")
        with open(blocker, "wb") as f:
            f.write(b"keep me")
        w.key(page, "Return")
        box = wz.wait_box(w, "Existing profile", page=page)
        w.screenshot("16_frm04_file_in_the_way")
        wz.answer_box(w, box)
        page = wz.wait_page(w, old=page)
        w.screenshot("16b_frm01_back_for_another_name")
        check(open(blocker, "rb").read() == b"keep me", "the file in the way is not overwritten")
        w.type_text(page, "Late2")  # over the selected name
        w.key(page, "Return")
        for _ in range(3):  # notices, car 1, money 400
            page = wz.wait_page(w, old=page)
            w.key(page, "Return")
        page = wz.wait_page(w, old=page)
        check(open(os.path.join(folder, "Late2", "Late2"), "rb").read() == wz.expected_profile(1, 400, "Late2"),
              f"not the profile Late2: {os.listdir(folder)}")
        w.key(page, "alt+F4")
        check(wz.wait_exit(proc, 10) is not None, "the close box ends the program")
        check(w.windows("User abort") == [] and w.windows("Good luck") == [], "a question on the close box")


def test_packs_land_only_in_the_wizards_own_profile():
    """On the extras page a pack is refused, with a message and the box left usable, while the profile is marked
    read-only, while its folder is a link to where it now lies, and once another run's profile (a letter-case
    twin) has taken its place; nothing is written into any of them. Each pack lands once the profile is back."""
    with harness.Wine() as w:
        folder = wz.fresh_save_folder(w)
        proc, page = wz.start_and_name(w, "Pack1", enters=3)  # notices, car 1, money 400: the extras page
        own = os.path.join(folder, "Pack1")
        profile = os.path.join(own, "Pack1")
        moved = os.path.join(w.prefix, "drive_c", "sg moved profile")
        wz.remove_tree(moved)

        def refused(pack, shot, told=None):
            before = open(profile, "rb").read()
            w.click(page, *wz.CHECK_CENTRES[pack])
            box = wz.wait_box(w, "Startgrid", page=page)
            w.screenshot(shot)
            if told:  # the read-only mark: how to clear it on Linux, with the Linux path of the profile
                said = " ".join(wz.box_text(w))
                path = said[said.index(told) + len(told):].split("'")[0] if told in said else ""
                check(path and os.path.samefile(path, profile), f"the box says {said}")
            wz.answer_box(w, box)
            check(open(profile, "rb").read() == before, f"pack {pack} was written")

        def applied(pack):
            w.click(page, *wz.CHECK_CENTRES[pack])
            time.sleep(0.5)
            check([wid for wid in wz.pages(w) if wid != page] == [], f"a message for pack {pack}")
            check(all(open(profile, "rb").read()[p - 1] == 255 for p, _v in wz.pack_records(pack)), f"pack {pack}")

        os.chmod(profile, 0o444)
        refused(2, "23_frm05_pack_refused_read_only", "clear the mark (on Linux: chmod u+w '")
        check(os.stat(profile).st_mode & 0o777 == 0o444, "the read-only mark was lost")
        os.chmod(profile, 0o644)
        applied(2)

        os.rename(own, moved)
        os.symlink(moved, own)
        refused(3, "24_frm05_pack_refused_linked_folder")
        os.remove(own)
        os.rename(moved, own)
        applied(3)

        wz.remove_tree(own)
        code, _, err = w.run(harness.find_exe("startgrid-cli.exe"), "create", "--name", "PACK1", "--car", "2",
                             "--money", "999")
        check(code == 0, err)
        twin = os.path.join(folder, "PACK1", "PACK1")
        theirs = open(twin, "rb").read()
        w.click(page, *wz.CHECK_CENTRES[4])
        box = wz.wait_box(w, "Startgrid", page=page)
        w.screenshot("25_frm05_pack_refused_another_runs_profile")
        wz.answer_box(w, box)
        check(open(twin, "rb").read() == theirs, "the pack went into another run's profile")
        w.click(page, *wz.CONTINUE)
        wz.answer_box(w, wz.wait_box(w, "Good luck"))
        check(wz.wait_exit(proc, 10) is not None, "the program ends after the farewell message")


def test_the_page_paints_while_another_run_writes():
    """Another run keeps the save folder for four seconds: the money page waits for it with the hourglass, and
    meanwhile it answers the system and paints itself, so that Windows never marks it "Not Responding"; then the
    profile is written."""
    with harness.Wine() as w:
        folder = wz.fresh_save_folder(w)
        proc, page = wz.start_and_name(w, "Wait1", enters=2)  # notices, car 1: the money page
        holder = subprocess.Popen(harness.wine_command(harness.find_exe("win32_store_test.exe"), "--hold",
                                                       w.to_windows_path(folder), "4000"), env=w.env(), stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True)
        try:
            check(holder.stdout.readline().strip() == "held", "the other run did not take the lock")
            w.key(page, "Return")
            time.sleep(1.0)
            code, out, err = w.run(harness.find_exe("dpiprobe.exe"), "paints", "Startgrid")
            w.screenshot("26_frm04_waiting_for_another_run")
            check(code == 0 and out.strip() == "answers=1 paints=1", f"while waiting: {code} {out} {err}")
            check(not os.path.exists(os.path.join(folder, "Wait1")), "written while another run held the folder")
        finally:
            holder.wait(timeout=60)
        page = wz.wait_page(w, old=page)
        check(open(os.path.join(folder, "Wait1", "Wait1"), "rb").read() == wz.expected_profile(1, 400, "Wait1"),
              "the profile written after the wait")
        w.key(page, "Return")
        wz.answer_box(w, wz.wait_box(w, "Good luck"))
        check(wz.wait_exit(proc, 10) is not None, "the program ends after the farewell message")


def test_pack_on_a_vanished_profile_is_reported_and_can_be_retried():
    """The profile file is gone when a pack is clicked: the engine's message, and the box stays usable
    (not pressed, not disabled); once the file is back (the same file, moved back) the same box applies the
    pack."""
    with harness.Wine() as w:
        folder = wz.fresh_save_folder(w)
        proc, page = wz.start_and_name(w, "Gone1", enters=3)  # notices, car, money (400): the extras page
        profile = os.path.join(folder, "Gone1", "Gone1")
        aside = os.path.join(folder, "Gone1 aside")
        os.rename(profile, aside)
        w.click(page, *wz.CHECK_CENTRES[2])
        box = wz.wait_box(w, "Startgrid", page=page)
        w.screenshot("17_frm05_pack_failed")
        wz.answer_box(w, box)
        check(not os.path.exists(profile), "no file is created by a pack")
        os.rename(aside, profile)
        w.click(page, *wz.CHECK_CENTRES[2])
        time.sleep(0.5)
        check([wid for wid in wz.pages(w) if wid != page] == [], "no message on the retry")
        data = open(profile, "rb").read()
        check(all(data[p - 1] == 255 for p, _v in wz.pack_records(2)), "the retry applied pack 2")
        w.screenshot("18_frm05_pack_retried")
        w.click(page, *wz.CONTINUE)
        wz.answer_box(w, wz.wait_box(w, "Good luck"))
        check(wz.wait_exit(proc, 10) is not None, "the program ends after the farewell message")


def test_players_data_beside_the_program_is_used_or_refused():
    """startgrid-data beside startgrid.exe: a sound folder is used (the notice page says so, the profile
    carries the player's bytes); an unsound one is shown and the program ends, writing nothing."""
    with harness.Wine() as w:
        folder = wz.fresh_save_folder(w)
        program = os.path.join(w.prefix, "drive_c", "sgdata")
        wz.remove_tree(program)
        os.makedirs(program)
        exe = os.path.join(program, "startgrid.exe")
        shutil.copy(harness.find_exe("startgrid.exe"), exe)
        data = os.path.join(program, "startgrid-data")
        code, _, err = w.run(harness.find_exe("startgrid-cli.exe"), "data", "export", w.to_windows_path(data))
        check(code == 0, err)
        table_path = os.path.join(data, "car_table.txt")
        table = open(table_path).read()
        line = next(l for l in table[table.index("car 1 "):].splitlines() if l.startswith("22700 "))
        mine = (int(line.split()[1]) + 1) % 256
        with open(table_path, "w") as f:
            f.write(table.replace("\n" + line + "\n", f"\n22700 {mine}\n", 1))

        proc, page = wz.start_and_name(w, "Own1", exe=exe)
        check(wz.text_rows(w, page, w.screenshot("19_frm02_players_data"), wz.LIGHT_YELLOW, 345, 418) == 3,
              "three light-yellow lines below the notices: the player's data, the link to build on a profile, and the "
              "save folder")
        for _ in range(3):  # notices, car 1, money 400
            w.key(page, "Return")
            page = wz.wait_page(w, old=page)
        w.key(page, "Return")
        wz.answer_box(w, wz.wait_box(w, "Good luck"))
        check(wz.wait_exit(proc, 10) is not None, "the program ends after the farewell message")
        data_written = open(os.path.join(folder, "Own1", "Own1"), "rb").read()
        check(data_written[22700 - 1] == mine, "the player's byte is in the profile")

        with open(table_path, "w") as f:
            f.write(table.replace("\ncar 2 ", "\ncar 1 ", 1))
        proc = w.start(exe)
        box = wz.wait_box(w, "Startgrid", timeout=30)
        w.screenshot("20_players_data_refused")
        wz.answer_box(w, box)
        check(wz.wait_exit(proc, 10) is not None, "the program ends after the message")
        check(wz.pages(w) == [], "no page opened")
        written = sorted(set(os.listdir(folder)) - {"~startgrid.lock"})  # the writers' lock file stays
        check(written == ["Own1"], f"written: {written}")

        # Data learned from a profile the game wrote (Own1 stands in for it: car 1, its TOP slot changed
        # by the player's byte at 22700), with startgrid-cli.exe: the wizard uses it and says so.
        wz.remove_tree(data)
        own1 = os.path.join(folder, "Own1", "Own1")
        code, out, err = w.run(harness.find_exe("startgrid-cli.exe"), "data", "learn", w.to_windows_path(own1),
                               w.to_windows_path(data))
        check(code == 0 and out.startswith("Your game wrote car 1, Peugeout 106: new profiles made with --data") and
              "Your game wrote other parts than startgrid expected for the top" in out, f"{code} {out} {err}")
        proc, page = wz.start_and_name(w, "Lrn1", exe=exe)
        check(wz.text_rows(w, page, w.screenshot("20b_frm02_learned_data"), wz.LIGHT_YELLOW, 345, 418) == 3,
              "three light-yellow lines below the notices: the player's game's profile and its car, the link to learn "
              "again from another profile, and the save folder")
        w.key(page, "Return")
        page = wz.wait_page(w, old=page)
        w.key(page, "Right", "Right")  # car 3
        check(wz.write_and_finish(w, proc, page), "the program ends after the farewell message")
        made = open(os.path.join(folder, "Lrn1", "Lrn1"), "rb").read()
        check(made == wz.learned_profile(data_written, car=3, money=400, name="Lrn1", untrusted=range(22697, 22701)),
              "the profile is Own1's with car 3's known bytes and its car record from the names, but the TOP slot")
        wz.remove_tree(program)


def test_save_folder_only_under_steamuser_and_the_car_from_the_keyboard():
    """A Proton prefix: the save folder is only under steamuser, not under the user Wine runs as. The wizard
    writes there, and the notice page names that folder, as the player's own (Proton's user is the player's).
    The car is chosen with keys."""
    with harness.Wine() as w:
        own = wz.save_folder(w)
        wz.remove_tree(own)
        steam = os.path.join(w.prefix, "drive_c", "users", "steamuser")
        folder = os.path.join(steam, "AppData", "Local", wz.SAVE_FOLDER)
        wz.remove_tree(steam)
        os.makedirs(folder)
        try:
            proc, page = wz.start_and_name(w, "Proton1")
            shot = w.screenshot("21_frm02_another_users_save_folder")
            check(wz.text_rows(w, page, shot, wz.LIGHT_YELLOW, 345, 418) == 3,
                  "the two lines of the stand-in data and the line naming steamuser's folder")
            w.key(page, "Return")
            page = wz.wait_page(w, old=page)
            # 1, Down 2, Right 3, Page Down 8, End 31, Home 1, Page Down 6, Up 5, Left 4, Page Up 1, Down 2,
            # Page Down 7, Up 6
            w.key(page, "Down", "Right", "Next", "End", "Home", "Next", "Up", "Left", "Prior", "Down", "Next", "Up")
            w.screenshot("22_frm03_car6_from_the_keyboard")
            check(wz.write_and_finish(w, proc, page), "the program ends after the farewell message")
            profile = os.path.join(folder, "Proton1", "Proton1")
            check(os.path.isfile(profile), f"not written under steamuser: {os.listdir(folder)}")
            check(open(profile, "rb").read() == wz.expected_profile(car=6, money=400, name="Proton1"),
                  "the profile is not car 6's with 400")
            check(not os.path.exists(own), "nothing is written in the user's own folder")
        finally:
            wz.remove_tree(steam)
            os.makedirs(own, exist_ok=True)  # leave the prefix as the other tests expect it


def missing_save_folder_ends_after_the_message(w, prefix=""):
    """The box keeps its message and names the places looked at; the program ends after OK."""
    user = w.user_dir()
    candidates = [wz.save_folder(w), os.path.join(user, "AppData", "Roaming", wz.SAVE_FOLDER),
                  os.path.join(user, "Local Settings", "Application Data", wz.SAVE_FOLDER),
                  os.path.join(user, "Lokale Einstellungen", "Anwendungsdaten", wz.SAVE_FOLDER),
                  os.path.join(os.getcwd(), wz.SAVE_FOLDER)]
    for c in candidates:
        wz.remove_tree(c)
        check(not os.path.exists(c), f"candidate still there: {c}")
    proc = wz.start_wizard(w)
    box = wz.wait_box(w, "Local Settings", timeout=30)
    w.screenshot(prefix + "15_no_save_folder")
    said = wz.paths_in(wz.box_text(w, "Local Settings"))
    looked = [w.to_windows_path(c) for c in candidates[:4]]
    check(said[:4] == ["The directory with local settings for current windows user was not found. Please check "
                       "your installation!", "", "Looked for:", looked[0]] and set(looked) <= set(said[3:]),
          f"the box says {said}")
    check(said[-1] == "Start the game once, so that it makes its save folder, then start startgrid again, in the "
          "game's Wine prefix (WINEPREFIX).", f"the box says what to do: {said}")
    wz.answer_box(w, box)
    check(wz.wait_exit(proc, 10) is not None, "the program ends after OK")
    check(wz.pages(w) == [], "no page opened")
    os.makedirs(wz.save_folder(w))  # leave the prefix usable for the other tests


def test_missing_save_folder_ends_after_the_message():
    with harness.Wine() as w:
        missing_save_folder_ends_after_the_message(w)


def test_missing_save_folder_at_192_dpi():
    with harness.Wine(prefix_name=harness.HIDPI_PREFIX, screen=harness.HIDPI_SCREEN, dpi=192) as w:
        missing_save_folder_ends_after_the_message(w, "192dpi_")


if __name__ == "__main__":
    harness.main([test_full_run_writes_the_profile, test_full_run_at_192_dpi_writes_the_same_profile,
                  test_quit_with_yes_ends_without_a_profile,
                  test_a_name_taken_meanwhile_leads_back_to_the_name_page_and_the_close_box_asks_nothing,
                  test_packs_land_only_in_the_wizards_own_profile, test_the_page_paints_while_another_run_writes,
                  test_pack_on_a_vanished_profile_is_reported_and_can_be_retried,
                  test_players_data_beside_the_program_is_used_or_refused,
                  test_save_folder_only_under_steamuser_and_the_car_from_the_keyboard,
                  test_missing_save_folder_ends_after_the_message, test_missing_save_folder_at_192_dpi])
