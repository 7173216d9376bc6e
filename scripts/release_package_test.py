#!/usr/bin/env python3
"""The players' guide made from the README, and the archives: same bytes whenever and wherever they are made."""
import os
import tarfile
import tempfile
import time
import unittest
import zipfile

import release_package

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


class PlayersGuideTest(unittest.TestCase):
    def setUp(self):
        with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
            self.guide = release_package.players_guide(f.read(), "9.8.7")

    def test_opens_with_what_a_player_does_and_the_way_out_of_the_stand_in_data(self):
        lines = self.guide.splitlines()
        # The first screen: what each program does, the warning, where the way out is.
        first_screen = " ".join(" ".join(lines[:25]).split())
        for text in ["startgrid (startgrid.exe) makes a new career profile for the game",
                     "nitrokit (nitrokit.exe) is a trainer: start it beside the game",
                     "such a profile may not load in the game",
                     'the next part, "Profiles for your game", tells for Windows, Wine and Proton',
                     '"When something goes wrong" at the end']:
            self.assertIn(text, first_screen)
        # The way out, with the steps for each system, within the first 60 lines.
        heading = lines.index("Profiles for your game")
        self.assertEqual(lines[heading + 1], "-" * len("Profiles for your game"))
        self.assertLess(heading, 60)
        for route in ("Windows. ", "Linux with Wine. ", "Linux with Proton. "):
            self.assertLess(next(i for i, line in enumerate(lines) if line.startswith(route)), 60, route)
        # One part for Proton: a second one would give another route.
        self.assertEqual([line for line in lines if line.startswith("Linux with Proton. ")][1:], [])
        # What a player needs only when something fails comes last, before the licence.
        headings = [lines[i - 1] for i, line in enumerate(lines) if line and set(line) == {"-"}]
        self.assertEqual(headings[0], "Profiles for your game")
        self.assertEqual(headings[-2:], ["When something goes wrong", "Licence"])

    def test_speaks_to_players_not_to_developers(self):
        flowing = " ".join(self.guide.split())
        for internal in ["5944", "1424 confirmed", "derived pairs", "polled", "50 ms", "share no code",
                         "function the program calls", "FIFO", "superscript", "O_NOFOLLOW", "lock file",
                         "allredy", "Please type a valid value"]:
            self.assertNotIn(internal, flowing)

    def test_holds_the_players_parts_of_the_readme_in_plain_text(self):
        flowing = " ".join(self.guide.split())  # the words, wherever the lines break
        for text in ["startgrid and nitrokit 9.8.7: players' guide",
                     "startgrid-nitrokit-9.8.7-i686.zip: take this one",  # which archive, by its real name
                     "startgrid-nitrokit-9.8.7-linux-x86_64.tar.gz: startgrid-cli for Linux",
                     "certutil -hashfile startgrid-nitrokit-9.8.7-i686.zip SHA256",
                     "startgrid.exe and startgrid-cli.exe run on Windows Vista or later",  # per program
                     "nitrokit.exe on Windows XP or later",
                     "Close the game, start startgrid.exe",
                     "Esc as Quit on every page but the last",
                     "run nitrokit as administrator too",  # the trainer needs the game's rights
                     "protontricks-launch --appid APPID nitrokit.exe"]:
            self.assertIn(text, flowing)
        for line in ["    WINEPREFIX=~/.wine-nfsu2 wine startgrid.exe",  # Wine
                     "    export WINEPREFIX=~/.steam/steam/steamapps/compatdata/APPID/pfx",  # Proton
                     '    "$CLI" create --data startgrid-data --name Racer --car 12 --money 400',
                     "    startgrid-cli profiles [--save-folder DIR]"]:
            self.assertIn(line, self.guide.splitlines())
        self.assertNotIn("VERSION", self.guide)
        self.assertNotIn("For developers", self.guide)
        self.assertNotIn("bash scripts/test.sh", self.guide)
        for mark in ("**", "`", "## "):
            self.assertNotIn(mark, self.guide)
        self.assertFalse([line for line in self.guide.splitlines() if line.startswith("|")])
        self.assertTrue(self.guide.isascii())

    def test_is_for_players_only_and_fits_notepad(self):
        lines = self.guide.splitlines()
        self.assertEqual([line for line in lines if len(line) > 78], [])
        self.assertEqual([line for line in lines if release_package.DEVELOPER_TEXT.search(line)], [])
        for developers in ("startgrid/assets", "make_data", "python3", "scripts/", "build/", "cmake", ".cpp"):
            self.assertNotIn(developers, self.guide)

    def test_paragraphs_lists_and_tables_are_filled_to_the_width_and_code_stands_as_written(self):
        words = " ".join(f"word{i}" for i in range(40))
        readme = ("# t\nIntro " + words + "\n" + "".join(f"## {s}\n" for s in release_package.PLAYER_SECTIONS[1:])
                  + f"## {release_package.PLAYER_SECTIONS[0]}\n\n- item " + words + "\n  continued `C:\\a b\\c d`\n\n"
                  "    code   stays    as   it   is\n\n| Key | Effect |\n|---|---|\n| Insert | " + words + " |\n")
        lines = release_package.players_guide(readme, "1").splitlines()
        self.assertTrue(all(len(line) <= 78 for line in lines))
        item = lines.index(next(line for line in lines if line.startswith("- item word0")))
        self.assertTrue(lines[item + 1].startswith("  word"))  # a list item's lines hang under its text
        self.assertIn("C:\\a b\\c d", "\n".join(lines))  # a code span is never broken
        self.assertIn("    code   stays    as   it   is", lines)
        row = lines.index(next(line for line in lines if line.startswith("Insert  word0")))
        self.assertTrue(lines[row + 1].startswith("        word"))  # the last column wraps in its place

    def test_readme_that_breaks_the_guides_rules_is_refused(self):
        sections = "".join(f"## {s}\n" for s in release_package.PLAYER_SECTIONS[1:])
        start = f"# t\n{sections}## {release_package.PLAYER_SECTIONS[0]}\n"
        for text, refused in [("    " + "x" * 80 + "\n", "lines over 78"),
                              ("Build it: `bash scripts/build.sh`.\n", "text for developers"),
                              ("See `startgrid/assets/data/make_data.py`.\n", "text for developers")]:
            with self.assertRaisesRegex(ValueError, refused):
                release_package.players_guide(start + text, "1")

    def test_key_table_becomes_aligned_columns(self):
        lines = self.guide.splitlines()
        rows = lines[lines.index(next(l for l in lines if l.startswith("Key "))):]
        effect = rows[0].index("Effect")
        for key, meaning in [("Insert", "infinite N2O refill"), ("Y", "2x boost"),
                             ("Shift + 1 ... 0", "remember the car's position in slot 1 ... 10"),
                             ("Control + 1 ... 0", "warp back to it")]:
            row = next(r for r in rows if r.startswith(key + " "))
            self.assertEqual(row[effect:], meaning)
            self.assertEqual(row[:effect].rstrip(), key)

    def test_missing_section_or_character_without_plain_form_is_refused(self):
        with self.assertRaisesRegex(ValueError, "nitrokit for players"):
            release_package.players_guide("# t\n## Profiles for your game\n## startgrid for players\n", "1")
        readme = "# t\n\u20ac\n" + "".join(f"## {s}\n" for s in release_package.PLAYER_SECTIONS)
        with self.assertRaisesRegex(ValueError, "U\\+20AC"):
            release_package.players_guide(readme, "1")

    def test_written_with_cr_lf_line_ends_or_for_linux_lf(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "README.txt")
            release_package.main(["guide", os.path.join(ROOT, "README.md"), os.path.join(ROOT, "VERSION"), out])
            with open(out, "rb") as f:
                data = f.read()
            release_package.main(["guide", os.path.join(ROOT, "README.md"), os.path.join(ROOT, "VERSION"), out, "--lf"])
            with open(out, "rb") as f:
                unix = f.read()
        self.assertGreater(data.count(b"\r\n"), 50)
        self.assertEqual(data.count(b"\n"), data.count(b"\r\n"))
        self.assertEqual(data.count(b"\r"), data.count(b"\r\n"))
        self.assertEqual(unix, data.replace(b"\r\n", b"\n"))


def built_twice(test, tmp, kind, files, epoch):
    """Builds an archive ("zip" or "tar") of the files twice, the files' times and permissions changed in
    between; checks that both are the same bytes and returns the first's path."""
    sources = []
    for name, data in files:
        path = os.path.join(tmp, name)
        with open(path, "wb") as f:
            f.write(data)
        sources.append((name, path))
    archives = []
    for i, (mtime, mode) in enumerate(((1000000000, 0o755), (1900000000, 0o600))):
        for _, path in sources:
            os.utime(path, (mtime, mtime))
            os.chmod(path, mode)
        out = os.path.join(tmp, f"{i}.{kind}")
        release_package.main([kind, out, str(epoch), "pkg-1.0"] + [f"{n}={p}" for n, p in sources])
        with open(out, "rb") as f:
            archives.append(f.read())
    test.assertEqual(archives[0], archives[1])
    return os.path.join(tmp, f"0.{kind}")


class ReleaseArchiveTest(unittest.TestCase):
    def test_zip_gives_the_same_bytes_at_any_time_stamped_with_the_given_time(self):
        epoch = 1786000001  # odd seconds: zip times have two-second steps
        with tempfile.TemporaryDirectory() as tmp:
            path = built_twice(self, tmp, "zip", [("b.exe", b"MZ" + bytes(300)), ("a.txt", b"text\r\n")], epoch)
            with zipfile.ZipFile(path) as archive:
                entries = archive.infolist()
                self.assertEqual([e.filename for e in entries], ["pkg-1.0/b.exe", "pkg-1.0/a.txt"])
                self.assertEqual(archive.read("pkg-1.0/a.txt"), b"text\r\n")
                self.assertIsNone(archive.testzip())
        expected = time.gmtime(epoch - 1)[:6]
        for entry in entries:
            self.assertEqual(entry.date_time, expected)
            self.assertEqual(entry.external_attr >> 16, 0o100644)

    def test_tar_gz_gives_the_same_bytes_at_any_time_and_runs_its_program(self):
        epoch = 1786000001
        with tempfile.TemporaryDirectory() as tmp:
            path = built_twice(self, tmp, "tar", [("startgrid-cli", b"\x7fELF" + bytes(300)), ("README.txt", b"text\n")],
                               epoch)
            with open(path, "rb") as f:
                header = f.read(10)
            self.assertEqual(int.from_bytes(header[4:8], "little"), epoch)  # the gzip header's time
            self.assertEqual(header[3] & 0x08, 0)  # and no file name in it
            with tarfile.open(path) as archive:
                entries = archive.getmembers()
                self.assertEqual([(e.name, e.mode, e.uid, e.gid, e.mtime) for e in entries],
                                 [("pkg-1.0", 0o755, 0, 0, epoch), ("pkg-1.0/startgrid-cli", 0o755, 0, 0, epoch),
                                  ("pkg-1.0/README.txt", 0o644, 0, 0, epoch)])
                self.assertEqual(archive.extractfile("pkg-1.0/README.txt").read(), b"text\n")

    def test_release_listing_names_each_archive_that_is_not_as_it_should_be(self):
        with tempfile.TemporaryDirectory() as tmp:
            files = {name: b"x" for name in release_package.WINDOWS_FILES}
            for arch in ("i686", "x86_64"):
                folder = f"startgrid-nitrokit-1.0.0-{arch}"
                release_package.write_zip(os.path.join(tmp, folder + ".zip"), folder, list(files.items()), 0)
            folder = "startgrid-nitrokit-1.0.0-linux-x86_64"
            release_package.write_tar(os.path.join(tmp, folder + ".tar.gz"), folder,
                                      [("startgrid-cli", b"\x7fELF"), ("README.txt", b"t"), ("LICENSE.txt", b"l")], 0)
            listing, problems = release_package.list_release(tmp, "1.0.0")
            self.assertEqual(problems, [])
            self.assertIn("  0755         4  startgrid-nitrokit-1.0.0-linux-x86_64/startgrid-cli", listing)
            self.assertEqual(release_package.list_release(tmp, "1.0.1")[1][0],
                             "startgrid-nitrokit-1.0.0-i686.zip: not in the release")
            release_package.write_zip(os.path.join(tmp, "startgrid-nitrokit-1.0.0-i686.zip"),
                                      "startgrid-nitrokit-1.0.0-i686", [("startgrid.exe", b"x")], 0)
            problems = release_package.list_release(tmp, "1.0.0")[1]
            self.assertEqual(len(problems), 1)
            self.assertTrue(problems[0].startswith("startgrid-nitrokit-1.0.0-i686.zip: holds"), problems)
            other = os.path.join(tmp, "other.zip")
            release_package.write_zip(other, "startgrid-nitrokit-1.0.0-i686", [("startgrid.exe", b"y")], 1786000001)
            self.assertEqual(release_package.differing_members(os.path.join(tmp, "startgrid-nitrokit-1.0.0-i686.zip"),
                                                               other),
                             ["  startgrid-nitrokit-1.0.0-i686/startgrid.exe: content and time stamp differ"])

    def test_times_before_1980_become_1980(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "old.zip")
            release_package.write_zip(out, "p", [("x", b"x")], 0)
            with zipfile.ZipFile(out) as archive:
                self.assertEqual(archive.infolist()[0].date_time, (1980, 1, 1, 0, 0, 0))


if __name__ == "__main__":
    unittest.main()
