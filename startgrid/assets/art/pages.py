"""The wizard's page backgrounds and its title picture: a night city street with neon signs, darkened
where the program places text, with a heading, the progress bars and frames around the text boxes."""

import math
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from cars import CARS, neon_car
from drawing import (CYAN, MAGENTA, ORANGE, clamp, darken, font, glow_text, light, lighten, line_width, neon_line,
                     neon_rect, noise, radial, rnd, rounded_mask, sbox, scaled, shade, spts, vgradient)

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
