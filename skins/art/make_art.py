"""Draws the phone artwork: the yellow and the white phone body, the status
strip shown above the phone's screen, and the icons of the programs.

The bodies and the strip are drawn for each screen scale in SCALES (Qt's
device pixels per logical pixel), as name.png, name@1.5x.png and name@2x.png.
Each body lies on a key-coloured ground that the program makes see-through,
so the body's outline is drawn hard-edged (no blend towards the ground);
details inside the body are anti-aliased.  A window's see-through shape is
set in logical pixels, which Qt maps to device pixels by rounding each edge;
the outline at every scale is the one-to-one outline mapped the same way, so
that the picture and the shape meet exactly.  The icons are drawn at every
size of the desktop's icon theme (icons/NAME-SIZE.png).

The output is deterministic and is written beside this script.  Run from the
repository root with:

    /usr/bin/python3 skins/art/make_art.py
"""

import math
from dataclasses import dataclass
from pathlib import Path

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = Path(__file__).resolve().parent
SS = 4  # supersampling factor for anti-aliased shapes
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SCALES = {1: "", 1.5: "@1.5x", 2: "@2x"}
ICON_SIZES = (16, 32, 48, 64, 128, 256)


def device(v, k):
    """The device pixel edge of logical edge v at scale k, rounded as Qt
    rounds a window shape's edges."""
    return math.floor(v * k + 0.5)


def device_size(size, k):
    return (device(size[0], k), device(size[1], k))


@dataclass(frozen=True)
class RoundRect:
    """Box is (left, top, right, bottom) in pixels, right and bottom exclusive."""

    box: tuple
    radius: float

    def grown(self, d):
        x0, y0, x1, y1 = self.box
        return RoundRect((x0 - d, y0 - d, x1 + d, y1 + d), max(self.radius + d, 0))

    def draw(self, draw, dx, dy, f):
        x0, y0, x1, y1 = self.box
        draw.rounded_rectangle(
            ((x0 + dx) * f, (y0 + dy) * f, (x1 + dx) * f - 1, (y1 + dy) * f - 1),
            radius=self.radius * f, fill=255)


@dataclass(frozen=True)
class Ellipse:
    box: tuple

    def draw(self, draw, dx, dy, f):
        x0, y0, x1, y1 = self.box
        draw.ellipse(((x0 + dx) * f, (y0 + dy) * f, (x1 + dx) * f - 1, (y1 + dy) * f - 1),
                     fill=255)


@dataclass(frozen=True)
class Text:
    centre: tuple
    text: str
    size: float

    def draw(self, draw, dx, dy, f):
        font = ImageFont.truetype(FONT, round(self.size * f))
        x, y = self.centre
        draw.text(((x + dx) * f, (y + dy) * f), self.text, fill=255, font=font, anchor="mm")


def coverage(size, shapes, k, shift=(0, 0)):
    """Anti-aliased coverage ("L" image) of the union of shapes, at scale k
    on a canvas of the given device size."""
    big = Image.new("L", (size[0] * SS, size[1] * SS), 0)
    draw = ImageDraw.Draw(big)
    for shape in shapes:
        shape.draw(draw, *shift, SS * k)
    return big.resize(size, Image.Resampling.BOX)


def outline_at(logical_size, shape, k):
    """The hard-edged one-bit outline of shape at scale k: thresholded at one
    to one, then each logical pixel widened to the device pixels it maps to."""
    mask = coverage(logical_size, [shape], 1).point(lambda v: 255 if v >= 128 else 0)
    w, h = logical_size
    W, H = device_size(logical_size, k)
    wide = Image.new("L", (W, h))
    for x in range(w):
        x0, x1 = device(x, k), device(x + 1, k)
        wide.paste(mask.crop((x, 0, x + 1, h)).resize((x1 - x0, h)), (x0, 0))
    out = Image.new("L", (W, H))
    for y in range(h):
        y0, y1 = device(y, k), device(y + 1, k)
        out.paste(wide.crop((0, y, W, y + 1)).resize((W, y1 - y0)), (0, y0))
    return out


def paint(img, colour, mask, opacity=1.0):
    """Lays colour (a tuple or an image) over img through mask."""
    if opacity != 1.0:
        mask = mask.point(lambda v: round(v * opacity))
    img.paste(colour, (0, 0) + img.size, mask)


def bevel(img, k, shapes, light, dark, depth, opacity, raised=True):
    """Lights one side of a shape's inner edge and shades the other side."""
    size = img.size
    inside = coverage(size, shapes, k)
    down_right = ImageChops.subtract(inside, coverage(size, shapes, k, (depth, depth)))
    up_left = ImageChops.subtract(inside, coverage(size, shapes, k, (-depth, -depth)))
    lit, shaded = (down_right, up_left) if raised else (up_left, down_right)
    paint(img, light, lit, opacity)
    paint(img, dark, shaded, opacity)


def shading(size, k, box, light, dark, across, down):
    """A body colour field: a rounded, cylinder-like light across the box and a
    gentle fall-off from top to bottom.  across/down give how much darker the
    edges/bottom get (0..1)."""
    w, h = size
    x0, y0, x1, y1 = box

    def level(t):
        return max(0, min(255, round(255 * t)))

    row = Image.new("L", (w, 1))
    # The light peaks left of centre, as if lit from the upper left.
    row.putdata([level(1 - across * ((min(max(((x + 0.5) / k - x0) / (x1 - x0), 0), 1) - 0.4) / 0.6) ** 2)
                 for x in range(w)])
    col = Image.new("L", (1, h))
    col.putdata([level(1 - down * min(max(((y + 0.5) / k - y0) / (y1 - y0), 0), 1)) for y in range(h)])
    t = ImageChops.multiply(row.resize(size, Image.Resampling.NEAREST),
                            col.resize(size, Image.Resampling.NEAREST))
    return Image.composite(Image.new("RGB", size, light), Image.new("RGB", size, dark), t)


@dataclass(frozen=True)
class Palette:
    ground: tuple
    rim: tuple
    light: tuple
    dark: tuple
    shine: tuple
    shadow: tuple
    bezel_light: tuple
    bezel_dark: tuple
    bezel_edge: tuple
    panel: tuple
    well: tuple
    pad_light: tuple
    pad_dark: tuple
    brand: tuple


@dataclass(frozen=True)
class Skin:
    name: str
    size: tuple
    body: RoundRect
    strip: tuple  # (x, y, w, h) of the status strip placed over the body
    screen: tuple
    keys: dict  # name -> (x, y, w, h) of the push button placed there
    speaker_y: int
    brand_y: int
    mic_y: int
    palette: Palette


def rect_box(rect):
    x, y, w, h = rect
    return (x, y, x + w, y + h)


NAV_KEYS = ("up", "left", "centre", "right", "down")


def nav_pad(keys, margin):
    """The cross-shaped pad behind the direction keys."""
    def span(names):
        boxes = [rect_box(keys[n]) for n in names]
        return (min(b[0] for b in boxes) - margin, min(b[1] for b in boxes) - margin,
                max(b[2] for b in boxes) + margin, max(b[3] for b in boxes) + margin)
    radius = margin + 8
    return [RoundRect(span(("up", "centre", "down")), radius),
            RoundRect(span(("left", "centre", "right")), radius)]


def draw_body(skin, k):
    """The body of a skin at scale k."""
    p = skin.palette
    size = device_size(skin.size, k)
    body = skin.body
    centre_x = (body.box[0] + body.box[2]) / 2

    def cover(shapes, shift=(0, 0)):
        return coverage(size, shapes, k, shift)

    # Everything is painted on a canvas that is rim-coloured outside the body,
    # so cutting the outline out of it later can never blend towards the ground.
    art = Image.new("RGB", size, p.rim)
    face = body.grown(-1.5)
    paint(art, shading(size, k, body.box, p.light, p.dark, 0.55, 0.3), cover([face]))
    bevel(art, k, [face], p.shine, p.shadow, 2.5, 0.9, raised=True)
    # A soft glossy stripe down the left side of the shell.
    x0, y0, x1, y1 = body.box
    stripe = cover([RoundRect((x0 + 6, y0 + 20, x0 + 16, y1 - 20), 5)])
    paint(art, p.shine, stripe.filter(ImageFilter.GaussianBlur(4 * k)), 0.45)

    # Bezel round the status strip and the screen.
    sx0, sy0, _, _ = rect_box(skin.strip)
    _, _, sx1, sy1 = rect_box(skin.screen)
    bezel = RoundRect((sx0 - 10, sy0 - 10, sx1 + 10, sy1 + 7), 14)
    paint(art, p.light, cover([bezel.grown(2)]), 0.6)
    paint(art, shading(size, k, bezel.box, p.bezel_light, p.bezel_dark, 0.6, 0.4), cover([bezel]))
    bevel(art, k, [bezel], p.bezel_edge, p.shadow, 1.5, 0.8, raised=True)
    # A sheen across the top of the glass.
    gloss = ImageChops.multiply(cover([bezel.grown(-2)]),
                                cover([Ellipse((bezel.box[0] - 80, bezel.box[1] - 120,
                                                bezel.box[2] + 20, bezel.box[1] + 60))]))
    paint(art, (255, 255, 255), gloss, 0.10)
    # The panel fills the screen rectangle exactly, without soft edges.
    art.paste(p.panel, tuple(device(v, k) for v in rect_box(skin.screen)))

    # Speaker slot: an engraved rounded groove with a lit lower lip.
    slot = RoundRect((centre_x - 28, skin.speaker_y - 2.5, centre_x + 28, skin.speaker_y + 2.5), 2.5)
    bevel(art, k, [slot.grown(1)], p.shine, p.shadow, 1, 0.9, raised=False)
    paint(art, p.well, cover([slot]))
    paint(art, (0, 0, 0), cover([slot.grown(-1)]), 0.5)

    # Brand word, engraved.
    brand = Text((centre_x, skin.brand_y), "TavoroLAN", 11)
    paint(art, p.shine, cover([brand], (0.6, 0.8)), 0.9)
    paint(art, p.brand, cover([brand]))

    # Keypad: a cross-shaped pad under the direction keys and a socket for
    # each of the other keys, so every button sits on something.
    pad = nav_pad(skin.keys, 6)
    paint(art, p.shadow, cover(pad, (1.5, 2)).filter(ImageFilter.GaussianBlur(2 * k)), 0.6)
    pad_box = (min(r.box[0] for r in pad), min(r.box[1] for r in pad),
               max(r.box[2] for r in pad), max(r.box[3] for r in pad))
    paint(art, shading(size, k, pad_box, p.pad_light, p.pad_dark, 0.5, 0.35), cover(pad))
    bevel(art, k, pad, p.shine, p.shadow, 1.5, 0.9, raised=True)
    sockets = [RoundRect(rect_box(rect), 6).grown(3)
               for name, rect in skin.keys.items() if name not in NAV_KEYS]
    sockets += [RoundRect(rect_box(skin.keys[n]), 6).grown(2) for n in NAV_KEYS]
    for socket in sockets:
        paint(art, p.well, cover([socket]))
        bevel(art, k, [socket], p.shine, (0, 0, 0), 1.5, 0.7, raised=False)

    # Microphone hole.
    mic = Ellipse((centre_x - 3, skin.mic_y - 3, centre_x + 3, skin.mic_y + 3))
    paint(art, p.shine, cover([mic], (0, 1)), 0.9)
    paint(art, p.well, cover([mic]))

    out = Image.new("RGB", size, p.ground)
    out.paste(art, (0, 0), outline_at(skin.size, body, k))
    return out


STRIP_SIZE = (281, 38)  # the status strip's place on both bodies


def draw_status_strip(k):
    """Grey strip with signal bars and antenna on the left, carrier in the
    middle and a battery on the right, at scale k."""
    w, h = STRIP_SIZE
    size = device_size(STRIP_SIZE, k)
    f = SS * k
    big = Image.new("RGB", (size[0] * SS, size[1] * SS), (0xC0, 0xC0, 0xC0))
    d = ImageDraw.Draw(big)
    ink = (34, 38, 46)
    faint = (150, 150, 150)

    def box(x0, y0, x1, y1):
        return (x0 * f, y0 * f, x1 * f - 1, y1 * f - 1)

    # Antenna: a mast under a small triangle.
    d.polygon([(6 * f, 8 * f), (16 * f, 8 * f), (11 * f, 15 * f)], fill=ink)
    d.rectangle(box(10, 10, 12, 30), fill=ink)
    for i in range(4):
        height = 6 + 5 * i
        d.rounded_rectangle(box(19 + 6 * i, 30 - height, 23 + 6 * i, 30), radius=f, fill=ink)

    font = ImageFont.truetype(FONT, round(12 * f))
    d.text((140 * f, 19 * f), "TavoroLAN", fill=ink, font=font, anchor="mm")

    # Battery: outline, terminal nub and three charge cells.
    d.rounded_rectangle(box(236, 10, 268, 28), radius=3 * f, outline=ink, width=round(2 * f))
    d.rounded_rectangle(box(268, 15, 272, 23), radius=f, fill=ink)
    for i in range(3):
        d.rectangle(box(240 + 9 * i, 14, 247 + 9 * i, 24), fill=ink)
    d.line(((4 * f, (h - 1) * f), ((w - 4) * f, (h - 1) * f)), fill=faint, width=round(f))
    return big.resize(size, Image.Resampling.BOX)


def icon_canvas(n):
    """A transparent, supersampled canvas for an n-pixel icon designed on a
    48-unit grid, with the grid's box() helper."""
    f = SS * n / 48
    big = Image.new("RGBA", (n * SS, n * SS), (0, 0, 0, 0))

    def box(x0, y0, x1, y1):
        return (round(x0 * f), round(y0 * f), round(x1 * f) - 1, round(y1 * f) - 1)

    return big, ImageDraw.Draw(big), box, f


def draw_phone(d, box, f, light, dark, rim):
    """A small upright phone on the 48-unit grid."""
    d.rounded_rectangle(box(11, 1, 37, 47), radius=7 * f, fill=rim)
    d.rounded_rectangle(box(12.5, 2.5, 35.5, 45.5), radius=6 * f, fill=dark)
    d.rounded_rectangle(box(12.5, 2.5, 33.5, 44), radius=6 * f, fill=light)
    d.rounded_rectangle(box(21, 5, 27, 6.5), radius=f, fill=(40, 44, 52, 255))
    d.rounded_rectangle(box(14.5, 8, 33.5, 29), radius=2 * f, fill=(30, 34, 42, 255))
    d.rectangle(box(16.5, 10, 31.5, 27), fill=(120, 190, 235, 255))
    d.rectangle(box(16.5, 10, 31.5, 13), fill=(200, 200, 200, 255))
    d.ellipse(box(20, 31, 28, 39), fill=(70, 74, 84, 255))
    d.ellipse(box(22, 33, 26, 37), fill=(200, 204, 212, 255))
    for x in (15, 30):
        d.rounded_rectangle(box(x, 32, x + 4, 36), radius=f, fill=(70, 74, 84, 255))


def draw_phone_icon(n, light, dark, rim):
    """A phone's icon, n pixels square, on a transparent ground."""
    big, d, box, f = icon_canvas(n)
    draw_phone(d, box, f, light, dark, rim)
    return big.resize((n, n), Image.Resampling.BOX)


def draw_desk_icon(n):
    """The teacher's desk: a framed class board with a bar chart of the room,
    on a transparent ground."""
    big, d, box, f = icon_canvas(n)
    d.rounded_rectangle(box(2, 6, 46, 42), radius=4 * f, fill=(120, 78, 36, 255))
    d.rounded_rectangle(box(4.5, 8.5, 43.5, 39.5), radius=2 * f, fill=(38, 92, 64, 255))
    chalk = (240, 244, 236, 255)
    for x, top in ((9, 28), (16, 18), (23, 24), (30, 13), (37, 21)):
        d.rectangle(box(x, top, x + 4.5, 35), fill=chalk)
    d.rectangle(box(7, 35, 41.5, 36.5), fill=chalk)
    d.rectangle(box(18, 42, 30, 45), fill=(120, 78, 36, 255))
    return big.resize((n, n), Image.Resampling.BOX)


YELLOW = Skin(
    name="yellow",
    size=(340, 730),
    body=RoundRect((6, 5, 332, 723), 40),
    strip=(28, 53, 281, 38),
    screen=(28, 91, 281, 421),
    keys={"mail": (29, 528, 75, 33), "inet": (234, 528, 75, 33), "up": (131, 544, 75, 33),
          "left": (50, 583, 75, 41), "centre": (131, 583, 75, 41),
          "right": (212, 583, 75, 41), "down": (131, 630, 75, 35),
          "power": (234, 648, 75, 33)},
    speaker_y=20,
    brand_y=33,
    mic_y=702,
    palette=Palette(
        ground=(0xFF, 0x00, 0xFF), rim=(122, 84, 8), light=(255, 222, 60), dark=(206, 140, 12),
        shine=(255, 246, 196), shadow=(150, 98, 6),
        bezel_light=(52, 56, 66), bezel_dark=(16, 18, 24), bezel_edge=(120, 124, 134),
        panel=(20, 24, 32), well=(92, 62, 8),
        pad_light=(255, 234, 120), pad_dark=(214, 152, 22), brand=(150, 100, 8)),
)

WHITE = Skin(
    name="white",
    size=(409, 762),
    body=RoundRect((26, 12, 377, 752), 44),
    strip=(61, 94, 281, 38),
    screen=(61, 130, 281, 421),
    keys={"mail": (61, 568, 75, 33), "inet": (266, 568, 75, 33), "up": (163, 584, 75, 33),
          "left": (82, 623, 75, 41), "centre": (163, 623, 75, 41),
          "right": (244, 623, 75, 41), "down": (163, 670, 75, 35),
          "power": (256, 688, 53, 33)},
    speaker_y=44,
    brand_y=64,
    mic_y=736,
    palette=Palette(
        ground=(0x80, 0x00, 0x00), rim=(132, 138, 150), light=(252, 252, 250),
        dark=(200, 206, 216), shine=(255, 255, 255), shadow=(150, 158, 172),
        bezel_light=(96, 108, 128), bezel_dark=(52, 60, 76), bezel_edge=(170, 180, 196),
        panel=(188, 222, 246), well=(120, 128, 142),
        pad_light=(236, 240, 246), pad_dark=(188, 196, 210), brand=(128, 140, 160)),
)


PHONE_ICONS = {
    "tavorolan-yellow": ((255, 220, 60, 255), (206, 140, 12, 255), (122, 84, 8, 255)),
    "tavorolan-white": ((250, 250, 250, 255), (196, 202, 214, 255), (110, 116, 130, 255)),
}


def main():
    for k, suffix in SCALES.items():
        for skin in (YELLOW, WHITE):
            draw_body(skin, k).save(HERE / f"{skin.name}_body{suffix}.png")
        draw_status_strip(k).save(HERE / f"status_strip{suffix}.png")
    icons = HERE / "icons"
    icons.mkdir(exist_ok=True)
    for n in ICON_SIZES:
        for name, colours in PHONE_ICONS.items():
            draw_phone_icon(n, *colours).save(icons / f"{name}-{n}.png")
        draw_desk_icon(n).save(icons / f"tavorolan-teacher-{n}.png")


if __name__ == "__main__":
    main()
