#!/usr/bin/env python3
"""Draws every picture of the startgrid wizard, and the nitrokit icon beside the trainer window.

Every picture is drawn at 1x (its size at 96 DPI), 1.5x and 2x, so that the wizard stays sharp on
high-DPI screens: "bg1.jpg", "bg1_150.jpg", "bg1_200.jpg". The icons carry the sizes 1x to 2x of
their big and small images, the hand cursor comes as hand.cur, hand_150.cur and hand_200.cur. The
larger sizes are listed for the resource compiler in scaled_pictures.rc.

All artwork is procedural: gradients, shapes and text drawn with Pillow, so the
files can be regenerated at any time with

    /usr/bin/python3 startgrid/assets/art/make_art.py

The output goes to this folder and nitrokit/window/. Random numbers come from fixed
seeds, so two runs produce the same files.
"""

import io
import math
import os
import random
import struct

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

OUT = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(OUT)))
FONT_DIR = "/usr/share/fonts/truetype/liberation"

ORANGE = (255, 128, 0)      # the car list's selection colour, used as the main accent
CYAN = (40, 200, 255)
MAGENTA = (230, 40, 160)


# ---------------------------------------------------------------- helpers

def font(style, size):
    names = {
        "bold": "LiberationSans-Bold.ttf",
        "bolditalic": "LiberationSans-BoldItalic.ttf",
        "regular": "LiberationSans-Regular.ttf",
        "italic": "LiberationSans-Italic.ttf",
        "narrowbold": "LiberationSansNarrow-Bold.ttf",
    }
    return ImageFont.truetype(os.path.join(FONT_DIR, names[style]), size)


# The drawn sizes: the factor by which every position, size, line width and blur of a picture grows.
SCALES = ((1, ""), (1.5, "_150"), (2, "_200"))


def rnd(v):
    """Rounds a half upwards, as the program does when it scales the design."""
    return int(math.floor(v + 0.5))


def scaled(size, z):
    return (rnd(size[0] * z), rnd(size[1] * z))


def sbox(box, z):
    return tuple(v * z for v in box)


def spts(points, z):
    return [(x * z, y * z) for x, y in points]


def line_width(width, z):
    return max(1, rnd(width * z))


def clamp(v):
    return max(0, min(255, int(round(v))))


def mix(a, b, t):
    return tuple(clamp(x + (y - x) * t) for x, y in zip(a, b))


def lighten(c, t):
    return mix(c, (255, 255, 255), t)


def darken(c, t):
    return mix(c, (0, 0, 0), t)


def vgradient(size, stops):
    """RGB image with a vertical gradient; stops are (position 0..1, colour)."""
    w, h = size
    col = Image.new("RGB", (1, h))
    px = col.load()
    for y in range(h):
        t = y / max(1, h - 1)
        for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
            if p0 <= t <= p1:
                px[0, y] = mix(c0, c1, (t - p0) / max(1e-9, p1 - p0))
                break
        else:
            px[0, y] = stops[0][1] if t < stops[0][0] else stops[-1][1]
    return col.resize((w, h), Image.NEAREST)


def hgradient(size, stops):
    w, h = size
    return vgradient((h, w), stops).transpose(Image.TRANSPOSE)


def radial(size, centre, radius, inner=255, outer=0, squash=1.0):
    """L image: a soft round light, inner value at the centre, outer beyond radius."""
    g = Image.radial_gradient("L")  # 256x256, 0 in the centre, 255 at the rim
    g = g.point(lambda v: clamp(inner + (outer - inner) * min(1.0, v / 128.0)))
    rx, ry = radius, radius * squash
    g = g.resize((max(1, int(2 * rx * 2)), max(1, int(2 * ry * 2))), Image.BILINEAR)
    out = Image.new("L", size, outer)
    out.paste(g, (int(centre[0] - 2 * rx), int(centre[1] - 2 * ry)))
    return out


def light(img, mask, colour, strength=1.0):
    """Adds coloured light through an L mask (screen blend)."""
    if strength != 1.0:
        mask = mask.point(lambda v: clamp(v * strength))
    layer = Image.new("RGB", img.size, colour)
    black = Image.new("RGB", img.size, (0, 0, 0))
    return ImageChops.screen(img, Image.composite(layer, black, mask))


def shade(img, mask, factor):
    """Darkens img where mask is set: factor 0 = black, 1 = unchanged."""
    dark = img.point(lambda v: clamp(v * factor))
    return Image.composite(dark, img, mask)


def noise(size, seed, lo=0, hi=255):
    rng = random.Random(seed)
    w, h = size
    data = rng.randbytes(w * h)
    img = Image.frombytes("L", size, data)
    if (lo, hi) != (0, 255):
        img = img.point(lambda v: clamp(lo + (hi - lo) * v / 255))
    return img


def glow_text(img, xy, text, fnt, fill, glow, radius=6, strength=1.6, anchor="la", shadow=True, z=1):
    """Text with a glow; xy, the font and radius are already scaled, z scales the shadow."""
    mask = Image.new("L", img.size, 0)
    d = ImageDraw.Draw(mask)
    d.text(xy, text, font=fnt, fill=255, anchor=anchor)
    if shadow:
        sh = mask.filter(ImageFilter.GaussianBlur(2 * z)).transform(
            img.size, Image.AFFINE, (1, 0, -2 * z, 0, 1, -2 * z))
        img = shade(img, sh, 0.25)
    if glow:
        g = mask.filter(ImageFilter.GaussianBlur(radius))
        img = light(img, g, glow, strength)
    img.paste(fill, mask=mask)
    return img


def rounded_mask(size, box, radius, blur=0):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).rounded_rectangle(box, radius=radius, fill=255)
    if blur:
        m = m.filter(ImageFilter.GaussianBlur(blur))
    return m


def neon_rect(img, box, colour, radius=6, width=1, glow=4, strength=1.0):
    m = Image.new("L", img.size, 0)
    ImageDraw.Draw(m).rounded_rectangle(box, radius=radius, outline=255, width=width)
    img = light(img, m.filter(ImageFilter.GaussianBlur(glow)), colour, strength)
    return light(img, m, lighten(colour, 0.3), 0.9)


def neon_line(img, p0, p1, colour, width=2, glow=4, strength=1.2):
    m = Image.new("L", img.size, 0)
    ImageDraw.Draw(m).line([p0, p1], fill=255, width=width)
    img = light(img, m.filter(ImageFilter.GaussianBlur(glow)), colour, strength)
    return light(img, m, lighten(colour, 0.4), 1.0)


def save_jpeg(img, name, size, quality=90, max_bytes=None, min_quality=40):
    assert img.size == size, (name, img.size, size)
    img = img.convert("RGB")
    q = quality
    while True:
        buf = io.BytesIO()
        img.save(buf, "JPEG", quality=q, optimize=True, subsampling=0 if q >= 90 else 2)
        data = buf.getvalue()
        if max_bytes is None or len(data) <= max_bytes or q <= min_quality:
            break
        q -= 2
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
    check = Image.open(os.path.join(OUT, name))
    assert check.size == size and check.format == "JPEG", name
    return len(data)


def save_png(img, name, size):
    assert img.size == size, (name, img.size, size)
    img.save(os.path.join(OUT, name), "PNG", optimize=True)
    check = Image.open(os.path.join(OUT, name))
    assert check.size == size and check.format == "PNG", name


# ---------------------------------------------------------------- night city

def skyline(size, horizon, seed, far=False, z=1):
    """Returns (silhouette mask, lit windows RGB, neon sign list) of a row of buildings, drawn at z;
    size, horizon and the signs are in 1x pixels."""
    w, h = size
    rng = random.Random(seed)
    sil = Image.new("L", scaled(size, z), 0)
    win = Image.new("RGB", scaled(size, z), (0, 0, 0))
    ds = ImageDraw.Draw(sil)
    dw = ImageDraw.Draw(win)
    signs = []
    x = -rng.randint(0, 30)
    while x < w:
        bw = rng.randint(22, 60) if not far else rng.randint(14, 40)
        bh = rng.randint(40, 170) if not far else rng.randint(60, 200)
        top = horizon - bh
        ds.rectangle(sbox([x, top, x + bw, horizon], z), fill=255)
        if rng.random() < 0.3:     # stepped roof / antenna
            ds.rectangle(sbox([x + bw // 3, top - rng.randint(6, 18), x + 2 * bw // 3, top], z), fill=255)
        if rng.random() < 0.2:
            ax = x + rng.randint(4, bw - 4)
            ds.line(sbox([ax, top - 30, ax, top], z), fill=255, width=line_width(1, z))
        # windows
        step_x, step_y = (5, 6) if not far else (4, 5)
        for wy in range(top + 5, horizon - 4, step_y):
            for wx in range(x + 3, x + bw - 3, step_x):
                if rng.random() < (0.18 if not far else 0.12):
                    c = rng.choice([(255, 210, 130), (255, 230, 170), (150, 200, 255), (255, 170, 90)])
                    c = darken(c, rng.uniform(0.35, 0.75) + (0.15 if far else 0))
                    dw.rectangle([wx * z, wy * z, (wx + 2) * z - 1, (wy + 3) * z - 1], fill=c)
        if not far and rng.random() < 0.35 and bh > 60:
            sy = top + rng.randint(10, max(11, bh // 2))
            signs.append((x + 4, sy, x + bw - 4, sy + rng.randint(5, 10),
                          rng.choice([ORANGE, CYAN, MAGENTA, (255, 60, 60)])))
        x += bw + rng.randint(-4, 6)
    return sil, win, signs


def city(size, seed, horizon, road=True, vp=None, brightness=1.0, z=1):
    """A night city street: sky, two rows of buildings with lit windows and neon signs, wet asphalt.
    Size, horizon and vanishing point in 1x pixels; drawn at z."""
    w, h = size
    size = scaled(size, z)
    W, H = size
    img = vgradient(size, [(0.0, (4, 5, 14)), (horizon / h * 0.7, (12, 12, 32)),
                           (horizon / h, (42, 22, 52)), (min(1.0, horizon / h + 0.02), (18, 16, 22)),
                           (1.0, (6, 6, 8))])
    # haze over the horizon
    haze = radial(size, (W * 0.55, horizon * z), W * 0.6, inner=120, outer=0, squash=0.25)
    img = light(img, haze, (120, 50, 110), 0.6)
    # far buildings
    sil, win, _ = skyline((w, h), horizon, seed + 1, far=True, z=z)
    img.paste((20, 18, 38), mask=sil)
    img = ImageChops.add(img, Image.composite(win, Image.new("RGB", size), sil))
    # near buildings
    sil, win, signs = skyline((w, h), horizon, seed + 2, z=z)
    img.paste((9, 9, 16), mask=sil)
    img = ImageChops.add(img, Image.composite(win, Image.new("RGB", size), sil))
    for (x0, y0, x1, y1, c) in signs:
        m = Image.new("L", size, 0)
        ImageDraw.Draw(m).rectangle(sbox([x0, y0, x1, y1], z), outline=255, width=line_width(1, z))
        img = light(img, m.filter(ImageFilter.GaussianBlur(5 * z)), c, 1.5)
        img = light(img, m, lighten(c, 0.3), 0.9)
    if road:
        # wet asphalt: grain plus vertical reflections of the signs
        grain = noise((W, H - rnd(horizon * z)), seed + 3, 0, 60).filter(ImageFilter.GaussianBlur(0.6 * z))
        area = Image.new("L", size, 0)
        area.paste(grain, (0, rnd(horizon * z)))
        img = light(img, area, (60, 60, 70), 0.35)
        for (x0, y0, x1, y1, c) in signs:
            m = Image.new("L", size, 0)
            ImageDraw.Draw(m).rectangle([x0 * z, (horizon + 2) * z, x1 * z, H], fill=255)
            fade = vgradient((1, H), [(0, (0, 0, 0)), (horizon / h, (110, 110, 110)), (1.0, (0, 0, 0))]).convert("L")
            m = ImageChops.multiply(m, fade.resize(size))
            img = light(img, m.filter(ImageFilter.GaussianBlur(6 * z)), c, 0.5)
        # lane markings in perspective
        vx, vy = vp if vp else (w * 0.5, horizon)
        d = Image.new("L", size, 0)
        dd = ImageDraw.Draw(d)
        for k in range(14):
            t0 = (k / 14.0) ** 2
            t1 = ((k + 0.5) / 14.0) ** 2
            y0 = vy + (h - vy) * t0
            y1 = vy + (h - vy) * t1
            x0 = vx + (w * 0.5 - vx) * t0
            x1 = vx + (w * 0.5 - vx) * t1
            dd.line(sbox([x0, y0, x1, y1], z), fill=200, width=max(1, int((1 + 5 * t1) * z)))
        for side in (-1, 1):
            dd.line(sbox([vx, vy, vx + side * w * 1.2, h], z), fill=120, width=line_width(3, z))
        img = light(img, d.filter(ImageFilter.GaussianBlur(0.8 * z)), (200, 190, 150), 0.5)
    if brightness != 1.0:
        img = img.point(lambda v: clamp(v * brightness))
    return img


def page_base(size, seed, z=1):
    """The common page background: a darkened city at the top, asphalt below, dark bottom strip."""
    w, h = size
    img = city(size, seed, horizon=int(h * 0.42), vp=(w * 0.62, int(h * 0.42)), z=z)
    W, H = img.size
    # vignette
    vig = radial(img.size, (W / 2, H * 0.45), W * 0.75, inner=0, outer=210, squash=0.8)
    img = shade(img, vig, 0.35)
    img = img.point(lambda v: clamp(v * 0.85))
    # bottom strip for the two buttons: near black with a thin accent line
    strip = vgradient((W, rnd(50 * z)), [(0, (10, 10, 14)), (1, (2, 2, 3))])
    mask = vgradient((W, rnd(50 * z)), [(0, (0, 0, 0)), (0.25, (255, 255, 255)), (1, (255, 255, 255))]).convert("L")
    img.paste(strip, (0, rnd(405 * z)), mask)
    img = neon_line(img, (0, 412 * z), (W, 412 * z), ORANGE, width=line_width(1, z), glow=3 * z, strength=0.6)
    return img


def panel(img, box, radius=10, factor=0.22, border=None, z=1):
    """A dark glass panel behind text (box in 1x pixels)."""
    box = sbox(box, z)
    m = rounded_mask(img.size, box, radius * z, blur=3 * z)
    img = shade(img, m, factor)
    if border:
        img = neon_rect(img, box, border, radius=radius * z, width=line_width(1, z), glow=3 * z, strength=0.6)
    return img


def heading(img, xy, text, size=30, colour=(255, 255, 255), glow=ORANGE, z=1):
    f = font("bolditalic", rnd(size * z))
    xy = sbox(xy, z)
    img = glow_text(img, xy, text, f, colour, glow, radius=7 * z, strength=1.3, z=z)
    x, y = xy
    bbox = ImageDraw.Draw(img).textbbox(xy, text, font=f)
    y2 = bbox[3] + 6 * z
    return neon_line(img, (x, y2), (min(img.size[0] - 12 * z, bbox[2] + 40 * z), y2), glow, width=line_width(2, z),
                     glow=4 * z, strength=1.0)


def steps(img, current, z=1):
    """Five small bars at the top right: the wizard's progress."""
    m_done = Image.new("L", img.size, 0)
    m_todo = Image.new("L", img.size, 0)
    for k in range(5):
        x = img.size[0] - (24 + (4 - k) * 22) * z
        box = (x - 16 * z, 10 * z, x, 14 * z)
        ImageDraw.Draw(m_done if k < current else m_todo).rounded_rectangle(box, radius=2 * z, fill=255)
    img = light(img, m_done.filter(ImageFilter.GaussianBlur(3 * z)), ORANGE, 1.2)
    img = light(img, m_done, (255, 190, 110), 1.0)
    return light(img, m_todo, (70, 70, 84), 1.0)


def field_frame(img, box, z=1):
    """A glowing frame around a text box the program places there (the box itself is black)."""
    x0, y0, x1, y1 = box
    img.paste((0, 0, 0), (rnd(x0 * z), rnd(y0 * z), rnd(x1 * z), rnd(y1 * z)))
    return neon_rect(img, sbox((x0 - 3, y0 - 3, x1 + 2, y1 + 2), z), ORANGE, radius=4 * z, width=line_width(1, z),
                     glow=3 * z, strength=1.0)


# ---------------------------------------------------------------- pages

def make_bg1(z=1):
    size = (600, 450)
    img = page_base(size, 101, z)
    img = heading(img, (49, 20), "Create a new profile", z=z)
    img = steps(img, 1, z)
    img = panel(img, (38, 68, 566, 178), factor=0.2, border=(120, 120, 150), z=z)
    img = panel(img, (130, 186, 450, 224), factor=0.2, z=z)
    img = field_frame(img, (249, 193, 437, 215), z)
    img = panel(img, (38, 236, 566, 404), factor=0.2, border=(120, 120, 150), z=z)
    return img


def make_bg2(z=1):
    size = (600, 460)
    img = page_base(size, 202, z)
    img = heading(img, (35, 60), "Before you choose", z=z)
    img = steps(img, 2, z)
    img = panel(img, (24, 135, 576, 350), factor=0.2, border=(120, 120, 150), z=z)
    # warning triangle at the right of the heading
    m = Image.new("L", img.size, 0)
    ImageDraw.Draw(m).polygon(spts([(520, 48), (548, 98), (492, 98)], z), outline=255, width=line_width(3, z))
    ImageDraw.Draw(m).line(spts([(520, 64), (520, 84)], z), fill=255, width=line_width(4, z))
    ImageDraw.Draw(m).ellipse(sbox([517, 88, 523, 94], z), fill=255)
    img = light(img, m.filter(ImageFilter.GaussianBlur(5 * z)), (255, 200, 0), 1.4)
    img = light(img, m, (255, 230, 120), 1.0)
    return img


def make_bg3(z=1):
    size = (600, 460)
    img = page_base(size, 303, z)
    img = heading(img, (27, 8), "Choose your starting car", size=28, z=z)
    img = steps(img, 3, z)
    # frame around the car list (27,58 545x100)
    img.paste((0, 0, 0), tuple(rnd(v * z) for v in (27, 58, 572, 158)))
    img = neon_rect(img, sbox((23, 54, 575, 161), z), ORANGE, radius=5 * z, width=line_width(1, z), glow=4 * z,
                    strength=1.0)
    # a lit garage floor below the list
    floor = radial(img.size, (300 * z, 385 * z), 260 * z, inner=110, outer=0, squash=0.22)
    img = light(img, floor, (90, 110, 160), 0.7)
    img = shade(img, radial(img.size, (300 * z, 230 * z), 300 * z, inner=150, outer=0, squash=0.3), 0.5)
    return neon_car(img, CARS[16], 300 * z, 378 * z, 2.7 * z, CYAN, z)


def make_bg4(z=1):
    size = (600, 460)
    img = page_base(size, 404, z)
    img = heading(img, (24, 12), "Starting money", z=z)
    img = steps(img, 4, z)
    img = panel(img, (290, 40, 572, 94), factor=0.2, z=z)
    img = field_frame(img, (367, 50, 556, 83), z)
    img = panel(img, (264, 178, 572, 404), factor=0.2, border=(120, 120, 150), z=z)
    # a neon dollar sign on the left
    f = font("bolditalic", rnd(150 * z))
    img = glow_text(img, (120 * z, 250 * z), "$", f, (255, 210, 90), ORANGE, radius=10 * z, strength=1.5, anchor="mm",
                    z=z)
    return img


def make_bg5(z=1):
    size = (600, 460)
    img = page_base(size, 505, z)
    img = heading(img, (374, 26), "Unlock extras", size=28, z=z)
    img = steps(img, 5, z)
    img = panel(img, (10, 10, 136, 398), factor=0.2, border=(120, 120, 150), z=z)
    img = panel(img, (364, 88, 586, 398), factor=0.2, border=(120, 120, 150), z=z)
    # a chequered flag in the middle
    m = Image.new("L", img.size, 0)
    d = ImageDraw.Draw(m)
    for i in range(6):
        for j in range(4):
            if (i + j) % 2 == 0:
                x0 = 175 + i * 25
                y0 = 150 + j * 25 + int(8 * math.sin(i * 0.9))
                d.polygon(spts([(x0, y0), (x0 + 25, y0 + int(8 * math.sin((i + 1) * 0.9)) - int(8 * math.sin(i * 0.9))),
                                (x0 + 25, y0 + 25 + int(8 * math.sin((i + 1) * 0.9)) - int(8 * math.sin(i * 0.9))),
                                (x0, y0 + 25)], z), fill=255)
    d.line(spts([(172, 145), (172, 330)], z), fill=255, width=line_width(4, z))
    img = light(img, m.filter(ImageFilter.GaussianBlur(6 * z)), CYAN, 1.0)
    img = light(img, m, (200, 210, 220), 0.8)
    return img


def make_title(z=1):
    size = (400, 300)
    w, h = size
    img = city(size, 909, horizon=150, vp=(250, 150), z=z)
    big = img.size
    # light trails along the road
    for k, (c, off) in enumerate([((255, 40, 30), -30), ((255, 60, 40), -20), ((255, 240, 200), 25), ((255, 220, 160), 40)]):
        m = Image.new("L", big, 0)
        pts = []
        for i in range(41):
            t = i / 40.0
            y = 150 + (h - 150) * t ** 1.6
            x = 250 + (off * 6 - 0) * t ** 1.6 + 10 * math.sin(t * 3 + k)
            pts.append((x * z, y * z))
        ImageDraw.Draw(m).line(pts, fill=255, width=line_width(2, z))
        img = light(img, m.filter(ImageFilter.GaussianBlur(3 * z)), c, 1.4)
        img = light(img, m, lighten(c, 0.4), 0.9)
    # dark calm corner for the title, progress bar and message line
    calm = rounded_mask(big, sbox((-20, -20, 285, 78), z), 20 * z, blur=14 * z)
    img = shade(img, calm, 0.15)
    # corners where the credits stand
    img = shade(img, rounded_mask(big, sbox((230, -20, 420, 40), z), 12 * z, blur=10 * z), 0.4)
    img = shade(img, rounded_mask(big, sbox((-20, 255, 240, 320), z), 12 * z, blur=10 * z), 0.4)
    # the start lights: a gantry over the road with five red lamps
    m = Image.new("L", big, 0)
    d = ImageDraw.Draw(m)
    d.rectangle(sbox([176, 104, 344, 118], z), outline=255, width=line_width(1, z))
    d.line(spts([(182, 118), (170, 200)], z), fill=160, width=line_width(2, z))
    d.line(spts([(338, 118), (350, 200)], z), fill=160, width=line_width(2, z))
    img = shade(img, rounded_mask(big, sbox((176, 104, 345, 119), z), 2 * z), 0.1)
    img = light(img, m.filter(ImageFilter.GaussianBlur(2 * z)), (120, 130, 160), 0.8)
    img = light(img, m, (150, 160, 190), 0.7)
    lamps = Image.new("L", big, 0)
    dl = ImageDraw.Draw(lamps)
    for k in range(5):
        cx = 196 + k * 32
        dl.ellipse(sbox([cx - 5, 106, cx + 5, 116], z), fill=255)
    img = light(img, lamps.filter(ImageFilter.GaussianBlur(8 * z)), (255, 30, 20), 2.0)
    img = light(img, lamps.filter(ImageFilter.GaussianBlur(2 * z)), (255, 40, 30), 1.2)
    img = light(img, lamps, (255, 150, 130), 1.0)
    return img


# ---------------------------------------------------------------- buttons

def button(size, text, accent, arrow, z=1):
    S = 4
    w, h = size
    W, H = w * S, h * S
    body = vgradient((W, H), [(0, (62, 64, 74)), (0.45, (28, 29, 36)), (0.55, (16, 16, 20)), (1, (30, 30, 36))])
    mask = rounded_mask((W, H), (0, 0, W - 1, H - 1), H // 2)
    img = Image.new("RGB", (W, H), (0, 0, 0))
    img.paste(body, mask=mask)
    # accent rim
    rim = Image.new("L", (W, H), 0)
    ImageDraw.Draw(rim).rounded_rectangle((S, S, W - 1 - S, H - 1 - S), radius=H // 2 - S, outline=255, width=S)
    img = light(img, rim, accent, 0.9)
    # text
    f = font("bolditalic", 17 * S)
    tm = Image.new("L", (W, H), 0)
    dt = ImageDraw.Draw(tm)
    cx = W // 2 - (8 * S if arrow else 0)
    dt.text((cx, H // 2 + S // 2), text, font=f, fill=255, anchor="mm")
    if arrow:
        bb = dt.textbbox((cx, H // 2), text, font=f, anchor="mm")
        ax = bb[2] + 8 * S
        for k in range(2):
            x = ax + k * 7 * S
            dt.polygon([(x, H // 2 - 6 * S), (x + 6 * S, H // 2), (x, H // 2 + 6 * S)], fill=255)
    img = light(img, tm.filter(ImageFilter.GaussianBlur(3 * S)), accent, 1.0)
    img.paste((250, 250, 250), mask=tm)
    size = scaled(size, z)
    out = img.resize(size, Image.LANCZOS).convert("RGBA")
    alpha = mask.resize(size, Image.LANCZOS)
    out.putalpha(alpha)
    # fully transparent pixels carry black so that a plain blit still looks right on the dark strip
    px = out.load()
    for y in range(size[1]):
        for x in range(size[0]):
            r, g, b, a = px[x, y]
            if a == 0:
                px[x, y] = (0, 0, 0, 0)
    return out


# ---------------------------------------------------------------- car list parts

def list_parts(z=1):
    parts = {}
    # button face 15x24, grey with a bevel one unit wide
    W, H = scaled((15, 24), z)
    t = line_width(1, z)
    face = vgradient((W, H), [(0, (200, 200, 204)), (1, (128, 128, 134))])
    d = ImageDraw.Draw(face)
    d.rectangle([0, 0, W - 1, t - 1], fill=(236, 236, 240))
    d.rectangle([0, 0, t - 1, H - 1], fill=(230, 230, 234))
    d.rectangle([0, H - t, W - 1, H - 1], fill=(70, 70, 76))
    d.rectangle([W - t, 0, W - 1, H - 1], fill=(80, 80, 86))
    parts["listbutton.png"] = face
    # arrows 11x11 on transparent ground, drawn at 8x
    S = 8
    size = scaled((11, 11), z)
    for name, up in (("arrow_up.png", True), ("arrow_down.png", False)):
        a = Image.new("L", (11 * S, 11 * S), 0)
        da = ImageDraw.Draw(a)
        if up:
            da.polygon([(5.5 * S, 1.5 * S), (10 * S, 8.5 * S), (1 * S, 8.5 * S)], fill=255)
        else:
            da.polygon([(1 * S, 2.5 * S), (10 * S, 2.5 * S), (5.5 * S, 9.5 * S)], fill=255)
        a = a.resize(size, Image.LANCZOS)
        im = Image.new("RGBA", size, (30, 30, 36, 0))
        im.putalpha(a)
        px = im.load()
        for y in range(size[1]):
            for x in range(size[0]):
                if px[x, y][3] == 0:
                    px[x, y] = (0, 0, 0, 0)
        parts[name] = im
    # track 15x52: dark groove
    W, H = scaled((15, 52), z)
    tr = hgradient((W, H), [(0, (14, 14, 16)), (0.5, (34, 34, 38)), (1, (14, 14, 16))])
    d = ImageDraw.Draw(tr)
    d.rectangle([0, 0, t - 1, H - 1], fill=(6, 6, 8))
    d.rectangle([W - t, 0, W - 1, H - 1], fill=(70, 70, 76))
    for y in range(4, 52, 6):
        d.rectangle([rnd(5 * z), rnd(y * z), rnd(10 * z) - 1, rnd((y + 1) * z) - 1], fill=(48, 48, 54))
    parts["track.png"] = tr
    # green fill 15x50: lit from the left, darker downwards (each pixel from its place in 1x units)
    W, H = scaled((15, 50), z)
    g = Image.new("RGB", (W, H))
    px = g.load()
    for y in range(H):
        for x in range(W):
            u, v = (x + 0.5) / z - 0.5, (y + 0.5) / z - 0.5
            across = 1.0 - abs(u - 5.5) / 9.5
            down = 1.0 - v / 70.0
            base = mix((10, 90, 20), (120, 255, 110), across * down)
            px[x, y] = base
    parts["green.png"] = g
    # marker 15x15: a bright knob
    S = 8
    m = Image.new("RGB", (15 * S, 15 * S), (40, 40, 44))
    dm = ImageDraw.Draw(m)
    dm.rounded_rectangle((S, S, 14 * S - 1, 14 * S - 1), radius=3 * S, fill=(245, 150, 40), outline=(255, 230, 190), width=S)
    dm.line([(4 * S, 7.5 * S), (11 * S, 7.5 * S)], fill=(120, 60, 0), width=S)
    parts["marker.png"] = m.resize(scaled((15, 15), z), Image.LANCZOS)
    # the tick of an applied extras box: a green disc with a white tick, 16x16
    T = Image.new("RGBA", (16 * S, 16 * S), (0, 0, 0, 0))
    dt = ImageDraw.Draw(T)
    dt.ellipse((S // 2, S // 2, 16 * S - S // 2 - 1, 16 * S - S // 2 - 1), fill=(30, 150, 60, 255),
               outline=(235, 255, 235, 255), width=S)
    dt.line([(4.2 * S, 8.4 * S), (7.0 * S, 11.2 * S), (12.0 * S, 5.0 * S)], fill=(255, 255, 255, 255),
            width=int(1.9 * S), joint="curve")
    parts["tick.png"] = T.resize(scaled((16, 16), z), Image.LANCZOS)
    return parts


# ---------------------------------------------------------------- check box pictures

GREY = (64, 64, 64)


def check_picture(kind, size, z=1):
    S = 4
    w, h = size
    W, H = w * S, h * S
    img = Image.new("RGB", (W, H), GREY)
    d = ImageDraw.Draw(img)
    # a soft spot light behind the icon
    img = light(img, radial((W, H), (W / 2, H / 2), W * 0.4, inner=70, outer=0, squash=0.7), (90, 90, 100), 1.0)
    d = ImageDraw.Draw(img)
    if kind == 1:       # body parts: a wide-body coupe with a big rear wing, skirts and splitter
        outline = chaikin([(30, 172), (22, 142), (34, 120), (120, 112), (178, 80), (248, 78), (300, 110),
                           (372, 120), (390, 138), (386, 172)], 3)
        mask = Image.new("L", (W, H), 0)
        ImageDraw.Draw(mask).polygon(outline, fill=255)
        paint = vgradient((W, H), [(0, (255, 140, 90)), (0.45, (225, 60, 30)), (0.8, (120, 20, 10)), (1, (90, 15, 8))])
        img.paste(paint, mask=mask)
        d = ImageDraw.Draw(img)
        d.polygon(chaikin([(140, 110), (184, 88), (244, 86), (286, 110)], 2), fill=(40, 52, 72))
        d.line([(215, 86), (212, 110)], fill=(225, 60, 30), width=5)
        d.rectangle([100, 166, 300, 178], fill=(24, 24, 28))
        d.polygon([(352, 170), (398, 170), (398, 178), (350, 178)], fill=(24, 24, 28))
        d.line([(52, 86), (56, 118)], fill=(30, 30, 34), width=8)
        d.line([(92, 86), (94, 114)], fill=(30, 30, 34), width=8)
        d.polygon([(8, 72), (124, 80), (124, 90), (10, 88)], fill=(235, 235, 240))
        d.polygon([(8, 66), (18, 66), (18, 96), (8, 96)], fill=(30, 30, 34))
        d.polygon([(372, 124), (390, 134), (388, 140), (368, 132)], fill=(250, 250, 230))
        d.rectangle([22, 124, 36, 134], fill=(255, 40, 30))
        for cx in (98, 318):
            d.ellipse([cx - 40, 124, cx + 40, 204], fill=(14, 14, 16))
            d.ellipse([cx - 32, 132, cx + 32, 196], fill=(20, 20, 22))
            rim(d, cx, 164, 24, "spoke5", (210, 212, 218))
    elif kind == 2:     # performance: a turbo gauge
        cx, cy, r = W // 2, H // 2 + 10, 90
        d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(20, 20, 24), outline=(200, 200, 210), width=8)
        for i in range(11):
            a = math.radians(150 + i * 24)
            r0 = r - 14 if i % 2 == 0 else r - 10
            d.line([(cx + r0 * math.cos(a), cy + r0 * math.sin(a)), (cx + (r - 4) * math.cos(a), cy + (r - 4) * math.sin(a))],
                   fill=(230, 230, 230) if i < 8 else (255, 60, 40), width=6)
        a = math.radians(150 + 8.6 * 24)
        d.line([(cx, cy), (cx + (r - 22) * math.cos(a), cy + (r - 22) * math.sin(a))], fill=ORANGE, width=8)
        d.ellipse([cx - 12, cy - 12, cx + 12, cy + 12], fill=(220, 220, 220))
        f = font("bold", 26)
        d.text((cx, cy + 44), "BOOST", font=f, fill=(230, 230, 230), anchor="mm")
    elif kind == 3:     # graphics: a paint brush over a vinyl flame
        flame = [(30, 170), (90, 120), (80, 150), (150, 90), (140, 130), (230, 70), (210, 120), (330, 60), (290, 120), (380, 110), (360, 170)]
        d.polygon(flame, fill=(255, 120, 20))
        d.polygon([(x * 0.9 + 30, y * 0.9 + 25) for x, y in flame], fill=(255, 210, 40))
        d.line([(300, 20), (200, 140)], fill=(150, 90, 40), width=20)
        d.polygon([(196, 130), (220, 150), (180, 196), (160, 180)], fill=(200, 200, 210))
        d.polygon([(160, 180), (180, 196), (150, 216), (140, 200)], fill=(60, 150, 255))
    else:               # specialties: a nitrous bottle with a neon glow
        g = Image.new("L", (W, H), 0)
        ImageDraw.Draw(g).rounded_rectangle([150, 30, 250, 200], radius=40, fill=255)
        img = light(img, g.filter(ImageFilter.GaussianBlur(20)), CYAN, 0.9)
        d = ImageDraw.Draw(img)
        d.rounded_rectangle([160, 56, 240, 206], radius=36, fill=(40, 90, 210), outline=(180, 210, 255), width=4)
        d.rectangle([186, 26, 214, 60], fill=(200, 200, 210))
        d.rectangle([176, 16, 236, 30], fill=(170, 170, 180))
        d.rectangle([160, 110, 240, 150], fill=(230, 230, 240))
        f = font("bold", 30)
        d.text((200, 131), "NOS", font=f, fill=(200, 30, 30), anchor="mm")
        d.line([(60, 170), (130, 170)], fill=(60, 220, 255), width=6)
        d.line([(270, 170), (340, 170)], fill=(60, 220, 255), width=6)
    return img.resize(scaled(size, z), Image.LANCZOS)


# ---------------------------------------------------------------- cars

def make_car(n, z=1):
    return car_picture(CARS[n], z)


# Car shapes are written in picture pixels of the final 150x80 image (y = height above the
# ground line); positions along the car are fractions of its length from the rear (0) to the
# nose (1). The drawing happens at 4x and is scaled down.

BASE = dict(L=128, r=11, xr=0.185, xf=0.81, clear=5.5, bump=9, tail=24, belt_r=26, belt_f=25,
            roof=37, nose=20, rear="notch", deck_x=0.1, c_x=0.25, rr_x=0.37, rf_x=0.60, a_x=0.73,
            hood_x=0.95, cut=(0.27, 0.37), b_x=0.52, doors=4, smooth=3, rims="spoke5",
            rim_col=(190, 192, 198), spoiler=None, stripe=None, skirt=False, pillar_dark=True,
            chrome=False, extras=())


def design(*bases, **kw):
    s = dict(BASE)
    for b in bases:
        s.update(b)
    s.update(kw)
    return s


HATCH = dict(L=108, r=10.5, xr=0.17, xf=0.82, rear="hatch", tail=25, belt_r=26.5, belt_f=25, roof=38,
             c_x=0.06, rr_x=0.17, rf_x=0.52, a_x=0.70, hood_x=0.95, nose=21, cut=(0.10, 0.20), b_x=0.44, doors=2)
COUPE = dict(L=130, r=11, rear="fast", tail=22.5, belt_r=23.5, belt_f=22.5, roof=33, nose=18, c_x=0.2,
             rr_x=0.44, rf_x=0.58, a_x=0.73, hood_x=0.96, cut=None, b_x=None, doors=2, skirt=True)
SUV = dict(L=132, r=13.5, xr=0.19, xf=0.80, clear=10, bump=11, rear="hatch", tail=36, belt_r=38, belt_f=37,
           roof=53, nose=33, c_x=0.015, rr_x=0.04, rf_x=0.60, a_x=0.71, hood_x=0.96, cut=(0.04, 0.05),
           b_x=0.47, doors=4, smooth=2, pillar_dark=False, chrome=True)

CARS = {
    1: design(HATCH, L=100, colour=(205, 35, 35), rims="steel", roof=37, c_x=0.04, rr_x=0.13, rf_x=0.54, cut=(0.08, 0.16)),
    2: design(HATCH, L=104, colour=(235, 200, 30), rims="spoke5", roof=38, c_x=0.06, rr_x=0.18, rf_x=0.52, smooth=4),
    3: design(HATCH, L=106, colour=(35, 75, 200), rims="multi", roof=38.5, c_x=0.08, rr_x=0.22, rf_x=0.48, a_x=0.64, cut=(0.12, 0.24)),
    4: design(HATCH, L=114, colour=(165, 170, 178), rims="spoke5", roof=39.5, doors=4, b_x=0.45, c_x=0.05, rr_x=0.15, cut=(0.09, 0.18), spoiler="roof"),
    5: design(colour=(228, 228, 222), rims="disc"),
    6: design(COUPE, colour=(20, 135, 110), rims="mesh", rear="notch", deck_x=0.08, c_x=0.2, rr_x=0.33, rf_x=0.58, a_x=0.71, roof=34, cut=(0.24, 0.34), extras=("popup",)),
    7: design(L=110, r=10.5, xr=0.18, xf=0.80, rear="roadster", tail=22, belt_r=23, belt_f=22.5, roof=None, nose=17,
            a_x=0.62, hood_x=0.95, colour=(90, 165, 230), rims="spoke5", doors=2, b_x=None, smooth=3),
    8: design(L=124, colour=(130, 200, 40), rims="spoke5", tail=23, belt_r=25.5, roof=35.5, spoiler="lip", nose=19.5),
    9: design(SUV, L=132, r=14.5, clear=11, colour=(195, 170, 105), rims="steel_big", roof=55, rr_x=0.03, rf_x=0.60, a_x=0.645, hood_x=0.975,
            nose=37, smooth=1, extras=("hummer",), belt_r=40, belt_f=39.5, cut=(0.03, 0.03), b_x=0.45),
    10: design(SUV, L=134, colour=(38, 44, 64), rims="chrome", extras=("rails",)),
    11: design(SUV, L=132, colour=(115, 22, 40), rims="chrome", roof=51, rf_x=0.62, extras=("vtail",)),
    12: design(COUPE, colour=(190, 95, 45), rims="multi", roof=33, c_x=0.2, rr_x=0.42, spoiler="lip"),
    13: design(L=124, colour=(150, 105, 50), rims="disc", roof=36, a_x=0.72, nose=19.5),
    14: design(COUPE, L=126, colour=(125, 55, 175), rims="split", c_x=0.16, rr_x=0.38, rf_x=0.55, roof=33.5, tail=24, nose=17.5, spoiler="wing"),
    15: design(L=128, colour=(95, 98, 104), rims="split", roof=35.5, tail=23.5, belt_r=25.5, skirt=True, spoiler="lip", nose=19),
    16: design(COUPE, L=132, colour=(245, 140, 20), rims="spoke5", roof=32, c_x=0.2, rr_x=0.42, spoiler="hoop"),
    17: design(HATCH, L=112, colour=(20, 100, 55), rims="split", roof=37.5, skirt=True, spoiler="roof", c_x=0.05, rr_x=0.16, cut=(0.09, 0.19)),
    18: design(HATCH, L=116, colour=(165, 145, 205), rims="multi", roof=38, c_x=0.07, rr_x=0.2, rf_x=0.50, a_x=0.68, cut=(0.11, 0.22)),
    19: design(COUPE, L=124, colour=(210, 40, 140), rims="spoke5", roof=34.5, c_x=0.12, rr_x=0.32, tail=25, belt_r=25.5, spoiler="lip"),
    20: design(COUPE, L=128, colour=(60, 210, 200), rims="multi", roof=33.5, c_x=0.18, rr_x=0.40, spoiler="wing"),
    21: design(COUPE, L=116, colour=(238, 222, 170), rims="disc", rear="dome", roof=35, c_x=0.13, rr_x=0.46, rf_x=0.50, a_x=0.71, hood_x=0.94, smooth=2, cut=(0.24, 0.34), skirt=False, tail=23.5, belt_r=25, belt_f=24, nose=20.5),
    22: design(COUPE, L=128, colour=(105, 65, 40), rims="split", roof=33.5, rear="notch", deck_x=0.07, c_x=0.17, rr_x=0.34, cut=(0.2, 0.34), doors=2, b_x=0.5),
    23: design(COUPE, L=124, colour=(140, 215, 170), rims="spoke5", roof=33, c_x=0.22, rr_x=0.46, rf_x=0.56, smooth=4),
    24: design(COUPE, L=130, colour=(210, 40, 200), rims="multi", roof=34, c_x=0.18, rr_x=0.40),
    25: design(COUPE, L=134, colour=(95, 45, 95), rims="disc", roof=32, c_x=0.18, rr_x=0.38, rf_x=0.56, spoiler="wing", extras=("popup",)),
    26: design(L=132, colour=(30, 40, 110), rims="spoke5", roof=34.5, deck_x=0.09, c_x=0.22, rr_x=0.34, rf_x=0.58, a_x=0.70, doors=2, b_x=None,
             cut=(0.24, 0.34), tail=24, belt_r=25, extras=("scoop",)),
    27: design(COUPE, L=134, colour=(40, 170, 60), rims="spoke5", roof=34, c_x=0.17, rr_x=0.40, rf_x=0.56, a_x=0.67, stripe="racing", extras=("scoop",), spoiler="lip"),
    28: design(COUPE, L=134, colour=(15, 90, 135), rims="spoke5", rear="notch", deck_x=0.08, c_x=0.2, rr_x=0.33, roof=34, cut=(0.22, 0.33), spoiler="wing", extras=("roundtail",)),
    29: design(L=128, colour=(190, 215, 35), rims="spoke5", roof=36, spoiler="bigwing", skirt=True, stripe="side", rim_col=(230, 230, 235)),
    30: design(COUPE, L=122, colour=(235, 140, 130), rims="spoke5", roof=31, c_x=0.2, rr_x=0.44, rf_x=0.55, smooth=4, spoiler="hoop", extras=("popup",)),
    31: design(L=126, colour=(20, 110, 200), rims="spoke5", rim_col=(215, 175, 60), roof=36, spoiler="bigwing", skirt=True, extras=("scoop",)),
}


def lab(c):
    """CIE L*a*b* of an sRGB colour, to check that the car colours are told apart easily."""
    def lin(u):
        u /= 255.0
        return ((u + 0.055) / 1.055) ** 2.4 if u > 0.04045 else u / 12.92
    r, g, b = map(lin, c)
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.9505
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.089

    def f(t):
        return t ** (1 / 3.0) if t > 0.008856 else 7.787 * t + 16 / 116.0
    return (116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z)))


def check_car_colours():
    cols = {n: lab(s["colour"]) for n, s in CARS.items()}
    for a in cols:
        for b in cols:
            if a < b:
                dist = math.dist(cols[a], cols[b])
                assert dist >= 18, ("car colours too close", a, b, dist)


def chaikin(pts, iterations):
    for _ in range(iterations):
        out = []
        n = len(pts)
        for i in range(n):
            p, q = pts[i], pts[(i + 1) % n]
            out.append((0.75 * p[0] + 0.25 * q[0], 0.75 * p[1] + 0.25 * q[1]))
            out.append((0.25 * p[0] + 0.75 * q[0], 0.25 * p[1] + 0.75 * q[1]))
        pts = out
    return pts


def car_outline(s):
    c, b, t = s["clear"], s["bump"], s["tail"]
    front = [(s["a_x"], s["belt_f"] + 0.5), (s["hood_x"], s["nose"] + 1), (1.0, s["nose"] - 1.5),
             (1.008, c + b * 0.5), (0.99, c + 1), (0.975, c)]
    rear = s["rear"]
    if rear == "notch":
        back = [(0.02, c), (0.0, c + 3), (-0.006, t - 3), (0.012, t), (s["deck_x"], t + 1.2),
                (s["c_x"], s["belt_r"] + 1), (s["rr_x"], s["roof"]), (s["rf_x"], s["roof"])]
    elif rear == "fast":
        back = [(0.02, c), (0.0, c + 3), (-0.006, t - 2.5), (0.012, t), (s["c_x"], s["belt_r"] + 1.5),
                (s["rr_x"], s["roof"]), (s["rf_x"], s["roof"])]
    elif rear == "hatch":
        back = [(0.02, c), (0.0, c + 3), (-0.004, t), (s["c_x"], s["roof"] - 3.5),
                (s["rr_x"], s["roof"]), (s["rf_x"], s["roof"])]
    elif rear == "dome":
        # one round arc from the tail over the roof: rear quarter ellipse, then the screen
        back = [(0.02, c), (0.0, c + 3), (-0.006, t - 2.5)]
        peak = s["rr_x"]
        for k in range(0, 10):
            th = (math.pi / 2) * k / 9
            back.append((0.006 + (peak - 0.006) * th / (math.pi / 2), t + (s["roof"] - t) * math.sin(th)))
        for k in range(1, 6):
            ph = (math.pi / 2) * k / 6
            back.append((peak + (s["a_x"] - peak) * math.sin(ph), s["belt_f"] + 1 + (s["roof"] - s["belt_f"] - 1) * math.cos(ph)))
    elif rear == "roadster":
        back = [(0.02, c), (0.0, c + 3), (-0.006, t - 2.5), (0.012, t), (0.3, s["belt_r"] + 0.5)]
        front = [(s["a_x"], s["belt_f"])] + front[1:]
    return back + front


def neon_car(img, s, cx, ground, scale, colour, z=1):
    """A glowing line drawing of a car's side, used as decoration on a page (cx, ground and scale are
    already scaled; z scales the lines and the glow)."""
    L = s["L"] * scale

    def p(fx, hy):
        return (cx - L / 2 + fx * L, ground - hy * scale)

    m = Image.new("L", img.size, 0)
    d = ImageDraw.Draw(m)
    outline = chaikin([p(x, y) for x, y in car_outline(s)], s["smooth"])
    d.line(outline + [outline[0]], fill=255, width=line_width(2, z), joint="curve")
    cb, ct = s["cut"] or (s["c_x"] + 0.035, s["rr_x"] + 0.005)
    glass = chaikin([p(cb, s["belt_r"] + 1), p(ct, s["roof"] - 1.5), p(s["rf_x"], s["roof"] - 1.5),
                     p(s["a_x"] - 0.02, s["belt_f"] + 1)], 2)
    d.line(glass + [glass[0]], fill=200, width=line_width(2, z), joint="curve")
    for fx in (s["xr"], s["xf"]):
        wx, wy = p(fx, s["r"])
        ra = (s["r"] + 1.8) * scale
        d.ellipse([wx - ra, wy - ra, wx + ra, wy + ra], fill=0)
        d.arc([wx - ra, wy - ra, wx + ra, wy + ra], 180, 360, fill=255, width=line_width(2, z))
        for k, rr in enumerate((s["r"], s["r"] * 0.62)):
            r = rr * scale
            d.ellipse([wx - r, wy - r, wx + r, wy + r], outline=255 if k == 0 else 170, width=line_width(2, z))
    img = light(img, m.filter(ImageFilter.GaussianBlur(6 * z)), colour, 1.3)
    img = light(img, m.filter(ImageFilter.GaussianBlur(2 * z)), colour, 0.8)
    img = light(img, m, lighten(colour, 0.5), 0.8)
    # a faint mirror image on the wet floor
    refl = m.transpose(Image.FLIP_TOP_BOTTOM).transform(img.size, Image.AFFINE, (1, 0, 0, 0, 1, img.size[1] - 2 * ground))
    fade = vgradient((1, img.size[1]), [(0, (0, 0, 0)), (ground / img.size[1], (90, 90, 90)),
                                        (min(1.0, (ground + 40 * z) / img.size[1]), (0, 0, 0)), (1, (0, 0, 0))])
    refl = ImageChops.multiply(refl.filter(ImageFilter.GaussianBlur(2 * z)), fade.convert("L").resize(img.size))
    return light(img, refl, colour, 0.8)


class CarCanvas:
    """Maps car coordinates (fraction of length, height in final pixels) to the 4x canvas."""
    S = 4
    W, H = 150 * 4, 80 * 4
    GROUND = 70.5

    def __init__(self, s):
        self.s = s
        self.x0 = (150 - s["L"]) / 2.0

    def p(self, fx, hy):
        return ((self.x0 + fx * self.s["L"]) * self.S, (self.GROUND - hy) * self.S)

    def px(self, v):
        return v * self.S


def studio_background():
    S = 4
    W, H = 600, 320
    floor_y = int(57 * S)
    img = vgradient((W, H), [(0, (14, 16, 22)), (floor_y / H, (38, 40, 50)), (floor_y / H + 0.005, (30, 31, 36)),
                             (1.0, (10, 10, 12))])
    # spot light on the wall and the floor
    img = light(img, radial((W, H), (W * 0.5, H * 0.25), W * 0.42, inner=110, outer=0, squash=0.55), (80, 90, 120), 0.7)
    img = light(img, radial((W, H), (W * 0.5, H * 0.93), W * 0.45, inner=90, outer=0, squash=0.22), (120, 120, 130), 0.6)
    # wall panels
    d = ImageDraw.Draw(img)
    for x in range(-20, W, 120):
        d.line([(x, 0), (x, floor_y - 2)], fill=(26, 28, 36), width=3)
    d.line([(0, floor_y), (W, floor_y)], fill=(58, 60, 70), width=2)
    return img


STUDIO = None


def rim(draw, cx, cy, r, style, colour):
    dark = (24, 24, 28)
    if style in ("steel", "steel_big"):
        draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=darken(colour, 0.25))
        draw.ellipse([cx - r * 0.8, cy - r * 0.8, cx + r * 0.8, cy + r * 0.8], fill=darken(colour, 0.05))
        for i in range(6 if style == "steel_big" else 4):
            a = i * 2 * math.pi / (6 if style == "steel_big" else 4)
            hx, hy = cx + r * 0.55 * math.cos(a), cy + r * 0.55 * math.sin(a)
            draw.ellipse([hx - r * 0.12, hy - r * 0.12, hx + r * 0.12, hy + r * 0.12], fill=dark)
        draw.ellipse([cx - r * 0.3, cy - r * 0.3, cx + r * 0.3, cy + r * 0.3], fill=lighten(colour, 0.2))
        return
    draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=lighten(colour, 0.15))
    draw.ellipse([cx - r * 0.88, cy - r * 0.88, cx + r * 0.88, cy + r * 0.88], fill=(30, 30, 34))
    # brake disc and calliper
    draw.ellipse([cx - r * 0.7, cy - r * 0.7, cx + r * 0.7, cy + r * 0.7], fill=(70, 70, 74))
    draw.pieslice([cx - r * 0.72, cy - r * 0.72, cx + r * 0.72, cy + r * 0.72], 200, 250, fill=(200, 30, 30))
    if style == "disc":
        draw.ellipse([cx - r * 0.86, cy - r * 0.86, cx + r * 0.86, cy + r * 0.86], fill=colour)
        for i in range(5):
            a = i * 2 * math.pi / 5 + 0.3
            hx, hy = cx + r * 0.55 * math.cos(a), cy + r * 0.55 * math.sin(a)
            draw.ellipse([hx - r * 0.16, hy - r * 0.16, hx + r * 0.16, hy + r * 0.16], fill=dark)
    elif style == "mesh":
        for i in range(16):
            a = i * math.pi / 8
            draw.line([(cx, cy), (cx + r * 0.86 * math.cos(a), cy + r * 0.86 * math.sin(a))], fill=colour, width=max(2, int(r * 0.08)))
        for i in range(16):
            a = i * math.pi / 8 + math.pi / 16
            draw.line([(cx + r * 0.45 * math.cos(a), cy + r * 0.45 * math.sin(a)),
                       (cx + r * 0.86 * math.cos(a + 0.4), cy + r * 0.86 * math.sin(a + 0.4))], fill=colour, width=max(2, int(r * 0.06)))
    else:
        count, wdt = {"spoke5": (5, 0.2), "multi": (10, 0.09), "split": (12, 0.08), "chrome": (6, 0.18)}[style]
        for i in range(count):
            a = i * 2 * math.pi / count
            if style == "split":
                a += (0.12 if i % 2 else -0.12)
            draw.line([(cx, cy), (cx + r * 0.86 * math.cos(a), cy + r * 0.86 * math.sin(a))], fill=colour, width=max(2, int(r * wdt)))
    draw.ellipse([cx - r * 0.24, cy - r * 0.24, cx + r * 0.24, cy + r * 0.24], fill=lighten(colour, 0.1))
    draw.ellipse([cx - r * 0.09, cy - r * 0.09, cx + r * 0.09, cy + r * 0.09], fill=darken(colour, 0.5))


def car_picture(s, z=1):
    global STUDIO
    if STUDIO is None:
        STUDIO = studio_background()
    cv = CarCanvas(s)
    S = cv.S
    W, H = cv.W, cv.H
    col = s["colour"]
    pts = [cv.p(x, y) for x, y in car_outline(s)]
    pts = chaikin(pts, s["smooth"])
    body = Image.new("L", (W, H), 0)
    ImageDraw.Draw(body).polygon(pts, fill=255)
    # roof rails / spare wheel etc. join the body outline
    dbody = ImageDraw.Draw(body)
    if "hummer" in s["extras"]:
        dbody.rectangle([*cv.p(-0.03, s["clear"] + 24), *cv.p(0.0, s["clear"] + 8)], fill=255)

    # paint: gradient from a light roof to a dark sill, with a shoulder highlight
    top_y = cv.p(0, (s["roof"] or s["belt_r"]) + 1)[1]
    belt_y = cv.p(0, s["belt_r"])[1]
    bot_y = cv.p(0, s["clear"])[1]
    paint = vgradient((W, H), [(0, lighten(col, 0.35)), (top_y / H, lighten(col, 0.3)), (belt_y / H, lighten(col, 0.15)),
                               ((belt_y + 6 * S) / H, col), ((belt_y + 7 * S) / H, darken(col, 0.12)),
                               (bot_y / H, darken(col, 0.55)), (1, darken(col, 0.6))])
    car = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    car.paste(paint, mask=body)
    d = ImageDraw.Draw(car)

    # windows: the cabin above the belt line, inset from the body edge
    win = body.filter(ImageFilter.MinFilter(5)).filter(ImageFilter.MinFilter(5))
    clip = Image.new("L", (W, H), 0)
    dc = ImageDraw.Draw(clip)
    if s["roof"]:
        cb, ct = s["cut"] or (s["c_x"] + 0.035, s["rr_x"] + 0.005)
        dc.polygon([cv.p(cb, s["belt_r"] + 1.5), cv.p(ct, s["roof"] + 3), cv.p(1.2, s["roof"] + 3),
                    cv.p(1.2, s["belt_f"] + 1.5)], fill=255)
        win = ImageChops.multiply(win, clip)
        glass = vgradient((W, H), [(0, (110, 130, 150)), (top_y / H, (92, 110, 130)), (belt_y / H, (24, 30, 40)), (1, (24, 30, 40))])
        car.paste(glass, mask=win)
        # a diagonal reflection
        refl = Image.new("L", (W, H), 0)
        xa = cv.p(s["rf_x"] - 0.1, 0)[0]
        ImageDraw.Draw(refl).polygon([(xa, top_y), (xa + 40, top_y), (xa - 20, belt_y), (xa - 60, belt_y)], fill=90)
        refl = ImageChops.multiply(refl, win)
        car = Image.alpha_composite(car, Image.merge("RGBA", [*Image.new("RGB", (W, H), (230, 240, 255)).split(), refl]))
        d = ImageDraw.Draw(car)
        if s["b_x"]:
            bx = s["b_x"]
            pc = (22, 22, 26) if s["pillar_dark"] else darken(col, 0.1)
            d.polygon([cv.p(bx - 0.012, s["belt_r"]), cv.p(bx + 0.012, s["belt_r"]), cv.p(bx + 0.008, s["roof"]),
                       cv.p(bx - 0.016, s["roof"])], fill=pc)
    else:
        # roadster: low screen, roll hoops and a folded top
        ws = [cv.p(s["a_x"], s["belt_f"]), cv.p(s["a_x"] - 0.09, s["belt_f"] + 10), cv.p(s["a_x"] - 0.075, s["belt_f"] + 10),
              cv.p(s["a_x"] + 0.02, s["belt_f"])]
        d.polygon(ws, fill=(80, 100, 120))
        d.line([ws[0], ws[1]], fill=(30, 30, 34), width=S)
        # headrests and a driver
        for hx in (0.42, 0.5):
            d.rounded_rectangle([*cv.p(hx - 0.02, s["belt_r"] + 7), *cv.p(hx + 0.02, s["belt_r"])], radius=S * 1.5, fill=(30, 30, 32))
        d.ellipse([*cv.p(0.515, s["belt_r"] + 10.5), *cv.p(0.565, s["belt_r"] + 4)], fill=(40, 32, 30))
        d.rounded_rectangle([*cv.p(0.22, s["belt_r"] + 4), *cv.p(0.38, s["belt_r"] - 0.5)], radius=S * 2, fill=(28, 28, 30))

    # wheel arches
    arch = Image.new("L", (W, H), 0)
    da = ImageDraw.Draw(arch)
    wheels = []
    for fx in (s["xr"], s["xf"]):
        cx, cy = cv.p(fx, s["r"])
        ra = (s["r"] + 1.6) * S
        da.ellipse([cx - ra, cy - ra, cx + ra, cy + ra], fill=255)
        wheels.append((cx, cy))
    arch = ImageChops.multiply(arch, body)
    car.paste((12, 12, 14, 255), mask=arch)
    d = ImageDraw.Draw(car)

    # skirts, stripes
    if s["skirt"]:
        sk = Image.new("L", (W, H), 0)
        ImageDraw.Draw(sk).rectangle([*cv.p(0.0, s["clear"] + 2.5), *cv.p(1.0, s["clear"] - 1)], fill=255)
        sk = ImageChops.multiply(sk, body)
        sk = ImageChops.subtract(sk, arch)
        car.paste(darken(col, 0.6) + (255,), mask=sk)
    if s["stripe"]:
        st = Image.new("L", (W, H), 0)
        ds = ImageDraw.Draw(st)
        if s["stripe"] == "racing":
            ds.rectangle([*cv.p(0.0, s["clear"] + 5), *cv.p(1.0, s["clear"] + 3)], fill=255)
            ds.rectangle([*cv.p(0.0, s["belt_r"] - 3), *cv.p(1.0, s["belt_r"] - 4)], fill=255)
            scol = (20, 20, 22)
        else:
            ds.polygon([cv.p(0.05, s["belt_r"] - 6), cv.p(0.95, s["belt_f"] - 4), cv.p(0.95, s["belt_f"] - 6), cv.p(0.05, s["belt_r"] - 8)], fill=255)
            scol = (230, 40, 30)
        st = ImageChops.subtract(ImageChops.multiply(st, body), arch)
        car.paste(scol + (255,), mask=st)
    d = ImageDraw.Draw(car)

    line_col = darken(col, 0.6)
    # doors
    door_lines = []
    front_edge = s["xf"] - (s["r"] + 2.5) / s["L"]
    if s["doors"] == 4 and s["b_x"]:
        door_lines = [front_edge, s["b_x"] - 0.005, s["xr"] + (s["r"] + 3) / s["L"]]
    elif s["rear"] != "roadster":
        door_lines = [front_edge, (s["b_x"] or s["rr_x"]) + 0.02]
    else:
        door_lines = [front_edge, 0.40]
    for fx in door_lines:
        d.line([cv.p(fx, s["belt_r"] - 0.5), cv.p(fx - 0.005, s["clear"] + 2.5)], fill=line_col, width=S // 2 + 1)
    for fx in door_lines[1:]:
        hx0, hy0 = cv.p(fx + 0.025, s["belt_r"] - 3.2)
        d.rounded_rectangle([hx0, hy0, hx0 + 5 * S, hy0 + 1.2 * S], radius=S // 2, fill=lighten(col, 0.25) if not s["chrome"] else (220, 220, 225))
    # mirror
    if s["roof"]:
        mx, my = cv.p(s["a_x"] - 0.03, s["belt_f"] + 3)
        d.rounded_rectangle([mx, my, mx + 5 * S, my + 2.6 * S], radius=S, fill=darken(col, 0.15))
    # lights
    headlight = [cv.p(0.955 if "popup" not in s["extras"] else 0.985, s["nose"] - 0.5), cv.p(1.002, s["nose"] - 2.0),
                 cv.p(1.004, s["nose"] - 4.2), cv.p(0.96, s["nose"] - 3.0)]
    d.polygon(headlight, fill=(240, 240, 220))
    tl = [cv.p(-0.002, s["tail"] - 1.2), cv.p(0.03, s["tail"] - 0.8), cv.p(0.03, s["tail"] - 4), cv.p(-0.004, s["tail"] - 4.5)]
    if "vtail" in s["extras"]:
        tl = [cv.p(-0.002, s["roof"] - 6), cv.p(0.012, s["roof"] - 6), cv.p(0.012, s["clear"] + 12), cv.p(-0.002, s["clear"] + 12)]
    if "roundtail" in s["extras"]:
        # twin round tail lights seen from the side as two red discs at the tail
        tl = []
        for fx in (0.004, 0.028):
            cx, cy = cv.p(fx, s["tail"] - 2.6)
            d.ellipse([cx - 1.9 * S, cy - 1.9 * S, cx + 1.9 * S, cy + 1.9 * S], fill=(240, 40, 30))
        tl = [cv.p(-0.004, s["tail"] - 1), cv.p(0.04, s["tail"] - 1), cv.p(0.04, s["tail"] - 4.4), cv.p(-0.004, s["tail"] - 4.4)]
    else:
        d.polygon(tl, fill=(230, 30, 30))
    # front intake and rear bumper
    d.rounded_rectangle([*cv.p(0.955, s["clear"] + 5), *cv.p(1.003, s["clear"] + 2)], radius=S, fill=(20, 20, 22))
    d.ellipse([*cv.p(0.02, s["clear"] + 2.2), *cv.p(0.06, s["clear"] - 0.2)], fill=(40, 40, 44))

    # extras
    if "hummer" in s["extras"]:
        for k in range(6):
            d.line([cv.p(0.985, s["nose"] - 3 - k * 1.5), cv.p(1.0, s["nose"] - 3 - k * 1.5)], fill=(30, 30, 30), width=S)
        # spare wheel on the back and a step bar
        cx, cy = cv.p(-0.03, s["clear"] + 16)
        d.rounded_rectangle([cx - 3 * S, cy - 8 * S, cx + 2 * S, cy + 8 * S], radius=S * 2, fill=(20, 20, 22))
        d.rectangle([*cv.p(0.3, s["clear"] + 0.5), *cv.p(0.68, s["clear"] - 1.5)], fill=(60, 60, 64))
    if "hummer" in s["extras"]:
        # black fender flares and amber roof marker lights
        for cx, cy in wheels:
            ra = (s["r"] + 3.8) * S
            d.arc([cx - ra, cy - ra, cx + ra, cy + ra], 185, 355, fill=(50, 50, 52), width=int(2.6 * S))
        for fx in (0.56, 0.59, 0.62):
            d.rectangle([*cv.p(fx - 0.008, s["roof"] + 1.4), *cv.p(fx + 0.008, s["roof"] - 0.2)], fill=(255, 170, 40))
    if "rails" in s["extras"]:
        d.rectangle([*cv.p(0.08, s["roof"] + 2), *cv.p(0.55, s["roof"] + 0.5)], fill=(200, 200, 205))
    if s["chrome"]:
        d.line([cv.p(0.25, s["clear"] + 4), cv.p(0.7, s["clear"] + 4)], fill=(210, 210, 215), width=S)
        d.rectangle([*cv.p(0.98, s["nose"] - 2), *cv.p(1.005, s["nose"] - 8)], fill=(215, 215, 220))
    if "scoop" in s["extras"]:
        d.polygon([cv.p(0.80, s["nose"] + 2.5), cv.p(0.86, s["nose"] + 3.5), cv.p(0.90, s["nose"] + 2.2)], fill=darken(col, 0.4))
    # spoilers
    sc = darken(col, 0.2)
    t = s["tail"]
    if s["spoiler"] == "lip":
        d.polygon([cv.p(0.0, t + 0.3), cv.p(0.05, t + 1.6), cv.p(0.012, t + 2.2)], fill=sc)
    elif s["spoiler"] == "roof":
        d.polygon([cv.p(s["rr_x"] - 0.01, s["roof"] + 0.8), cv.p(s["c_x"] - 0.035, s["roof"] - 0.8),
                   cv.p(s["c_x"] - 0.02, s["roof"] - 2.5)], fill=(22, 22, 26))
    elif s["spoiler"] in ("wing", "bigwing", "hoop"):
        hgt = {"wing": 4.5, "bigwing": 6.5, "hoop": 3.5}[s["spoiler"]]
        for fx in (0.03, 0.085):
            d.line([cv.p(fx, t + 0.5), cv.p(fx - 0.01, t + hgt)], fill=(24, 24, 28), width=int(S * 1.2))
        d.polygon([cv.p(-0.02, t + hgt + 0.3), cv.p(0.13, t + hgt + 1.3), cv.p(0.13, t + hgt - 0.3), cv.p(-0.015, t + hgt - 1.4)],
                  fill=sc if s["spoiler"] != "bigwing" else (24, 24, 28))

    # wheels
    for cx, cy in wheels:
        r = s["r"] * S
        d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(18, 18, 20))
        d.ellipse([cx - r * 0.96, cy - r * 0.96, cx + r * 0.96, cy + r * 0.96], outline=(44, 44, 48), width=S)
        style = s["rims"]
        rr = r * (0.66 if style not in ("chrome",) else 0.74)
        rim(d, cx, cy, rr, style, s["rim_col"] if style not in ("chrome",) else (225, 228, 235))

    # glow of the lights
    glow = Image.new("L", (W, H), 0)
    ImageDraw.Draw(glow).polygon(headlight, fill=255)
    glow_r = Image.new("L", (W, H), 0)
    ImageDraw.Draw(glow_r).polygon(tl, fill=255)

    # compose on the studio: shadow, reflection, car, glow
    img = STUDIO.copy()
    sh = Image.new("L", (W, H), 0)
    g0 = cv.p(0.0, 0)[1]
    ImageDraw.Draw(sh).ellipse([*cv.p(-0.02, 2.5), *cv.p(1.02, -2.5)], fill=230)
    img = shade(img, sh.filter(ImageFilter.GaussianBlur(3 * S)), 0.15)
    refl = car.transpose(Image.FLIP_TOP_BOTTOM)
    offset = int(2 * g0 - H)
    gy = (H - g0) / H
    fade = vgradient((1, H), [(0, (80, 80, 80)), (gy, (80, 80, 80)), (gy + 14.0 * S / H, (0, 0, 0)), (1, (0, 0, 0))]).convert("L").resize((W, H))
    ra = ImageChops.multiply(refl.getchannel("A"), fade)
    layer = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    refl.putalpha(ra)
    layer.paste(refl, (0, offset))
    img = Image.alpha_composite(img.convert("RGBA"), layer)
    img = Image.alpha_composite(img, car).convert("RGB")
    img = light(img, glow.filter(ImageFilter.GaussianBlur(4 * S)), (255, 240, 200), 0.8)
    img = light(img, glow_r.filter(ImageFilter.GaussianBlur(3 * S)), (255, 30, 20), 0.6)
    small = img.resize(scaled((150, 80), z), Image.LANCZOS)
    return small.filter(ImageFilter.UnsharpMask(radius=z, percent=40, threshold=2))


# ---------------------------------------------------------------- icons and cursor

def icon_dib(img):
    """A 32-bit BITMAPINFOHEADER icon image with an AND mask from the alpha channel."""
    w, h = img.size
    img = img.convert("RGBA")
    px = img.load()
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, b, a = px[x, y]
            xor += bytes((b, g, r, a))
    stride = ((w + 31) // 32) * 4
    andm = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(stride)
        for x in range(w):
            if px[x, y][3] < 128:
                row[x // 8] |= 0x80 >> (x % 8)
        andm += row
    return header + bytes(xor) + bytes(andm)


def write_ico(path, images):
    """Writes a .ico: DIB images up to 48 px, a PNG image for 256 px."""
    entries = []
    blobs = []
    for im in images:
        w, h = im.size
        if w >= 256:
            buf = io.BytesIO()
            im.save(buf, "PNG", optimize=True)
            blob = buf.getvalue()
        else:
            blob = icon_dib(im)
        blobs.append(blob)
        entries.append((w, h))
    offset = 6 + 16 * len(images)
    data = struct.pack("<HHH", 0, 1, len(images))
    for (w, h), blob in zip(entries, blobs):
        data += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    data += b"".join(blobs)
    with open(path, "wb") as f:
        f.write(data)
    check = Image.open(path)
    assert sorted(check.info["sizes"]) == sorted(entries), (path, check.info["sizes"])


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


def write_cursor(path):
    rows = [r.ljust(32) for r in HAND]
    assert len(rows) == 32 and all(len(r) == 32 for r in rows)
    assert rows[HOTSPOT[1]][HOTSPOT[0]] == "#"
    assert all(r[HOTSPOT[0]] == " " for r in rows[:HOTSPOT[1]])   # nothing above the fingertip
    xor = bytearray()
    andm = bytearray()
    for y in range(31, -1, -1):         # bottom-up
        xr = bytearray(4)
        ar = bytearray(4)
        for x in range(32):
            ch = rows[y][x]
            bit = 0x80 >> (x % 8)
            if ch == " ":
                ar[x // 8] |= bit       # transparent: AND 1, XOR 0
            elif ch == ".":
                xr[x // 8] |= bit       # white: AND 0, XOR 1 (palette entry 1)
        xor += xr
        andm += ar
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, len(xor) + len(andm), 0, 0, 2, 0)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = header + palette + bytes(xor) + bytes(andm)
    data = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", 32, 32, 2, 0, HOTSPOT[0], HOTSPOT[1], len(image), 22) + image
    with open(path, "wb") as f:
        f.write(data)
    verify_cursor(path, rows)


def write_scaled_cursor(path, z):
    """The hand cursor at 1.5x or 2x: the 1x pattern enlarged six times, then reduced to 32 * z pixels
    with a box filter (exact doubling at 2x, soft edges at 1.5x), as a 32-bit cursor with alpha. Its hot
    spot lies in the fingertip's pixel of the 1x cursor."""
    rows = [r.ljust(32) for r in HAND]
    big = Image.new("RGBA", (32 * 6, 32 * 6), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    colours = {"#": (0, 0, 0, 255), ".": (255, 255, 255, 255)}
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch in colours:
                d.rectangle([x * 6, y * 6, x * 6 + 5, y * 6 + 5], fill=colours[ch])
    size = rnd(32 * z)
    img = big.resize((size, size), Image.BOX)
    hot = (int(HOTSPOT[0] * z + z / 2), int(HOTSPOT[1] * z + z / 2))
    assert img.getpixel(hot)[3] == 255 and all(img.getpixel((hot[0], y))[3] == 0 for y in range(hot[1] - int(z)))
    image = icon_dib(img)
    data = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, hot[0], hot[1], len(image), 22) + image
    with open(path, "wb") as f:
        f.write(data)


def verify_cursor(path, rows):
    data = open(path, "rb").read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    assert (reserved, kind, count) == (0, 2, 1)
    w, h, colours, _, hx, hy, size, offset = struct.unpack_from("<BBBBHHII", data, 6)
    assert (w, h, hx, hy) == (32, 32, 13, 9), (w, h, hx, hy)
    assert offset == 22 and offset + size == len(data)
    bi = struct.unpack_from("<IiiHHIIiiII", data, offset)
    assert bi[0] == 40 and bi[1] == 32 and bi[2] == 64 and bi[3] == 1 and bi[4] == 1
    pal = data[offset + 40: offset + 48]
    assert pal == bytes((0, 0, 0, 0, 255, 255, 255, 0))
    xor = data[offset + 48: offset + 48 + 128]
    andm = data[offset + 176: offset + 304]
    assert len(andm) == 128 and offset + 304 == len(data)

    def bit(mask, x, y):
        row = 31 - y
        return (mask[row * 4 + x // 8] >> (7 - x % 8)) & 1

    for y in range(32):
        for x in range(32):
            want = {" ": (1, 0), "#": (0, 0), ".": (0, 1)}[rows[y][x]]
            assert (bit(andm, x, y), bit(xor, x, y)) == want, (x, y)
    # the hot spot is the top pixel of the index finger: opaque, with nothing opaque above it
    assert bit(andm, 13, 9) == 0 and all(bit(andm, 13, y) == 1 for y in range(9))


# ---------------------------------------------------------------- main

def drawn_size_name(filename, suffix):
    """"bg1.jpg" at 1.5x is "bg1_150.jpg"."""
    stem, ext = filename.rsplit(".", 1)
    return "%s%s.%s" % (stem, suffix, ext)


def resource_name(filename):
    """The RCDATA name startgrid.rc gives a picture file: "car01.jpg" is CAR1, "arrow_up.png" ARROWUP."""
    stem = filename.rsplit(".", 1)[0]
    if stem.startswith("car"):
        return "CAR%d" % int(stem[3:])
    return stem.replace("_", "").upper()


def write_resource_list(path, files):
    lines = ["// The wizard's pictures drawn at 1.5x and 2x, beside the 1x ones of startgrid.rc; written by",
             "// make_art.py in this folder. At run time the program takes the smallest drawn size at or above the need."]
    for name, filename in files:
        kind = "CURSOR" if filename.endswith(".cur") else "RCDATA"
        lines.append('%s %s "%s"' % (name, kind, filename))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    assert sorted(CARS) == list(range(1, 32))
    check_car_colours()
    sizes = {}
    scaled_files = []
    for z, suffix in SCALES:
        def jpeg(img, name, size, **kw):
            if "max_bytes" in kw:
                kw["max_bytes"] = int(kw["max_bytes"] * z * z)
            nbytes = save_jpeg(img, drawn_size_name(name, suffix), scaled(size, z), **kw)
            if suffix:
                scaled_files.append((resource_name(name) + suffix.upper(), drawn_size_name(name, suffix)))
            return nbytes

        def png(img, name, size):
            save_png(img, drawn_size_name(name, suffix), scaled(size, z))
            if suffix:
                scaled_files.append((resource_name(name) + suffix.upper(), drawn_size_name(name, suffix)))

        jpeg(make_title(z), "title.jpg", (400, 300), quality=90)
        jpeg(make_bg1(z), "bg1.jpg", (600, 450), quality=88)
        for i, fn in enumerate((make_bg2, make_bg3, make_bg4, make_bg5), start=2):
            jpeg(fn(z), "bg%d.jpg" % i, (600, 460), quality=88)
        png(button((232, 31), "Continue", ORANGE, True, z), "continue.png", (232, 31))
        png(button((231, 31), "Quit", (200, 60, 60), False, z), "quit.png", (231, 31))
        for n in range(1, 32):
            nbytes = jpeg(make_car(n, z), "car%02d.jpg" % n, (150, 80), quality=92, max_bytes=6000)
            if z == 1:
                sizes[n] = nbytes
        for name, im in list_parts(z).items():
            want = {"listbutton.png": (15, 24), "arrow_up.png": (11, 11), "arrow_down.png": (11, 11),
                    "track.png": (15, 52), "green.png": (15, 50), "marker.png": (15, 15), "tick.png": (16, 16)}[name]
            png(im, name, want)
        for k, size in ((1, (100, 55)), (2, (102, 55)), (3, (100, 55)), (4, (100, 55))):
            png(check_picture(k, size, z), "check%d.png" % k, size)
        if suffix:
            write_scaled_cursor(os.path.join(OUT, drawn_size_name("hand.cur", suffix)), z)
            scaled_files.append(("HAND" + suffix, drawn_size_name("hand.cur", suffix)))
    # Icons: the big (32) and small (16) images at 1x, 1.5x and 2x, and larger ones for the shell.
    write_ico(os.path.join(OUT, "startgrid.ico"), [flag_icon(s) for s in (16, 24, 32, 48, 64, 256)])
    write_ico(os.path.join(ROOT, "nitrokit", "window", "nitrokit.ico"), [nitro_icon(s) for s in (16, 24, 32, 48, 64)])
    write_cursor(os.path.join(OUT, "hand.cur"))
    write_resource_list(os.path.join(OUT, "scaled_pictures.rc"), scaled_files)
    for n, b in sizes.items():
        assert 3000 <= b <= 6000, ("car%02d.jpg" % n, b)


if __name__ == "__main__":
    main()
