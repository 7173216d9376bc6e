"""The stand-ins: made-up bytes wherever neither the game's known bytes nor its names give one, the
same on every run (a fixed-seed generator, no clock, no randomness from the system)."""
from car_rules import CAR1_FIRST_VALUES, CAR3_VALUES, EQUAL_POSITIONS, car_positions, triple_49876
from profile_layout import BASE_CAR, CAR_COUNT, CAR_RECORD_LAST


class Generator:
    """xorshift64*: small, fixed, the same on every Python."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF or 1

    def next64(self):
        x = self.state
        x ^= (x >> 12)
        x ^= (x << 25) & 0xFFFFFFFFFFFFFFFF
        x ^= (x >> 27)
        self.state = x
        return (x * 0x2545F4914F6CDD1D) & 0xFFFFFFFFFFFFFFFF

    def byte(self):
        return self.next64() >> 56


def stand_in_table():
    """{car: {position: value}}: the known values and stand-ins for all the rest, as the previous
    release carried them (the derived bytes are laid over them; the stand-ins stay as they were)."""
    rng = Generator(0x5347_2004_0000_0031)
    table = {}
    known = {3: dict(CAR3_VALUES), 1: dict(CAR1_FIRST_VALUES)}
    for car in range(1, CAR_COUNT + 1):
        t = triple_49876(car)
        if t is not None:
            known.setdefault(car, {}).update(zip((49876, 49877, 49878), t))
    copies = dict(EQUAL_POSITIONS)
    # Car 4 first: the base profile carries its car record, the others must differ from it.
    order = [BASE_CAR] + [c for c in range(1, CAR_COUNT + 1) if c != BASE_CAR]
    for car in order:
        values = {}
        for position in car_positions(car):
            if position in known.get(car, {}):
                values[position] = known[car][position]
                continue
            if position in copies and copies[position] in values:
                values[position] = values[copies[position]]
                continue
            avoid = set()
            if car != BASE_CAR and position in table.get(BASE_CAR, {}) and position <= CAR_RECORD_LAST:
                avoid.add(table[BASE_CAR][position])
            if car == BASE_CAR and position in CAR1_FIRST_VALUES:
                avoid.add(CAR1_FIRST_VALUES[position])
            value = rng.byte()
            while value in avoid:
                value = rng.byte()
            values[position] = value
        table[car] = values
    return table
