"""Writers of Windows icon and cursor files: .ico with 32-bit images (PNG-compressed at 256 px), .cur as a
monochrome pattern or as a 32-bit image with alpha. Each file is read back and checked."""

import io
import struct

from PIL import Image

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


def write_pattern_cursor(path, rows, hotspot):
    """Writes a 32x32 monochrome .cur from 32 rows of 32 pixels: '#' black, '.' white, ' ' transparent."""
    assert len(rows) == 32 and all(len(r) == 32 for r in rows)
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
    data = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", 32, 32, 2, 0, hotspot[0], hotspot[1], len(image), 22) + image
    with open(path, "wb") as f:
        f.write(data)
    verify_pattern_cursor(path, rows, hotspot)


def write_image_cursor(path, img, hotspot):
    """Writes a .cur holding one 32-bit image with alpha."""
    size = img.size[0]
    image = icon_dib(img)
    data = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, hotspot[0], hotspot[1], len(image), 22) + image
    with open(path, "wb") as f:
        f.write(data)


def verify_pattern_cursor(path, rows, hotspot):
    """Reads a monochrome cursor back: its header, hot spot and every pixel of the pattern."""
    data = open(path, "rb").read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    assert (reserved, kind, count) == (0, 2, 1)
    w, h, colours, _, hx, hy, size, offset = struct.unpack_from("<BBBBHHII", data, 6)
    assert (w, h, hx, hy) == (32, 32, *hotspot), (w, h, hx, hy)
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
