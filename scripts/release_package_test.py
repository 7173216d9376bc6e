#!/usr/bin/env python3
"""The players' guide made from the README, and the zips: same bytes whenever and wherever they are made."""
import os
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

    def test_holds_the_players_parts_of_the_readme_in_plain_text(self):
        for text in ["startgrid and nitrokit 9.8.7: players' guide",
                     "profiles made with startgrid should not be trusted with a real game",  # stand-in data
                     "Close the game, start startgrid.exe",
                     "WINEPREFIX=~/.wine-nfsu2 wine nitrokit.exe",
                     "startgrid-cli profiles [--save-folder DIR]"]:
            self.assertIn(text, self.guide)
        self.assertNotIn("For developers", self.guide)
        self.assertNotIn("bash scripts/test.sh", self.guide)
        for mark in ("**", "`", "## "):
            self.assertNotIn(mark, self.guide)
        self.assertFalse([line for line in self.guide.splitlines() if line.startswith("|")])
        self.assertTrue(self.guide.isascii())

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
            release_package.players_guide("# t\n## Please read: stand-in data\n## startgrid for players\n", "1")
        readme = "# t\n## Please read: stand-in data\n\u20ac\n## startgrid for players\n## nitrokit for players\n"
        with self.assertRaisesRegex(ValueError, "U\\+20AC"):
            release_package.players_guide(readme, "1")

    def test_written_with_cr_lf_line_ends(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "README.txt")
            release_package.main(["guide", os.path.join(ROOT, "README.md"), os.path.join(ROOT, "VERSION"), out])
            with open(out, "rb") as f:
                data = f.read()
        self.assertGreater(data.count(b"\r\n"), 50)
        self.assertEqual(data.count(b"\n"), data.count(b"\r\n"))
        self.assertEqual(data.count(b"\r"), data.count(b"\r\n"))


class ReleaseZipTest(unittest.TestCase):
    def test_same_files_give_the_same_bytes_at_any_time_stamped_with_the_given_time(self):
        epoch = 1786000001  # odd seconds: zip times have two-second steps
        with tempfile.TemporaryDirectory() as tmp:
            sources = []
            for name, data in [("b.exe", b"MZ" + bytes(300)), ("a.txt", b"text\r\n")]:
                path = os.path.join(tmp, name)
                with open(path, "wb") as f:
                    f.write(data)
                sources.append((name, path))
            zips = []
            for i, mtime in enumerate((1000000000, 1900000000)):
                for _, path in sources:
                    os.utime(path, (mtime, mtime))
                    os.chmod(path, 0o600 if i else 0o755)
                out = os.path.join(tmp, f"{i}.zip")
                release_package.main(["zip", out, str(epoch), "pkg-1.0"] + [f"{n}={p}" for n, p in sources])
                with open(out, "rb") as f:
                    zips.append(f.read())
            self.assertEqual(zips[0], zips[1])
            with zipfile.ZipFile(os.path.join(tmp, "0.zip")) as archive:
                entries = archive.infolist()
                self.assertEqual([e.filename for e in entries], ["pkg-1.0/b.exe", "pkg-1.0/a.txt"])
                self.assertEqual(archive.read("pkg-1.0/a.txt"), b"text\r\n")
                self.assertIsNone(archive.testzip())
        expected = time.gmtime(epoch - 1)[:6]
        for entry in entries:
            self.assertEqual(entry.date_time, expected)
            self.assertEqual(entry.external_attr >> 16, 0o100644)

    def test_times_before_1980_become_1980(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "old.zip")
            release_package.write_zip(out, "p", [("x", b"x")], 0)
            with zipfile.ZipFile(out) as archive:
                self.assertEqual(archive.infolist()[0].date_time, (1980, 1, 1, 0, 0, 0))


if __name__ == "__main__":
    unittest.main()
