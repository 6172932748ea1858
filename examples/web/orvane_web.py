"""A web page that serves GIFs made per request through the orvane binding.

    /banner.gif?text=Hello&colour=1E90FF   a banner: the text on a colour
    /counter.gif?n=1234                    a counter: the number in lit digits
    /?text=...&colour=...&n=...            a page showing both

Served as WSGI apps are deployed, e.g. by `make serve`:
    gunicorn -c examples/web/gunicorn.conf.py orvane_web:application

Every picture is made from its parameters alone, so responses may be cached.
Bad parameters get a 400 that says what is wrong. ORVANE_WEB_BACKEND=pillow
makes the same pictures with Pillow instead, for comparing the two under the
same server (the benchmark does).
"""
import html
import os
import re
import urllib.parse

import orvane

MAX_TEXT = 64  # characters of banner text
MAX_DIGITS = 12  # digits of a counter
BANNER_HEIGHT = 40
CHAR_WIDTH = 11  # banner width per character when the text cannot be measured
CACHE_CONTROL = "public, max-age=86400"
COLOUR = re.compile(r"#?([0-9A-Fa-f]{6})")

# Seven-segment digits: which of the segments a..g each digit lights.
SEGMENTS = ["abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"]
DIGIT_W, DIGIT_H, STROKE, GAP = 14, 24, 3, 4
COUNTER_BACKGROUND, COUNTER_LIT = (16, 16, 16), (80, 255, 120)


class BadRequest(Exception):
    """A parameter the page cannot use; the message tells the caller what to send."""


def parse_colour(text):
    match = COLOUR.fullmatch(text or "")
    if not match:
        raise BadRequest("colour must be six hexadecimal digits RRGGBB, e.g. colour=1E90FF")
    value = match.group(1)
    return tuple(int(value[i : i + 2], 16) for i in (0, 2, 4))


def parse_text(text):
    if text is None or text == "":
        raise BadRequest("text is missing: /banner.gif?text=Hello&colour=1E90FF")
    if len(text) > MAX_TEXT:
        raise BadRequest("text is longer than %d characters" % MAX_TEXT)
    if any(ord(c) < 32 or 0x7F <= ord(c) < 0xA0 for c in text):
        raise BadRequest("text may not hold control characters")
    return text


def parse_count(text):
    if not text or not text.isdigit() or not text.isascii() or len(text) > MAX_DIGITS:
        raise BadRequest("n must be a whole number of at most %d digits, e.g. n=42" % MAX_DIGITS)
    return int(text)


def text_colour(background):
    """Black or white, whichever reads better on the background."""
    r, g, b = background
    return (0, 0, 0) if 299 * r + 587 * g + 114 * b > 128000 else (255, 255, 255)


def banner_width(text):
    return 16 + CHAR_WIDTH * len(text)


def digit_rectangles(number):
    """The lit rectangles (left, top, right, bottom) of a counter, and its size."""
    digits = str(number)
    width = GAP + len(digits) * (DIGIT_W + GAP)
    height = DIGIT_H + 2 * GAP
    half = DIGIT_H // 2
    boxes = []
    for i, d in enumerate(digits):
        x, y = GAP + i * (DIGIT_W + GAP), GAP
        where = {
            "a": (x, y, x + DIGIT_W, y + STROKE),
            "b": (x + DIGIT_W - STROKE, y, x + DIGIT_W, y + half),
            "c": (x + DIGIT_W - STROKE, y + half, x + DIGIT_W, y + DIGIT_H),
            "d": (x, y + DIGIT_H - STROKE, x + DIGIT_W, y + DIGIT_H),
            "e": (x, y + half, x + STROKE, y + DIGIT_H),
            "f": (x, y, x + STROKE, y + half),
            "g": (x, y + half - STROKE // 2, x + DIGIT_W, y + half - STROKE // 2 + STROKE),
        }
        boxes += [where[s] for s in SEGMENTS[int(d)]]
    return boxes, width, height


def rgb_rectangles(width, height, background, boxes, lit):
    """Raw RGB rows of a background with the boxes filled."""
    rows = [bytearray(bytes(background) * width) for _ in range(height)]
    stripe = bytes(lit)
    for left, top, right, bottom in boxes:
        for y in range(top, bottom):
            rows[y][3 * left : 3 * right] = stripe * (right - left)
    return b"".join(rows)


class OrvanePictures:
    """The pictures made by the gif object through the binding."""

    def banner(self, text, colour):
        width = banner_width(text)
        with orvane.Gif() as gif:
            gif.ColorDepth = 8
            gif.AddFrame()
            gif.FrameHandle[0] = orvane.from_rgb(width, BANNER_HEIGHT, bytes(colour) * (width * BANNER_HEIGHT))
            gif.PenColor = "%02X%02X%02X" % text_colour(colour)
            gif.TextFont = "Liberation Sans"
            gif.TextSize = 20
            gif.Antialias = False
            gif.DrawText(8, 9, 0, text)
            return gif.GIFData

    def counter(self, number):
        boxes, width, height = digit_rectangles(number)
        with orvane.Gif() as gif:
            gif.ColorDepth = 4
            gif.AddFrame()
            gif.FrameHandle[0] = orvane.from_rgb(
                width, height, rgb_rectangles(width, height, COUNTER_BACKGROUND, boxes, COUNTER_LIT)
            )
            return gif.GIFData


class PillowPictures:
    """The same pictures made with Pillow, for comparison."""

    def __init__(self):
        import io

        from PIL import Image, ImageDraw, ImageFont

        self._io, self._image, self._draw = io, Image, ImageDraw
        try:
            self._font = ImageFont.truetype("LiberationSans-Regular.ttf", 20)
        except OSError:
            self._font = ImageFont.load_default()

    def _gif(self, image, colours):
        out = self._io.BytesIO()
        image.quantize(colours, method=self._image.Quantize.FASTOCTREE).save(out, "GIF")
        return out.getvalue()

    def banner(self, text, colour):
        image = self._image.new("RGB", (banner_width(text), BANNER_HEIGHT), colour)
        self._draw.Draw(image).text((8, 9), text, fill=text_colour(colour), font=self._font)
        return self._gif(image, 256)

    def counter(self, number):
        boxes, width, height = digit_rectangles(number)
        image = self._image.new("RGB", (width, height), COUNTER_BACKGROUND)
        draw = self._draw.Draw(image)
        for left, top, right, bottom in boxes:
            draw.rectangle((left, top, right - 1, bottom - 1), fill=COUNTER_LIT)
        return self._gif(image, 16)


PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Orvane: GIFs made per request</title>
<style>
body {{ margin: 0; font-family: sans-serif; background: #ffffff; }}
#banner {{ position: absolute; left: 20px; top: 20px; }}
#counter {{ position: absolute; left: 20px; top: 90px; }}
p {{ position: absolute; left: 20px; top: 140px; }}
</style></head>
<body>
<img id="banner" src="{banner}" alt="{alt}">
<img id="counter" src="{counter}" alt="visitor {n}">
<p>Both pictures are GIFs made for this request: <code>{banner}</code> and <code>{counter}</code>.</p>
</body></html>
"""


def page(query):
    text = parse_text(query.get("text", "Hello from Orvane"))
    colour = query.get("colour", "1E90FF")
    parse_colour(colour)
    n = query.get("n", "42")
    parse_count(n)
    banner = "/banner.gif?" + urllib.parse.urlencode({"text": text, "colour": colour})
    counter = "/counter.gif?" + urllib.parse.urlencode({"n": n})
    return PAGE.format(banner=html.escape(banner), counter=html.escape(counter), alt=html.escape(text), n=n)


def make_application(pictures):
    def application(environ, start_response):
        path = environ.get("PATH_INFO", "/")
        try:
            query = {k: v[0] for k, v in urllib.parse.parse_qs(environ.get("QUERY_STRING", "")).items()}
        except ValueError:
            query = None
        try:
            if query is None:
                raise BadRequest("the query string cannot be read")
            if path == "/banner.gif":
                body = pictures.banner(parse_text(query.get("text")), parse_colour(query.get("colour")))
                kind = "image/gif"
            elif path == "/counter.gif":
                body = pictures.counter(parse_count(query.get("n")))
                kind = "image/gif"
            elif path == "/":
                body = page(query).encode("utf-8")
                kind = "text/html; charset=utf-8"
            else:
                body = b"Not found: / shows the page, /banner.gif and /counter.gif the pictures.\n"
                start_response("404 Not Found", [("Content-Type", "text/plain; charset=utf-8"),
                                                 ("Content-Length", str(len(body)))])
                return [body]
        except BadRequest as e:
            body = ("Bad request: %s\n" % e).encode("utf-8")
            start_response("400 Bad Request", [("Content-Type", "text/plain; charset=utf-8"),
                                               ("Content-Length", str(len(body)))])
            return [body]
        start_response("200 OK", [("Content-Type", kind), ("Content-Length", str(len(body))),
                                  ("Cache-Control", CACHE_CONTROL)])
        return [body]

    return application


application = make_application(
    PillowPictures() if os.environ.get("ORVANE_WEB_BACKEND") == "pillow" else OrvanePictures()
)
