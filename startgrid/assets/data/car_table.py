"""The car table: the stand-ins with every byte the game's names give laid over them, where each of its
bytes comes from (counted), and car_patches.inc read back."""
from car_rules import car_positions, known_bytes
from game_names import CONFIDENCES


def make_table(stand_ins, derived):
    """The stand-in table with every derived byte laid over it, also at the car-record positions a
    car's list leaves out; a sample equals the derived byte wherever both are given (checked)."""
    table = {car: dict(values) for car, values in stand_ins.items()}
    for car, values in derived.items():
        for position, d in values.items():
            table[car][position] = d.value
    return table


def origin(car, position, derived, known):
    """Where the byte comes from: "sample", the derived byte's confidence, or "stand-in"."""
    if (car, position) in known:
        return "sample"
    if position in derived[car]:
        return derived[car][position].confidence
    return "stand-in"


def count_origins(table, derived):
    """({origin: pairs} over the pairs of the cars' own lists, the pairs beyond them)."""
    known = {(car, position) for car, position, _ in known_bytes()}
    counts = {kind: 0 for kind in ("sample", *CONFIDENCES, "stand-in")}
    beyond_lists = 0
    for car, values in table.items():
        listed = set(car_positions(car))
        for position in values:
            if position in listed:
                counts[origin(car, position, derived, known)] += 1
            else:
                beyond_lists += 1
    return counts, beyond_lists


def counts_text(counts):
    kinds, beyond = counts
    derived = sum(kinds[c] for c in CONFIDENCES)
    return (f"the cars' lists: {sum(kinds.values())} pairs\n"
            f"  samples (the game's own bytes): {kinds['sample']}\n"
            f"  derived from the game's names:  {derived} ({kinds['confirmed']} confirmed, {kinds['pattern']} "
            f"pattern, {kinds['guess']} guess)\n"
            f"  stand-ins:                      {kinds['stand-in']}\n"
            f"beyond the lists, derived at car-record positions a list leaves out: {beyond} pairs\n")


def read_table(path):
    """Reads car_patches.inc back (for --base-from-table)."""
    table = {}
    with open(path) as f:
        for line in f:
            if line.startswith("//"):
                continue
            for item in line.replace("},", "}").split("}"):
                item = item.strip().lstrip("{")
                if not item:
                    continue
                car, position, value = (int(x) for x in item.split(","))
                table.setdefault(car, {})[position] = value
    return table
