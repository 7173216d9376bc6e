#!/usr/bin/env python3
"""The notices page's light-yellow lines at 96, 144 and 192 DPI under Wine, measured in screenshots: they stand
below the notices' panel and clear of the orange line above the buttons and its glow, for the shortest case
(the built-in data and its link to build on a profile, the player's own save folder), the longest (data
learned from the game's profile of the car with the longest name, the link to build on another profile, and
another login's save folder with a long user name, which takes a smaller font), and the built-in data with its
link together with another login's save folder. Each time the page's one link says what it does with the data
in use."""
import os
import shutil

import harness
from harness import check

import wizard as wz

PANEL_BORDER = 350  # the notices' panel's lower edge, in layout rows
SEPARATOR = 412  # the orange line above the buttons, in layout rows
GLOW = 3  # layout rows of its glow on either side
LONG_USER = "alexandra-marie"
LONGEST_NAMED_CAR = 29  # "Mitsubishi EVO VIII": the longest name in the catalogue
LINK_TO_BUILD = "Build on a profile your game wrote\u2026"
LINK_TO_LEARN_AGAIN = "Build on another profile your game wrote\u2026"


def yellowish(pixel):
    """A pixel of the light-yellow text (255, 255, 192), smoothed into the dark page: red and green alike and
    bright, blue below them. The orange line's glow is red and dark; its core is orange (more red than
    green)."""
    r, g, b = pixel
    return r >= 120 and g >= 120 and abs(r - g) <= 24 and b <= r - 24


def measure(w, page, shot, dpi):
    """(first and last device row of yellow text, the separator's row, lines of text) below the panel."""
    x, y, width, _ = w.geometry(page)
    top = wz.at((0, PANEL_BORDER - 4), dpi)[1]
    bottom = wz.at((0, SEPARATOR + 6), dpi)[1]
    rows = wz.device_rows(w, page, shot, 0, top, width, bottom - top)
    pixels = [[tuple(row[i:i + 3]) for i in range(0, len(row), 3)] for row in rows]
    # The separator: the row with the most orange pixels (red well above green and blue).
    orange = [sum(1 for r, g, b in row if r >= 150 and r - g >= 20 and r - b >= 40) for row in pixels]
    separator = top + max(range(len(orange)), key=orange.__getitem__)
    text = [top + i for i, row in enumerate(pixels) if top + i < separator and any(map(yellowish, row))]
    check(text, f"no light-yellow text at {dpi} DPI")
    return text[0], text[-1], separator, wz.text_rows(w, page, shot, wz.LIGHT_YELLOW, 345, 418, dpi)


def check_clear(w, page, shot, dpi, what, lines):
    first, last, separator, counted = measure(w, page, shot, dpi)
    z = dpi / 96
    panel = wz.at((0, PANEL_BORDER), dpi)[1]
    print(f"     {dpi} DPI, {what}: text rows {first} to {last}; panel edge {panel}, orange line "
          f"{separator}: {separator - last - 1} rows free above it ({GLOW * z:.0f} of them glow)", flush=True)
    # Lines in the smaller font stand too close for their bands of rows to be told apart: not counted.
    check(lines is None or counted == lines, f"{what} at {dpi} DPI: {counted} lines, expected {lines}")
    check(first > panel + z, f"{what} at {dpi} DPI: the text touches the panel (row {first}, panel {panel})")
    check(abs(separator - SEPARATOR * z) <= z, f"the orange line found at row {separator} at {dpi} DPI")
    check(last < separator - GLOW * z, f"{what} at {dpi} DPI: the text reaches the orange line's glow (row {last}, "
          f"line at {separator})")


def notices_page(w, name, exe=None):
    """Starts the wizard, names the profile and returns (process, the notices page)."""
    return wz.start_and_name(w, name, exe=exe)


def links(w):
    """The texts of the notices page's links."""
    code, out, _ = w.run(harness.find_exe("dpiprobe.exe"), "controls", "Startgrid", timeout=60)
    check(code == 0, f"no notices page to look at: {out!r}")
    return [line.split("|")[1] for line in out.splitlines() if line.startswith("StartgridLink|")]


def check_notices(w, name, exe, dpi, shot, what, lines, link):
    """Starts the wizard up to its notices page, measures its lines as check_clear does, checks that its one link
    says `link`, and ends it."""
    proc, page = notices_page(w, name, exe=exe)
    check_clear(w, page, w.screenshot(f"notices_{dpi}dpi_{shot}"), dpi, what, lines)
    check(links(w) == [link], f"{what} at {dpi} DPI: the links {links(w)}, expected {link!r}")
    proc.kill()
    w.wait_window("Startgrid", gone=True)


def test_the_notices_stay_clear_of_the_orange_line_at_96_144_and_192_dpi():
    with harness.Wine(prefix_name=harness.HIDPI_PREFIX, screen=harness.HIDPI_SCREEN) as w:
        program = os.path.join(w.prefix, "drive_c", "sgnotices")
        wz.remove_tree(program)
        os.makedirs(program)
        exe = os.path.join(program, "startgrid.exe")
        shutil.copy(harness.find_exe("startgrid.exe"), exe)
        own = wz.save_folder(w)
        other = os.path.join(w.prefix, "drive_c", "users", LONG_USER)
        try:
            for dpi in (96, 144, 192):
                w.set_dpi(dpi)
                # The built-in data, the player's own save folder: two lines and one.
                folder = wz.fresh_save_folder(w)
                check_notices(w, "Dpi1", None, dpi, "stand_in", "stand-in data", 3, LINK_TO_BUILD)

                # Learned from the game's profile of the car with the longest name, its link to learn again, and
                # another login's save folder: four lines in all (the folder on a line of its own, in a smaller
                # font).
                cli = harness.find_exe("startgrid-cli.exe")
                code, _, err = w.run(cli, "create", "--name", "Game", "--car", str(LONGEST_NAMED_CAR), "--money",
                                     "400")
                check(code == 0, err)
                data = os.path.join(program, "startgrid-data")
                wz.remove_tree(data)
                code, _, err = w.run(cli, "data", "learn", w.to_windows_path(os.path.join(folder, "Game", "Game")),
                                     w.to_windows_path(data))
                check(code == 0, err)
                wz.remove_tree(own)
                os.makedirs(os.path.join(other, "AppData", "Local", wz.SAVE_FOLDER))
                check_notices(w, "Dpi2", exe, dpi, "learned_other_user",
                              "learned data, the link to learn again, another user's folder", None, LINK_TO_LEARN_AGAIN)
                wz.remove_tree(other)
                wz.remove_tree(data)

                # The built-in data again, with the link to build on a profile below its line, and another
                # login's save folder, whose line takes two lines.
                os.makedirs(os.path.join(other, "AppData", "Local", wz.SAVE_FOLDER))
                check_notices(w, "Dpi3", exe, dpi, "stand_in_link_other_user",
                              "stand-in data, the link, another user's folder", None, LINK_TO_BUILD)
                wz.remove_tree(other)
        finally:
            wz.remove_tree(other)
            wz.remove_tree(program)
            os.makedirs(own, exist_ok=True)


if __name__ == "__main__":
    harness.main([test_the_notices_stay_clear_of_the_orange_line_at_96_144_and_192_dpi])
