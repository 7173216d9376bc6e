"""The icons and the cursor as pictures: startgrid's chequered flag, nitrokit's nitrous bottle, and the
hand cursor as a pattern of black, white and transparent pixels."""

import math

from PIL import Image, ImageDraw

from drawing import ORANGE, rnd

# The flag at 16 px: '#' the pole, 'w' white, 'b' black, ' ' transparent.
FLAG16 = [
    "                ",
    " #              ",
    " #wwwbbbwwwbbb  ",
    " #wwwbbbwwwbbb  ",
    " #wwwbbbwwwbbb  ",
    " #bbbwwwbbbwww  ",
    " #bbbwwwbbbwww  ",
    " #bbbwwwbbbwww  ",
    " #wwwbbbwwwbbb  ",
    " #wwwbbbwwwbbb  ",
    " #wwwbbbwwwbbb  ",
    " #              ",
    " #              ",
    " #              ",
    " #              ",
    "                ",
]


def flag_icon(size):
    """startgrid's icon at size px: a chequered flag on a dark tile, over starting-grid boxes from 48 px."""
    if size == 16:
        # drawn pixel by pixel: scaled-down squares would blur into grey
        img = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
        px = img.load()
        colours = {"#": (150, 150, 155, 255), "w": (255, 255, 255, 255), "b": (16, 16, 16, 255)}
        for y, row in enumerate(FLAG16):
            for x, ch in enumerate(row):
                if ch in colours:
                    px[x, y] = colours[ch]
        # an orange rim keeps the flag visible on dark and light backgrounds
        for y in range(2, 11):
            px[14, y] = ORANGE + (255,)
        for x in range(2, 15):
            px[x, 11] = ORANGE + (255,)
        return img
    S = 8
    W = size * S
    img = Image.new("RGBA", (W, W), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    m = W / 16.0
    d.rounded_rectangle([0, 0, W - 1, W - 1], radius=W // 6, fill=(24, 26, 34, 255), outline=ORANGE + (255,),
                        width=max(S, W // 24))
    if size >= 48:
        # starting-grid boxes on the tile's lower half
        for k, (bx, by) in enumerate(((3.0, 11.6), (8.4, 12.8))):
            d.line([(bx * m, by * m), ((bx + 4.2) * m, by * m)], fill=(235, 235, 235, 255), width=max(S, int(0.45 * m)))
            d.line([(bx * m, by * m), (bx * m, (by + 1.6) * m)], fill=(235, 235, 235, 255), width=max(S, int(0.45 * m)))
            d.line([((bx + 4.2) * m, by * m), ((bx + 4.2) * m, (by + 1.6) * m)], fill=(235, 235, 235, 255), width=max(S, int(0.45 * m)))
        top, bottom = 1.8, 10.6
    else:
        top, bottom = 2.2, 13.8
    if size >= 256:
        d.rectangle([2.6 * m, top * m, 3.6 * m, bottom * m], fill=(210, 210, 215, 255))
    n_x, n_y = 4, 3
    fw = 10.2 * m
    fh = (6.6 if size >= 48 else 7.2) * m
    x0, y0 = 3.6 * m, (top + 0.3) * m

    def pt(u, v):
        return (x0 + u * fw / n_x, y0 + v * fh / n_y + math.sin(u / n_x * math.pi * 1.5) * 0.7 * m)

    if size >= 256:
        for i in range(n_x):
            for j in range(n_y):
                c = (255, 255, 255, 255) if (i + j) % 2 == 0 else (20, 20, 20, 255)
                d.polygon([pt(i, j), pt(i + 1, j), pt(i + 1, j + 1), pt(i, j + 1)], fill=c)
        return img.resize((size, size), Image.LANCZOS)
    # small sizes: the flag on whole pixels, so that the squares stay sharp
    img = img.resize((size, size), Image.LANCZOS)
    d = ImageDraw.Draw(img)
    # square size, top left corner of the flag, and how far the pole reaches below it
    q, fx, fy, tail = {24: (4, 6, 4, 4), 32: (5, 10, 6, 5), 48: (7, 13, 6, 3), 64: (10, 16, 8, 4)}[size]
    d.rectangle([fx - 3, fy - 1, fx - 2 + (size // 48), fy + 3 * q + tail], fill=(210, 210, 215, 255))
    for i in range(n_x):
        for j in range(n_y):
            c = (255, 255, 255, 255) if (i + j) % 2 == 0 else (16, 16, 16, 255)
            d.rectangle([fx + i * q, fy + j * q, fx + (i + 1) * q - 1, fy + (j + 1) * q - 1], fill=c)
    return img


def nitro_icon(size):
    """nitrokit's icon at size px: a nitrous bottle over a flame."""
    S = 8
    W = size * S
    img = Image.new("RGBA", (W, W), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    m = W / 16.0
    # flame
    d.polygon([(7.5 * m, 15.8 * m), (4.2 * m, 13 * m), (5.5 * m, 10.8 * m), (6.2 * m, 12.2 * m), (7.5 * m, 9.2 * m),
               (8.8 * m, 12.2 * m), (9.5 * m, 10.8 * m), (10.8 * m, 13 * m)], fill=(255, 120, 10, 255))
    d.polygon([(7.5 * m, 15.5 * m), (6 * m, 13.6 * m), (7.5 * m, 11.5 * m), (9 * m, 13.6 * m)], fill=(255, 230, 80, 255))
    # bottle
    d.rounded_rectangle([4.8 * m, 2.6 * m, 10.2 * m, 11 * m], radius=2.2 * m, fill=(40, 90, 220, 255), outline=(200, 220, 255, 255), width=max(S, int(0.5 * m)))
    d.rectangle([6.6 * m, 0.6 * m, 8.4 * m, 2.8 * m], fill=(200, 200, 210, 255))
    d.rectangle([5.0 * m, 5.4 * m, 10.0 * m, 7.8 * m], fill=(240, 240, 245, 255))
    d.rectangle([5.6 * m, 6.1 * m, 9.4 * m, 7.1 * m], fill=(210, 30, 30, 255))
    return img.resize((size, size), Image.LANCZOS)


# The hand cursor: '#' black, '.' white, ' ' transparent. The index fingertip is at (13, 9).
HAND = [
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "            ###",
    "           #...#",
    "           #...#",
    "           #...#",
    "           #...#",
    "           #...###",
    "           #...#..###",
    "           #...#..#..##",
    "           #...#..#..#.#",
    "        ## #...#..#..#..#",
    "       #..##...........#.#",
    "       #...#.............#",
    "        #..#.............#",
    "        #................#",
    "         #...............#",
    "         #..............#",
    "          #.............#",
    "          #............#",
    "           #...........#",
    "           #...........#",
    "            #.........#",
    "            ###########",
    "",
]
HOTSPOT = (13, 9)


def hand_rows():
    """The hand as 32 rows of 32 pixels."""
    rows = [r.ljust(32) for r in HAND]
    assert len(rows) == 32 and all(len(r) == 32 for r in rows)
    assert rows[HOTSPOT[1]][HOTSPOT[0]] == "#"
    assert all(r[HOTSPOT[0]] == " " for r in rows[:HOTSPOT[1]])   # nothing above the fingertip
    return rows


def scaled_hand(z):
    """The hand at 1.5x or 2x: the 1x pattern enlarged six times, then reduced to 32 * z pixels with a box
    filter (exact doubling at 2x, soft edges at 1.5x). Returns the picture and its hot spot, which lies in
    the fingertip's pixel of the 1x cursor."""
    big = Image.new("RGBA", (32 * 6, 32 * 6), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    colours = {"#": (0, 0, 0, 255), ".": (255, 255, 255, 255)}
    for y, row in enumerate(hand_rows()):
        for x, ch in enumerate(row):
            if ch in colours:
                d.rectangle([x * 6, y * 6, x * 6 + 5, y * 6 + 5], fill=colours[ch])
    size = rnd(32 * z)
    img = big.resize((size, size), Image.BOX)
    hot = (int(HOTSPOT[0] * z + z / 2), int(HOTSPOT[1] * z + z / 2))
    assert img.getpixel(hot)[3] == 255 and all(img.getpixel((hot[0], y))[3] == 0 for y in range(hot[1] - int(z)))
    return img, hot
