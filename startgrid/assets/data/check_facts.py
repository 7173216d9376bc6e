"""Holds the car-record bytes the game's names give to the facts they can reach."""
from car_rules import EQUAL_POSITIONS, OMITTED, known_bytes
from game_names import NamesError
from profile_layout import CAR_COUNT


def check_derivation(names, derived):
    """Holds the derived bytes to the facts: the game's known bytes, the bytes every car record repeats,
    and the lists' gaps, which leave out exactly the car-record positions where a car's byte equals
    car 3's. Raises NamesError naming the line of the names table that breaks one."""
    def fail(d, why):
        raise NamesError(f"{names.path}, line {d.line}: {why}")

    for car, position, value in known_bytes():
        d = derived[car].get(position)
        if d is not None and d.value != value:
            fail(d, f"hash(\"{d.name}\") gives {d.value} at {position} for car {car}; the game's byte there "
                    f"is {value}.")
    for car in range(1, CAR_COUNT + 1):
        values = derived[car]
        for copy, source in EQUAL_POSITIONS:
            if copy in values and source in values and values[copy].value != values[source].value:
                fail(values[copy], f"car {car}'s byte at {copy} must repeat the one at {source}, but "
                                   f"hash(\"{values[copy].name}\") gives {values[copy].value} there and "
                                   f"hash(\"{values[source].name}\") {values[source].value}.")
        if car == 3:
            continue
        reference = derived[3]
        for position, d in values.items():
            if position not in reference:
                continue
            same = d.value == reference[position].value
            left_out = position in OMITTED[car]
            if same != left_out:
                fail(d, f"car {car}'s list {'leaves out' if left_out else 'holds'} {position}, so its byte there "
                        f"{'equals' if left_out else 'differs from'} car 3's, but hash(\"{d.name}\") gives "
                        f"{d.value} and hash(\"{reference[position].name}\") {reference[position].value}.")
