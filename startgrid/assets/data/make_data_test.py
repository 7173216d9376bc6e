#!/usr/bin/env python3
"""Holds the derivation of the car bytes from the game's names to the facts it can reach, and the
names table to its rules: a table that breaks one is refused with its file, line and reason."""
import os
import re
import tempfile
import unittest

import base_profile
import car_rules
import check_facts
import game_names
import make_data

HERE = os.path.dirname(os.path.abspath(__file__))


class TheHash(unittest.TestCase):
    def test_gives_the_block_identifiers_and_car_1s_known_bytes(self):
        for block in range(1, 6):
            self.assertEqual(base_profile.block_identifier(block), 0x319A8CA1 + block - 1)
        self.assertEqual(game_names.game_hash("PEUGOT106"), 0x4B10070A)
        self.assertEqual(game_names.game_hash(""), 0xFFFFFFFF)


class TheDerivation(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.names = game_names.read_names()
        cls.derived = game_names.derive(cls.names)

    def test_gives_car_1s_known_bytes(self):
        known = {p: v for car, p, v in car_rules.known_bytes() if car == 1 and p in range(22661, 22670)}
        self.assertEqual(len(known), 9)
        self.assertEqual({p: self.derived[1][p].value for p in known}, known)

    def test_keeps_the_repeated_bytes_for_every_car(self):
        for car in range(1, 32):
            for copy, source in car_rules.EQUAL_POSITIONS:
                self.assertEqual(self.derived[car][copy].value, self.derived[car][source].value, (car, copy))

    def test_explains_every_gap_of_the_lists(self):
        # A list leaves out a car-record position exactly where the car's byte equals car 3's.
        checked = 0
        for car in range(1, 32):
            if car == 3:
                continue
            for position, d in self.derived[car].items():
                if position in self.derived[3]:
                    self.assertEqual(d.value == self.derived[3][position].value, position in car_rules.OMITTED[car],
                                     (car, position))
                    checked += 1
        self.assertGreater(checked, 30 * 160)

    def test_gives_164_bytes_of_every_car_record(self):
        for car in range(1, 32):
            extra = 4 if car in (10, 15) else 0  # the paint the names guess
            self.assertEqual(len(self.derived[car]), 164 + extra, car)
            self.assertTrue(all(p in car_rules.RUN_POSITIONS for p in self.derived[car]))


def names_with(change):
    """The names table with one line replaced or added: (path of the copy, number of that line)."""
    with open(game_names.NAMES_FILE) as f:
        lines = f.read().split("\n")
    old, new = change
    if old is None:
        lines.append(new)
        number = len(lines)
    else:
        number = lines.index(old) + 1
        lines[number - 1] = new
    handle, path = tempfile.mkstemp(suffix="_names.txt")
    with os.fdopen(handle, "w") as f:
        f.write("\n".join(lines))
    return path, number


class ABrokenNamesTable(unittest.TestCase):
    def test_is_refused_with_its_file_line_and_reason(self):
        # (the line replaced, or None to add one; its new text), the line told (0: the changed one), why
        cases = [
            (("slot 23341 MISC {C}_MISC guess", "slot 23343 MISC {C}_MISC guess"), 0,
             "positions 23343 to 23346 lie outside the car record"),
            (("slot 22697 TOP {C}_TOP guess", "slot 22757 TOP {C}_TOP guess"), 0,
             "position 22757 is one that no car list holds"),
            (("slot 22697 TOP {C}_TOP guess", "slot 22699 TOP {C}_TOP guess"), 1,  # the next slot overlaps it
             "position 22701 would get two values"),
            ((None, "name 10 BASE_PAINT GLOSS_L1_COLOR11 guess"), 0, "car 10's BASE_PAINT would get two values"),
            ((None, "name 10 TOP MYTOP guess"), 0, "the slot TOP has one name for every car already"),
            (("slot 22669 FRONT_BUMPER {C}_KIT00_FRONT_BUMPER confirmed",
              "slot 22669 FRONT_BUMPER {C}_KIT01_FRONT_BUMPER confirmed"), 0,
             "at 22669 for car 1; the game's byte there is 67"),
            (("slot 22701 HOOD {C}_KIT00_HOOD confirmed", "slot 22701 HOOD {C}_HOOD confirmed"), 0,
             "must repeat the one at 22688"),
            (("slot 22673 REAR_BUMPER {C}_KIT00_REAR_BUMPER confirmed",
              "slot 22673 REAR_BUMPER {C}_KIT0_REAR_BUMPER confirmed"), 0, "so its byte there"),
            (("slot 22697 TOP {C}_TOP guess", "slot 22697 TOP {C}_TOP sure"), 0, "'sure' is no confidence"),
            (("car 7 MIATA", "car 7 MIATA\u00e9"), 0, "is not plain ASCII"),
            (("car 7 MIATA", "car 6 MIATA"), 0, "car 6 is named a second time"),
            (("car 7 MIATA", "cars 7 MIATA"), 0, "a line is \"car NUMBER NAME\""),
        ]
        for change, offset, reason in cases:
            path, number = names_with(change)
            try:
                with self.assertRaises(game_names.NamesError, msg=reason) as raised:
                    names = game_names.read_names(path)
                    check_facts.check_derivation(names, game_names.derive(names))
                self.assertTrue(str(raised.exception).startswith(f"{path}, line {number + offset}: "), raised.exception)
                self.assertIn(reason, str(raised.exception))
            finally:
                os.remove(path)

    def test_a_missing_car_is_named(self):
        path, _ = names_with(("car 7 MIATA", ""))
        try:
            with self.assertRaisesRegex(game_names.NamesError, re.escape(f"{path}: car 7 has no name.")):
                game_names.read_names(path)
        finally:
            os.remove(path)


class TheReadme(unittest.TestCase):
    def test_states_the_generators_counts(self):
        (kinds, beyond) = make_data.generate()[4]
        with open(os.path.join(HERE, "..", "..", "..", "README.md")) as f:
            readme = " ".join(f.read().split())
        derived = sum(kinds[c] for c in game_names.CONFIDENCES)
        for figure in (f"{sum(kinds.values())} pairs", f"{kinds['sample']} are the game's own bytes",
                       f"{derived} are derived", f"{kinds['confirmed']} confirmed",
                       f"{kinds['pattern']} pattern", f"{kinds['guess']} guess", f"{kinds['stand-in']} are stand-ins",
                       f"{beyond} more"):
            self.assertTrue(figure in readme, f"the README does not say {figure!r}")


if __name__ == "__main__":
    unittest.main()
