"""Both programs at 96, 144 and 192 DPI under Wine: they lay themselves out at the screen's DPI (window
sizes measured at all three), every page of the wizard and the trainer are shot at 144 and 192 DPI for a
person to look at, and a window told that it moved to a monitor with another DPI lays itself out anew.
The i686 programs, which share the layout code with the x86_64 ones, are held to 96 and 192 DPI only.

The wizard's whole path at 192 DPI, with its profile checked byte for byte, is in the wizard's own
end-to-end test; these cases share its Wine prefix."""
import os
import subprocess
import sys
import time

import harness
from harness import check

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "startgrid", "pages", "tests"))
import wizard as wz  # noqa: E402 - the wizard's helpers live beside its own tests

# The screen DPIs the sizes are measured at, and those the screenshots are taken at.
SIZE_DPIS = (96, 192) if harness.ARCH == "i686" else (96, 144, 192)
SHOT_DPIS = tuple(dpi for dpi in SIZE_DPIS if dpi != 96)

# Client areas: the loader, a wizard page, the trainer.
EXPECTED_SIZES = {
    96: {"loader": (398, 298), "page": (600, 460), "trainer": (285, 245)},
    144: {"loader": (597, 447), "page": (900, 690), "trainer": (428, 368)},
    192: {"loader": (796, 596), "page": (1200, 920), "trainer": (570, 490)},
}


def probe(w, *args):
    code, out, _err = w.run(harness.find_exe("dpiprobe.exe"), *map(str, args), timeout=60)
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    values["exit"] = code
    return values


def client(w, title):
    """The client size of the visible window titled `title` ("class=NAME": of that class)."""
    values = probe(w, "size", title)
    check(values["exit"] == 0 and "client" in values, f"no window {title!r}: {values}")
    return tuple(map(int, values["client"].split(",")))


def shot_window(w, wid, name):
    """A PNG of one window's client area (without a window manager that is its X window)."""
    path = os.path.join(harness.artifacts_dir(), name)
    subprocess.run(["import", "-display", w.display, "-window", str(wid), path], env=w.env(), timeout=60,
                   check=False)
    return path


def start_trainer(w):
    proc = w.start(harness.find_exe("nitrokit.exe"))
    wid = w.wait_window("Nitrokit", timeout=60)
    time.sleep(0.5)
    return proc, wid


def test_window_sizes_at_each_dpi():
    measured = {}
    with harness.Wine(prefix_name=harness.HIDPI_PREFIX, screen=harness.HIDPI_SCREEN) as w:
        for dpi in SIZE_DPIS:
            w.set_dpi(dpi)
            wz.fresh_save_folder(w)
            proc = wz.start_wizard(w)
            wz.wait_loader(w, timeout=60)  # a cold Wine, just restarted for the DPI
            loader = client(w, "class=StartgridForm")  # the only form while it loads
            page = wz.wait_page(w)
            sizes = {"loader": loader, "page": client(w, "Startgrid"),
                     "page (X window)": w.geometry(page)[2:]}
            w.key(page, "alt+F4")  # the close box: ends the wizard without a question
            check(wz.wait_exit(proc, 10) is not None, "the wizard ends on the close box")
            trainer, wid = start_trainer(w)
            sizes["trainer"] = client(w, "Nitrokit")
            sizes["trainer (X window)"] = w.geometry(wid)[2:]
            trainer.kill()
            measured[dpi] = sizes
            print(f"     {dpi} DPI: " + ", ".join(f"{k} {v[0]}x{v[1]}" for k, v in sizes.items()), flush=True)
    for dpi in SIZE_DPIS:
        expected = EXPECTED_SIZES[dpi]
        for window, size in expected.items():
            check(measured[dpi][window] == size, f"{window} at {dpi} DPI: {measured[dpi][window]}, expected {size}")
        check(measured[dpi]["page (X window)"] == expected["page"], f"page's X window at {dpi} DPI")
        check(measured[dpi]["trainer (X window)"] == expected["trainer"], f"trainer's X window at {dpi} DPI")


def test_screenshots_of_every_window_at_high_dpi():
    """Every window at each high DPI (SHOT_DPIS) into the artifacts, with an applied pack (its tick) on the extras
    page. A short path through the wizard: it checks the car the clicks chose, in the written profile."""
    with harness.Wine(prefix_name=harness.HIDPI_PREFIX, screen=harness.HIDPI_SCREEN) as w:
        for dpi in SHOT_DPIS:
            w.set_dpi(dpi)
            name = f"Hi{dpi}"
            folder = wz.fresh_save_folder(w, profiles=["Abc"])
            proc = wz.start_wizard(w)
            loader = wz.wait_loader(w, timeout=60)
            time.sleep(2.0)  # the progress bar under way
            shot_window(w, loader, f"{dpi}dpi_01_loader.png")
            page = wz.wait_page(w)
            shot_window(w, page, f"{dpi}dpi_02_frm01_name.png")
            w.type_text(page, name)
            w.key(page, "Return")
            page = wz.wait_page(w, old=page)
            shot_window(w, page, f"{dpi}dpi_03_frm02_notices.png")
            w.key(page, "Return")
            page = wz.wait_page(w, old=page)
            w.click(page, *wz.at(wz.NEXT_BUTTON, dpi))  # car 2
            w.click(page, *wz.at(wz.TRACK_AT(30), dpi))  # below the marker: car 7
            shot_window(w, page, f"{dpi}dpi_04_frm03_car7.png")
            w.key(page, "Return")
            page = wz.wait_page(w, old=page)
            shot_window(w, page, f"{dpi}dpi_05_frm04_money.png")
            w.type_text(page, "777")  # replaces the selected 400
            w.key(page, "Return")
            page = wz.wait_page(w, old=page)
            w.click(page, *wz.at(wz.CHECK_CENTRES[3], dpi))
            time.sleep(0.5)
            shot_window(w, page, f"{dpi}dpi_06_frm05_extras_pack3.png")
            w.key(page, "Return")
            wz.answer_box(w, wz.wait_box(w, "Good luck"))
            check(wz.wait_exit(proc, 10) is not None, "the wizard ends after the farewell")
            data = open(os.path.join(folder, name, name), "rb").read()
            expected = wz.expected_profile(car=7, money=777, name=name, packs=(3,))
            check(data == expected, f"the profile written at {dpi} DPI differs from the expected one")
            trainer, wid = start_trainer(w)
            shot_window(w, wid, f"{dpi}dpi_07_nitrokit.png")
            trainer.kill()


def test_a_move_to_a_monitor_with_another_dpi_lays_the_windows_out_anew():
    """At 96 DPI each window is told it moved to a 192-DPI monitor (WM_DPICHANGED with the frame Windows
    would suggest): it takes the doubled size, and clicks at the doubled places reach the right controls,
    the car list's buttons included."""
    with harness.Wine(prefix_name=harness.HIDPI_PREFIX, screen=harness.HIDPI_SCREEN, dpi=96) as w:
        folder = wz.fresh_save_folder(w)
        proc = wz.start_wizard(w)
        wz.wait_loader(w, timeout=60)  # a cold Wine, just restarted for the DPI, may take a while under load
        page = wz.wait_page(w)
        moved = probe(w, "dpichange", "Startgrid", 192)
        check(moved.get("client") == "1200,920", f"the name page after the move: {moved}")
        time.sleep(0.5)
        shot_window(w, page, "moved_to_192dpi_frm01_name.png")
        w.type_text(page, "Moved")
        w.click(page, *wz.at(wz.CONTINUE, 192))
        page = wz.wait_page(w, old=page)  # the next page opens at the session's 96 DPI
        w.key(page, "Return")
        page = wz.wait_page(w, old=page)
        check(client(w, "Startgrid") == (600, 460), "the car page opens at 96 DPI")
        moved = probe(w, "dpichange", "Startgrid", 192)
        check(moved.get("client") == "1200,920", f"the car page after the move: {moved}")
        time.sleep(0.5)
        w.click(page, *wz.at(wz.NEXT_BUTTON, 192))
        w.click(page, *wz.at(wz.NEXT_BUTTON, 192))
        shot_window(w, page, "moved_to_192dpi_frm03_car3.png")
        w.key(page, "Return")
        page = wz.wait_page(w, old=page)
        w.key(page, "Return")  # 400, as proposed
        page = wz.wait_page(w, old=page)
        w.key(page, "Return")
        wz.answer_box(w, wz.wait_box(w, "Good luck"))
        check(wz.wait_exit(proc, 10) is not None, "the wizard ends after the farewell")
        data = open(os.path.join(folder, "Moved", "Moved"), "rb").read()
        check(data == wz.expected_profile(car=3, money=400, name="Moved"), "two clicks on next chose car 3")

        trainer, wid = start_trainer(w)
        moved = probe(w, "dpichange", "Nitrokit", 192)
        check(moved.get("client") == "570,490", f"the trainer after the move: {moved}")
        time.sleep(0.5)
        shot_window(w, wid, "moved_to_192dpi_nitrokit.png")
        code, out, _err = w.run(harness.find_exe("nkprobe.exe"), "trainer", timeout=60)
        bars = [line for line in out.splitlines() if line.lower().startswith("control=scrollbar")]
        check(bars and "|208,247,178,18|" in bars[0], f"HScroll1 at its 192-DPI place: {bars}")
        trainer.kill()


if __name__ == "__main__":
    harness.main([test_window_sizes_at_each_dpi, test_screenshots_of_every_window_at_high_dpi,
                  test_a_move_to_a_monitor_with_another_dpi_lays_the_windows_out_anew])
