"""The car pictures of the car list: 31 designs, each a few numbers over a common base, drawn from the
side on a studio floor; and a car's glowing outline as decoration of a page."""

import functools
import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from drawing import chaikin, darken, light, lighten, line_width, radial, scaled, shade, vgradient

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
    """Asserts that any two car colours are told apart easily."""
    cols = {n: lab(s["colour"]) for n, s in CARS.items()}
    for a in cols:
        for b in cols:
            if a < b:
                dist = math.dist(cols[a], cols[b])
                assert dist >= 18, ("car colours too close", a, b, dist)


def car_outline(s):
    """The side outline of a design as (fraction of length, height) points from the rear sill round."""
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


class CarCanvas:
    """Maps car coordinates (fraction of length, height in final pixels) to the 4x canvas."""
    S = 4
    W, H = 150 * 4, 80 * 4
    GROUND = 70.5

    def __init__(self, s):
        self.s = s
        self.x0 = (150 - s["L"]) / 2.0

    def p(self, fx, hy):
        return ((self.x0 + fx * self.s["L"]) * self.S, self.y(hy))

    def y(self, hy):
        return (self.GROUND - hy) * self.S

    def top_y(self):
        """Just above the roof, or above the belt line of a car without one."""
        return self.y((self.s["roof"] or self.s["belt_r"]) + 1)


def make_car(n, z=1):
    return car_picture(CARS[n], z)


def car_picture(s, z=1):
    """A car's side on the studio floor: drawn at 4x on a transparent canvas in layers, then composed
    with its shadow and reflection and reduced to 150x80 at z."""
    cv = CarCanvas(s)
    body = body_mask(cv)
    car = painted_body(cv, body)
    if s["roof"]:
        draw_windows(car, cv, body)
    else:
        draw_open_cockpit(car, cv)
    arch, wheels = draw_wheel_arches(car, cv, body)
    draw_skirt_and_stripe(car, cv, body, arch)
    draw_doors_and_mirror(car, cv)
    headlight, tail_light = draw_lights(car, cv)
    draw_extras(car, cv, wheels)
    draw_spoiler(car, cv)
    draw_wheels(car, cv, wheels)
    return on_studio(car, cv, headlight, tail_light, z)


def body_mask(cv):
    """The body's silhouette: the smoothed outline, with the mount of an SUV's spare wheel."""
    s = cv.s
    pts = chaikin([cv.p(x, y) for x, y in car_outline(s)], s["smooth"])
    body = Image.new("L", (cv.W, cv.H), 0)
    dbody = ImageDraw.Draw(body)
    dbody.polygon(pts, fill=255)
    if "hummer" in s["extras"]:
        dbody.rectangle([*cv.p(-0.03, s["clear"] + 24), *cv.p(0.0, s["clear"] + 8)], fill=255)
    return body


def painted_body(cv, body):
    """The body in its paint: a gradient from a light roof to a dark sill, with a shoulder highlight."""
    s, W, H, S = cv.s, cv.W, cv.H, cv.S
    col = s["colour"]
    top_y, belt_y, bot_y = cv.top_y(), cv.y(s["belt_r"]), cv.y(s["clear"])
    paint = vgradient((W, H), [(0, lighten(col, 0.35)), (top_y / H, lighten(col, 0.3)), (belt_y / H, lighten(col, 0.15)),
                               ((belt_y + 6 * S) / H, col), ((belt_y + 7 * S) / H, darken(col, 0.12)),
                               (bot_y / H, darken(col, 0.55)), (1, darken(col, 0.6))])
    car = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    car.paste(paint, mask=body)
    return car


def draw_windows(car, cv, body):
    """The glass of the cabin above the belt line, inset from the body's edge, with a diagonal
    reflection and the B pillar."""
    s, W, H = cv.s, cv.W, cv.H
    top_y, belt_y = cv.top_y(), cv.y(s["belt_r"])
    win = body.filter(ImageFilter.MinFilter(5)).filter(ImageFilter.MinFilter(5))
    clip = Image.new("L", (W, H), 0)
    cb, ct = s["cut"] or (s["c_x"] + 0.035, s["rr_x"] + 0.005)
    ImageDraw.Draw(clip).polygon([cv.p(cb, s["belt_r"] + 1.5), cv.p(ct, s["roof"] + 3), cv.p(1.2, s["roof"] + 3),
                                  cv.p(1.2, s["belt_f"] + 1.5)], fill=255)
    win = ImageChops.multiply(win, clip)
    glass = vgradient((W, H), [(0, (110, 130, 150)), (top_y / H, (92, 110, 130)), (belt_y / H, (24, 30, 40)), (1, (24, 30, 40))])
    car.paste(glass, mask=win)
    refl = Image.new("L", (W, H), 0)
    xa = cv.p(s["rf_x"] - 0.1, 0)[0]
    ImageDraw.Draw(refl).polygon([(xa, top_y), (xa + 40, top_y), (xa - 20, belt_y), (xa - 60, belt_y)], fill=90)
    refl = ImageChops.multiply(refl, win)
    car.alpha_composite(Image.merge("RGBA", [*Image.new("RGB", (W, H), (230, 240, 255)).split(), refl]))
    if s["b_x"]:
        bx = s["b_x"]
        pc = (22, 22, 26) if s["pillar_dark"] else darken(s["colour"], 0.1)
        ImageDraw.Draw(car).polygon([cv.p(bx - 0.012, s["belt_r"]), cv.p(bx + 0.012, s["belt_r"]),
                                     cv.p(bx + 0.008, s["roof"]), cv.p(bx - 0.016, s["roof"])], fill=pc)


def draw_open_cockpit(car, cv):
    """A roadster's cabin: a low screen, headrests, the driver and the folded top."""
    s, S = cv.s, cv.S
    d = ImageDraw.Draw(car)
    ws = [cv.p(s["a_x"], s["belt_f"]), cv.p(s["a_x"] - 0.09, s["belt_f"] + 10), cv.p(s["a_x"] - 0.075, s["belt_f"] + 10),
          cv.p(s["a_x"] + 0.02, s["belt_f"])]
    d.polygon(ws, fill=(80, 100, 120))
    d.line([ws[0], ws[1]], fill=(30, 30, 34), width=S)
    for hx in (0.42, 0.5):
        d.rounded_rectangle([*cv.p(hx - 0.02, s["belt_r"] + 7), *cv.p(hx + 0.02, s["belt_r"])], radius=S * 1.5, fill=(30, 30, 32))
    d.ellipse([*cv.p(0.515, s["belt_r"] + 10.5), *cv.p(0.565, s["belt_r"] + 4)], fill=(40, 32, 30))
    d.rounded_rectangle([*cv.p(0.22, s["belt_r"] + 4), *cv.p(0.38, s["belt_r"] - 0.5)], radius=S * 2, fill=(28, 28, 30))


def draw_wheel_arches(car, cv, body):
    """Darkens the arches cut out of the body; returns their mask and the wheels' centres."""
    s, S = cv.s, cv.S
    arch = Image.new("L", (cv.W, cv.H), 0)
    da = ImageDraw.Draw(arch)
    wheels = []
    for fx in (s["xr"], s["xf"]):
        cx, cy = cv.p(fx, s["r"])
        ra = (s["r"] + 1.6) * S
        da.ellipse([cx - ra, cy - ra, cx + ra, cy + ra], fill=255)
        wheels.append((cx, cy))
    arch = ImageChops.multiply(arch, body)
    car.paste((12, 12, 14, 255), mask=arch)
    return arch, wheels


def draw_skirt_and_stripe(car, cv, body, arch):
    """A dark side skirt and a racing or side stripe, on the body and around the arches."""
    s, W, H = cv.s, cv.W, cv.H
    if s["skirt"]:
        sk = Image.new("L", (W, H), 0)
        ImageDraw.Draw(sk).rectangle([*cv.p(0.0, s["clear"] + 2.5), *cv.p(1.0, s["clear"] - 1)], fill=255)
        sk = ImageChops.multiply(sk, body)
        sk = ImageChops.subtract(sk, arch)
        car.paste(darken(s["colour"], 0.6) + (255,), mask=sk)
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


def draw_doors_and_mirror(car, cv):
    """The door seams with their handles, and the mirror of a car with a roof."""
    s, S = cv.s, cv.S
    col = s["colour"]
    d = ImageDraw.Draw(car)
    line_col = darken(col, 0.6)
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
    if s["roof"]:
        mx, my = cv.p(s["a_x"] - 0.03, s["belt_f"] + 3)
        d.rounded_rectangle([mx, my, mx + 5 * S, my + 2.6 * S], radius=S, fill=darken(col, 0.15))


def draw_lights(car, cv):
    """The head and tail lights, the front intake and the rear bumper; returns the outlines of the head
    and the tail light, which glow on the studio."""
    s, S = cv.s, cv.S
    d = ImageDraw.Draw(car)
    headlight = [cv.p(0.955 if "popup" not in s["extras"] else 0.985, s["nose"] - 0.5), cv.p(1.002, s["nose"] - 2.0),
                 cv.p(1.004, s["nose"] - 4.2), cv.p(0.96, s["nose"] - 3.0)]
    d.polygon(headlight, fill=(240, 240, 220))
    tl = [cv.p(-0.002, s["tail"] - 1.2), cv.p(0.03, s["tail"] - 0.8), cv.p(0.03, s["tail"] - 4), cv.p(-0.004, s["tail"] - 4.5)]
    if "vtail" in s["extras"]:
        tl = [cv.p(-0.002, s["roof"] - 6), cv.p(0.012, s["roof"] - 6), cv.p(0.012, s["clear"] + 12), cv.p(-0.002, s["clear"] + 12)]
    if "roundtail" in s["extras"]:
        # twin round tail lights seen from the side as two red discs at the tail; their glow spans both
        for fx in (0.004, 0.028):
            cx, cy = cv.p(fx, s["tail"] - 2.6)
            d.ellipse([cx - 1.9 * S, cy - 1.9 * S, cx + 1.9 * S, cy + 1.9 * S], fill=(240, 40, 30))
        tl = [cv.p(-0.004, s["tail"] - 1), cv.p(0.04, s["tail"] - 1), cv.p(0.04, s["tail"] - 4.4), cv.p(-0.004, s["tail"] - 4.4)]
    else:
        d.polygon(tl, fill=(230, 30, 30))
    d.rounded_rectangle([*cv.p(0.955, s["clear"] + 5), *cv.p(1.003, s["clear"] + 2)], radius=S, fill=(20, 20, 22))
    d.ellipse([*cv.p(0.02, s["clear"] + 2.2), *cv.p(0.06, s["clear"] - 0.2)], fill=(40, 40, 44))
    return headlight, tl


def draw_extras(car, cv, wheels):
    """What single designs carry: an off-roader's grille, spare wheel, step bar, fender flares and roof
    markers, roof rails, chrome trim and a bonnet scoop."""
    s, S = cv.s, cv.S
    d = ImageDraw.Draw(car)
    if "hummer" in s["extras"]:
        for k in range(6):
            d.line([cv.p(0.985, s["nose"] - 3 - k * 1.5), cv.p(1.0, s["nose"] - 3 - k * 1.5)], fill=(30, 30, 30), width=S)
        cx, cy = cv.p(-0.03, s["clear"] + 16)
        d.rounded_rectangle([cx - 3 * S, cy - 8 * S, cx + 2 * S, cy + 8 * S], radius=S * 2, fill=(20, 20, 22))
        d.rectangle([*cv.p(0.3, s["clear"] + 0.5), *cv.p(0.68, s["clear"] - 1.5)], fill=(60, 60, 64))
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
        d.polygon([cv.p(0.80, s["nose"] + 2.5), cv.p(0.86, s["nose"] + 3.5), cv.p(0.90, s["nose"] + 2.2)], fill=darken(s["colour"], 0.4))


def draw_spoiler(car, cv):
    """A lip on the boot, a roof spoiler, or a wing on two struts (low, high, or a hoop)."""
    s, S = cv.s, cv.S
    d = ImageDraw.Draw(car)
    sc = darken(s["colour"], 0.2)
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


def draw_wheels(car, cv, wheels):
    """Tyres and rims; chrome rims are larger and always silver."""
    s, S = cv.s, cv.S
    d = ImageDraw.Draw(car)
    for cx, cy in wheels:
        r = s["r"] * S
        d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(18, 18, 20))
        d.ellipse([cx - r * 0.96, cy - r * 0.96, cx + r * 0.96, cy + r * 0.96], outline=(44, 44, 48), width=S)
        style = s["rims"]
        rr = r * (0.66 if style not in ("chrome",) else 0.74)
        rim(d, cx, cy, rr, style, s["rim_col"] if style not in ("chrome",) else (225, 228, 235))


def on_studio(car, cv, headlight, tail_light, z):
    """Composes the car on the studio: its shadow, its mirror image on the floor, the car, and the glow
    of its lights; then reduces the picture to 150x80 at z."""
    S, W, H = cv.S, cv.W, cv.H
    glow = Image.new("L", (W, H), 0)
    ImageDraw.Draw(glow).polygon(headlight, fill=255)
    glow_r = Image.new("L", (W, H), 0)
    ImageDraw.Draw(glow_r).polygon(tail_light, fill=255)
    img = studio_background().copy()
    sh = Image.new("L", (W, H), 0)
    g0 = cv.y(0)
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


@functools.cache
def studio_background():
    """The studio's wall and floor behind every car at 4x, drawn once."""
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


def rim(draw, cx, cy, r, style, colour):
    """A wheel's rim of radius r: steel with holes, a disc, a mesh, or spokes, over a brake disc."""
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
