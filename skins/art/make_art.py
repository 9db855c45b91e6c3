"""Draws the phone artwork: the yellow and the white phone body, the status
strip shown above the phone's screen, and the two window icons.

Each body lies on a key-coloured ground that the program makes see-through,
so the body's outline is drawn hard-edged (no blend towards the ground);
details inside the body are anti-aliased.  The output is deterministic and
is written beside this script.  Run from the repository root with:

    /usr/bin/python3 skins/art/make_art.py
"""

from dataclasses import dataclass
from pathlib import Path

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = Path(__file__).resolve().parent
SS = 4  # supersampling factor for anti-aliased shapes
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


@dataclass(frozen=True)
class RoundRect:
    """Box is (left, top, right, bottom) in pixels, right and bottom exclusive."""

    box: tuple
    radius: float

    def grown(self, d):
        x0, y0, x1, y1 = self.box
        return RoundRect((x0 - d, y0 - d, x1 + d, y1 + d), max(self.radius + d, 0))

    def draw(self, draw, dx, dy):
        x0, y0, x1, y1 = self.box
        draw.rounded_rectangle(
            ((x0 + dx) * SS, (y0 + dy) * SS, (x1 + dx) * SS - 1, (y1 + dy) * SS - 1),
            radius=self.radius * SS, fill=255)


@dataclass(frozen=True)
class Ellipse:
    box: tuple

    def draw(self, draw, dx, dy):
        x0, y0, x1, y1 = self.box
        draw.ellipse(((x0 + dx) * SS, (y0 + dy) * SS, (x1 + dx) * SS - 1, (y1 + dy) * SS - 1),
                     fill=255)


@dataclass(frozen=True)
class Text:
    centre: tuple
    text: str
    size: float

    def draw(self, draw, dx, dy):
        font = ImageFont.truetype(FONT, round(self.size * SS))
        x, y = self.centre
        draw.text(((x + dx) * SS, (y + dy) * SS), self.text, fill=255, font=font, anchor="mm")


def coverage(size, shapes, shift=(0, 0)):
    """Anti-aliased coverage ("L" image) of the union of shapes."""
    big = Image.new("L", (size[0] * SS, size[1] * SS), 0)
    draw = ImageDraw.Draw(big)
    for shape in shapes:
        shape.draw(draw, *shift)
    return big.resize(size, Image.Resampling.BOX)


def paint(img, colour, mask, opacity=1.0):
    """Lays colour (a tuple or an image) over img through mask."""
    if opacity != 1.0:
        mask = mask.point(lambda v: round(v * opacity))
    img.paste(colour, (0, 0) + img.size, mask)


def bevel(img, shapes, light, dark, depth, opacity, raised=True):
    """Lights one side of a shape's inner edge and shades the other side."""
    size = img.size
    inside = coverage(size, shapes)
    down_right = ImageChops.subtract(inside, coverage(size, shapes, (depth, depth)))
    up_left = ImageChops.subtract(inside, coverage(size, shapes, (-depth, -depth)))
    lit, shaded = (down_right, up_left) if raised else (up_left, down_right)
    paint(img, light, lit, opacity)
    paint(img, dark, shaded, opacity)


def shading(size, box, light, dark, across, down):
    """A body colour field: a rounded, cylinder-like light across the box and a
    gentle fall-off from top to bottom.  across/down give how much darker the
    edges/bottom get (0..1)."""
    w, h = size
    x0, y0, x1, y1 = box

    def level(t):
        return max(0, min(255, round(255 * t)))

    row = Image.new("L", (w, 1))
    # The light peaks left of centre, as if lit from the upper left.
    row.putdata([level(1 - across * ((min(max((x + 0.5 - x0) / (x1 - x0), 0), 1) - 0.4) / 0.6) ** 2)
                 for x in range(w)])
    col = Image.new("L", (1, h))
    col.putdata([level(1 - down * min(max((y + 0.5 - y0) / (y1 - y0), 0), 1)) for y in range(h)])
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


def draw_body(skin):
    p = skin.palette
    size = skin.size
    body = skin.body
    centre_x = (body.box[0] + body.box[2]) / 2

    # Everything is painted on a canvas that is rim-coloured outside the body,
    # so cutting the outline out of it later can never blend towards the ground.
    art = Image.new("RGB", size, p.rim)
    face = body.grown(-1.5)
    paint(art, shading(size, body.box, p.light, p.dark, 0.55, 0.3), coverage(size, [face]))
    bevel(art, [face], p.shine, p.shadow, 2.5, 0.9, raised=True)
    # A soft glossy stripe down the left side of the shell.
    x0, y0, x1, y1 = body.box
    stripe = coverage(size, [RoundRect((x0 + 6, y0 + 20, x0 + 16, y1 - 20), 5)])
    paint(art, p.shine, stripe.filter(ImageFilter.GaussianBlur(4)), 0.45)

    # Bezel round the status strip and the screen.
    sx0, sy0, _, _ = rect_box(skin.strip)
    _, _, sx1, sy1 = rect_box(skin.screen)
    bezel = RoundRect((sx0 - 10, sy0 - 10, sx1 + 10, sy1 + 7), 14)
    paint(art, p.light, coverage(size, [bezel.grown(2)]), 0.6)
    paint(art, shading(size, bezel.box, p.bezel_light, p.bezel_dark, 0.6, 0.4),
          coverage(size, [bezel]))
    bevel(art, [bezel], p.bezel_edge, p.shadow, 1.5, 0.8, raised=True)
    # A sheen across the top of the glass.
    gloss = ImageChops.multiply(coverage(size, [bezel.grown(-2)]),
                                coverage(size, [Ellipse((bezel.box[0] - 80, bezel.box[1] - 120,
                                                         bezel.box[2] + 20, bezel.box[1] + 60))]))
    paint(art, (255, 255, 255), gloss, 0.10)
    # The panel fills the screen rectangle exactly, without soft edges.
    art.paste(p.panel, rect_box(skin.screen))

    # Speaker slot: an engraved rounded groove with a lit lower lip.
    slot = RoundRect((centre_x - 28, skin.speaker_y - 2.5, centre_x + 28, skin.speaker_y + 2.5), 2.5)
    bevel(art, [slot.grown(1)], p.shine, p.shadow, 1, 0.9, raised=False)
    paint(art, p.well, coverage(size, [slot]))
    paint(art, (0, 0, 0), coverage(size, [slot.grown(-1)]), 0.5)

    # Brand word, engraved.
    brand = Text((centre_x, skin.brand_y), "TavoroLAN", 11)
    paint(art, p.shine, coverage(size, [brand], (0.6, 0.8)), 0.9)
    paint(art, p.brand, coverage(size, [brand]))

    # Keypad: a cross-shaped pad under the direction keys and a socket for
    # each of the other keys, so every button sits on something.
    pad = nav_pad(skin.keys, 6)
    paint(art, p.shadow, coverage(size, pad, (1.5, 2)).filter(ImageFilter.GaussianBlur(2)), 0.6)
    pad_box = (min(r.box[0] for r in pad), min(r.box[1] for r in pad),
               max(r.box[2] for r in pad), max(r.box[3] for r in pad))
    paint(art, shading(size, pad_box, p.pad_light, p.pad_dark, 0.5, 0.35), coverage(size, pad))
    bevel(art, pad, p.shine, p.shadow, 1.5, 0.9, raised=True)
    sockets = [RoundRect(rect_box(rect), 6).grown(3)
               for name, rect in skin.keys.items() if name not in NAV_KEYS]
    sockets += [RoundRect(rect_box(skin.keys[n]), 6).grown(2) for n in NAV_KEYS]
    for socket in sockets:
        paint(art, p.well, coverage(size, [socket]))
        bevel(art, [socket], p.shine, (0, 0, 0), 1.5, 0.7, raised=False)

    # Microphone hole.
    mic = Ellipse((centre_x - 3, skin.mic_y - 3, centre_x + 3, skin.mic_y + 3))
    paint(art, p.shine, coverage(size, [mic], (0, 1)), 0.9)
    paint(art, p.well, coverage(size, [mic]))

    # Cut the body out hard-edged: supersampled, then thresholded to one bit.
    outline = coverage(size, [body]).point(lambda v: 255 if v >= 128 else 0)
    out = Image.new("RGB", size, p.ground)
    out.paste(art, (0, 0), outline)
    return out


def draw_status_strip():
    """Grey strip with signal bars and antenna on the left, carrier in the
    middle and a battery on the right."""
    w, h = 280, 38
    big = Image.new("RGB", (w * SS, h * SS), (0xC0, 0xC0, 0xC0))
    d = ImageDraw.Draw(big)
    ink = (34, 38, 46)
    faint = (150, 150, 150)

    def box(x0, y0, x1, y1):
        return (x0 * SS, y0 * SS, x1 * SS - 1, y1 * SS - 1)

    # Antenna: a mast under a small triangle.
    d.polygon([(6 * SS, 8 * SS), (16 * SS, 8 * SS), (11 * SS, 15 * SS)], fill=ink)
    d.rectangle(box(10, 10, 12, 30), fill=ink)
    for i in range(4):
        height = 6 + 5 * i
        d.rounded_rectangle(box(19 + 6 * i, 30 - height, 23 + 6 * i, 30), radius=SS, fill=ink)

    font = ImageFont.truetype(FONT, 12 * SS)
    d.text((140 * SS, 19 * SS), "TavoroLAN", fill=ink, font=font, anchor="mm")

    # Battery: outline, terminal nub and three charge cells.
    d.rounded_rectangle(box(236, 10, 268, 28), radius=3 * SS, outline=ink, width=2 * SS)
    d.rounded_rectangle(box(268, 15, 272, 23), radius=SS, fill=ink)
    for i in range(3):
        d.rectangle(box(240 + 9 * i, 14, 247 + 9 * i, 24), fill=ink)
    d.line(((4 * SS, (h - 1) * SS), ((w - 4) * SS, (h - 1) * SS)), fill=faint, width=SS)
    return big.resize((w, h), Image.Resampling.BOX)


def draw_icon(light, dark, rim):
    """A small phone, upright, on a transparent ground."""
    n = 48
    big = Image.new("RGBA", (n * SS, n * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)

    def box(x0, y0, x1, y1):
        return (round(x0 * SS), round(y0 * SS), round(x1 * SS) - 1, round(y1 * SS) - 1)

    d.rounded_rectangle(box(11, 1, 37, 47), radius=7 * SS, fill=rim)
    d.rounded_rectangle(box(12.5, 2.5, 35.5, 45.5), radius=6 * SS, fill=dark)
    d.rounded_rectangle(box(12.5, 2.5, 33.5, 44), radius=6 * SS, fill=light)
    d.rounded_rectangle(box(21, 5, 27, 6.5), radius=SS, fill=(40, 44, 52, 255))
    d.rounded_rectangle(box(14.5, 8, 33.5, 29), radius=2 * SS, fill=(30, 34, 42, 255))
    d.rectangle(box(16.5, 10, 31.5, 27), fill=(120, 190, 235, 255))
    d.rectangle(box(16.5, 10, 31.5, 13), fill=(200, 200, 200, 255))
    d.ellipse(box(20, 31, 28, 39), fill=(70, 74, 84, 255))
    d.ellipse(box(22, 33, 26, 37), fill=(200, 204, 212, 255))
    for x in (15, 30):
        d.rounded_rectangle(box(x, 32, x + 4, 36), radius=SS, fill=(70, 74, 84, 255))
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


def main():
    for skin in (YELLOW, WHITE):
        draw_body(skin).save(HERE / f"{skin.name}_body.png")
    draw_status_strip().save(HERE / "status_strip.png")
    draw_icon((255, 220, 60, 255), (206, 140, 12, 255), (122, 84, 8, 255)).save(
        HERE / "icon_yellow.png")
    draw_icon((250, 250, 250, 255), (196, 202, 214, 255), (110, 116, 130, 255)).save(
        HERE / "icon_white.png")


if __name__ == "__main__":
    main()
