"""The pictures of the wizard's controls: the Continue and Quit buttons, the parts of the car list's
scroll bar, the tick of an applied extra, and the four extras check boxes."""

import math

from PIL import Image, ImageDraw, ImageFilter

from cars import rim
from drawing import (CYAN, ORANGE, chaikin, font, hgradient, light, line_width, mix, radial, rnd,
                     rounded_mask, scaled, vgradient)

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
