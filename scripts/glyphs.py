#!/usr/bin/env python3
"""The command buttons' glyphs as text pictures, and the writer that turns them into the
16-colour BMP files in resources/. Edit a picture, run `python3 scripts/glyphs.py`, commit
both. Each glyph is 13 x 11; the background is cyan and the bottom-left pixel of every file
is cyan, which is the colour buttons treat as transparent."""
import os
import struct

# The classic 16-colour palette, as (R, G, B), in its usual index order.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
INK = {'.': 14, 'k': 0, 'r': 1, 'g': 8, 's': 7, 'y': 11, 'w': 15}

EDIT = """
.............
.........k.k.
..........k..
.....k....k..
.kk..k....k..
...k.kkk..k..
.kkk.k..k.k..
k..k.k..k.k..
.kkk.kkk..k..
..........k..
.........k.k.
"""

NEW = """
........y....
.....y..y..y.
......y.g.y..
.......ggg...
.k.k.yygwgyy.
.......ggg...
.k.....y.g.y.
.....y..y..y.
.k......y....
.............
.k.k.k.k.k...
"""

DEL = """
.............
.rr......rr..
.rrr....rrw..
..rrr..rrw...
...rrrrrw....
....rrrw.....
...rrrrr.....
..rrrw.rr....
.rrrw...rr...
.rrw.....rr..
.............
"""

UP = """
.....k.......
....kkk......
...kkkkk.....
..kkkkkkk....
.....k.......
.....k.......
.....k.......
.....k.......
..kkkk.......
.............
.............
"""

DOWN = """
.............
.............
..kkkk.......
.....k.......
.....k.......
.....k.......
.....k.......
..kkkkkkk....
...kkkkk.....
....kkk......
.....k.......
"""

PIN_SIDE = """
.............
.....k.......
.....k..kkkk.
.....kkkkwwk.
.....kwwwwsk.
kkkkkkwwwwsk.
.....kssssgk.
.....kkkkgkk.
.....k..kkkk.
.....k.......
.............
"""

PIN_PRESSED = """
.............
.............
....kkkkk....
...kwwwwsk...
..kwwwwwssk..
..kwwwkwssk..
..kwwwwsssk..
...kssssgk...
....kkkkk....
.............
.............
"""


def parse(picture):
    rows = [r for r in picture.strip('\n').split('\n')]
    assert len(rows) == 11 and all(len(r) == 13 for r in rows), rows
    return [[INK[c] for c in r] for r in rows]


def recolour(glyph, mapping):
    return [[mapping.get(p, p) for p in row] for row in glyph]


def embossed(glyph):
    """The disabled look: the shape in grey over a white copy moved one pixel right and down."""
    bg = INK['.']
    out = [[bg] * 13 for _ in range(11)]
    for y in range(11):
        for x in range(13):
            if glyph[y][x] != bg and x + 1 < 13 and y + 1 < 11:
                out[y + 1][x + 1] = INK['w']
    for y in range(11):
        for x in range(13):
            if glyph[y][x] != bg:
                out[y][x] = INK['g']
    return out


def side_by_side(*glyphs):
    return [sum((g[y] for g in glyphs), []) for y in range(11)]


def write_bmp4(path, pixels):
    height, width = len(pixels), len(pixels[0])
    row_bytes = ((width * 4 + 31) // 32) * 4
    data = bytearray()
    for row in reversed(pixels):  # BMP rows run bottom-up
        packed = bytearray(row_bytes)
        for x, p in enumerate(row):
            packed[x // 2] |= p << (4 if x % 2 == 0 else 0)
        data += packed
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 4, 0, len(data), 2835, 2835, 16, 16)
    with open(path, 'wb') as f:
        f.write(header + info + palette + data)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources')
    black = {INK['y']: INK['k'], INK['g']: INK['k'], INK['w']: INK['k'], INK['r']: INK['k']}
    edit, new, delete = parse(EDIT), parse(NEW), parse(DEL)
    side, pressed = parse(PIN_SIDE), parse(PIN_PRESSED)
    glyphs = {
        'ZLV_BMP_EDIT': edit,
        'ZLV_BMP_NEW': new,
        'ZLV_BMP_NEW_D': recolour(new, black),
        'ZLV_BMP_DEL': delete,
        'ZLV_BMP_DEL_D': recolour(delete, {INK['r']: INK['k']}),
        'ZLV_BMP_UP': parse(UP),
        'ZLV_BMP_DOWN': parse(DOWN),
        # Up, disabled, clicked, down: the order a four-image button glyph expects.
        'ZLV_BMP_PINS': side_by_side(side, embossed(side), pressed, pressed),
    }
    for name, pixels in glyphs.items():
        assert pixels[-1][0] == INK['.'], name + ': bottom-left pixel must be the background'
        write_bmp4(os.path.join(out, name + '.bmp'), pixels)


if __name__ == '__main__':
    main()
