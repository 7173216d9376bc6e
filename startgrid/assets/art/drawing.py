"""Drawing helpers of the pictures: colours, fonts, scaling to a drawn size, gradients, soft light and
shade through masks, glowing text and neon lines, and the smoothing of outlines."""

import math
import os
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/liberation"

ORANGE = (255, 128, 0)      # the car list's selection colour, used as the main accent
CYAN = (40, 200, 255)
MAGENTA = (230, 40, 160)


def font(style, size):
    names = {
        "bold": "LiberationSans-Bold.ttf",
        "bolditalic": "LiberationSans-BoldItalic.ttf",
        "regular": "LiberationSans-Regular.ttf",
        "italic": "LiberationSans-Italic.ttf",
        "narrowbold": "LiberationSansNarrow-Bold.ttf",
    }
    return ImageFont.truetype(os.path.join(FONT_DIR, names[style]), size)


# A picture is designed at 1x (its size at 96 DPI) and drawn at a factor z by which every position, size,
# line width and blur grows.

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


def chaikin(pts, iterations):
    """Rounds the corners of a closed outline by cutting each corner, iterations times."""
    for _ in range(iterations):
        out = []
        n = len(pts)
        for i in range(n):
            p, q = pts[i], pts[(i + 1) % n]
            out.append((0.75 * p[0] + 0.25 * q[0], 0.75 * p[1] + 0.25 * q[1]))
            out.append((0.25 * p[0] + 0.75 * q[0], 0.25 * p[1] + 0.75 * q[1]))
        pts = out
    return pts
