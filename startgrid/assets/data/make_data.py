#!/usr/bin/env python3
"""Generates the profile data of startgrid: the base profile, the four unlock packs and the
starting-car patch table.

    python3 make_data.py [OUTPUT_DIR]
    python3 make_data.py --check        (exit status 1 when the files here differ from a fresh run)
    python3 make_data.py --counts       (where the car table's bytes come from, counted)

Writes base_profile.bin (the 54968-byte "SG" resource), pack1.bin .. pack4.bin, car_patches.inc,
car_rules.inc (the rules every car list keeps and the game's known bytes, for the program's checks
of a player's data) and game_names.inc (the game's names behind the car record, for reading a
profile's car record back), all from the tables of the modules beside it and game_names.txt, their
one source. The output is the same on every run (a fixed-seed generator, no clock, no randomness from
the system).

Where the car bytes come from, in this order:
- the game's own bytes where they are known: car 3's whole list, the first twelve pairs of car 1 and
  positions 49876 to 49878 of cars 1 to 25 (samples);
- the car record (positions 22641 to 23344) holds the game's string hash of the car type's name and
  of the name of each stock part: game_names.txt gives the names, with how sure each one is, and
  every byte they give is derived from them (also where a car's list leaves the position out: the
  lists were made against a profile with car 3, the base profile holds car 4);
- every other byte is a stand-in made here, the same as the previous release's.
The base profile is a stand-in too, but for car 4's derived car record; regenerate it from a replaced
car_patches.inc with --base-from-table.

One module per job, this one the command:
    profile_layout.py  where the generator writes inside a profile
    car_rules.py       the rules every car list keeps, and the game's known bytes
    game_names.py      reading game_names.txt; the game's hash; the car-record bytes the names give
    check_facts.py     holding those bytes to the known bytes, the repeated bytes and the lists' gaps
    stand_ins.py       the stand-in bytes (a fixed-seed generator)
    car_table.py       the car table: stand-ins with the names' bytes laid over, its bytes counted
    cpp_sources.py     car_patches.inc, car_rules.inc and game_names.inc
    base_profile.py    base_profile.bin
    unlock_packs.py    pack1.bin .. pack4.bin
"""
import os
import sys

from base_profile import make_base_profile, stand_in_base_profile
from car_table import count_origins, counts_text, make_table, read_table
from check_facts import check_derivation
from cpp_sources import names_source, rules_source, table_source
from game_names import NamesError, derive, read_names
from profile_layout import RESOURCE_SIZE
from stand_ins import stand_in_table
from unlock_packs import PACK_RANGES, pack_resource


def write(path, data):
    mode = "w" if isinstance(data, str) else "wb"
    with open(path, mode, newline="\n" if mode == "w" else None) as f:
        f.write(data)


OUTPUT_FILES = ["car_patches.inc", "car_rules.inc", "game_names.inc", "base_profile.bin", "pack1.bin", "pack2.bin", "pack3.bin",
                "pack4.bin"]


def check_committed():
    """Regenerates into a temporary folder and compares with the files beside this script."""
    import tempfile
    here = os.path.dirname(os.path.abspath(__file__))
    with tempfile.TemporaryDirectory() as fresh:
        main([fresh])
        differing = []
        for name in OUTPUT_FILES:
            with open(os.path.join(here, name), "rb") as a, open(os.path.join(fresh, name), "rb") as b:
                if a.read() != b.read():
                    differing.append(name)
    for name in differing:
        print(f"{name} differs from a fresh run of make_data.py")
    return 1 if differing else 0


def generate():
    """Everything the files are made from: (names, derived bytes, stand-ins, table, counts)."""
    names = read_names()
    derived = derive(names)
    check_derivation(names, derived)
    stand_ins = stand_in_table()
    table = make_table(stand_ins, derived)
    return names, derived, stand_ins, table, count_origins(table, derived)


def main(argv):
    if "--check" in argv:
        sys.exit(check_committed())
    try:
        names, derived, stand_ins, table, counts = generate()
    except NamesError as error:
        print(f"make_data.py: {error}", file=sys.stderr)
        sys.exit(1)
    if "--counts" in argv:
        sys.stdout.write(counts_text(counts))
        return
    args = [a for a in argv if not a.startswith("--")]
    out = args[0] if args else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(out, exist_ok=True)
    inc_path = os.path.join(out, "car_patches.inc")
    write(os.path.join(out, "car_rules.inc"), rules_source())
    write(os.path.join(out, "game_names.inc"), names_source(names, counts))
    if "--base-from-table" in argv:
        base = make_base_profile(read_table(inc_path))
    else:
        write(inc_path, table_source(table, counts))
        base = stand_in_base_profile(stand_ins, derived)
    assert len(base) == RESOURCE_SIZE
    write(os.path.join(out, "base_profile.bin"), base)
    for pack in PACK_RANGES:
        write(os.path.join(out, f"pack{pack}.bin"), pack_resource(pack))


if __name__ == "__main__":
    main(sys.argv[1:])
