# Pictures into the binding: files and bytes of every intake format, Pillow
# images both ways, and failures that are also Python's standard exceptions.
import io

import pytest
from PIL import Image

import orvane


def photo(size=(40, 30)):
    image = Image.new("RGB", size)
    image.putdata([((x * 6) % 256, (y * 8) % 256, (x * y) % 256) for y in range(size[1]) for x in range(size[0])])
    return image


def encoded(image, format, **options):
    out = io.BytesIO()
    image.save(out, format, **options)
    return out.getvalue()


def largest_difference(a, b):
    assert a.size == b.size
    return max(max(abs(p - q) for p, q in zip(x, y)) for x, y in zip(a.getdata(), b.getdata()))


@pytest.mark.parametrize("format, tolerance", [("PNG", 0), ("BMP", 0), ("JPEG", 2)])
def test_files_and_bytes_give_the_same_picture(tmp_path, format, tolerance):
    data = encoded(photo(), format)
    path = tmp_path / ("p." + format.lower())
    path.write_bytes(data)
    expected = Image.open(io.BytesIO(data)).convert("RGB")
    handles = [orvane.load_bitmap(str(path)), orvane.load_bitmap(path), orvane.load_bitmap(data),
               orvane.load_bitmap(bytearray(data)), orvane.load_bitmap(memoryview(data))]
    try:
        pictures = [orvane.to_pil(h) for h in handles]
        assert largest_difference(pictures[0], expected) <= tolerance
        assert all(p.tobytes() == pictures[0].tobytes() for p in pictures)
    finally:
        for h in handles:
            orvane.destroy_bitmap(h)


def test_pillow_images_in_and_out():
    original = photo((17, 9))
    handle = orvane.from_pil(original)
    try:
        assert orvane.bitmap_size(handle) == (17, 9)
        assert orvane.to_pil(handle).tobytes() == original.tobytes()
    finally:
        orvane.destroy_bitmap(handle)
    # Transparency goes over white, as it does for files.
    clear = Image.new("RGBA", (2, 1), (255, 0, 0, 0))
    clear.putpixel((1, 0), (0, 0, 255, 255))
    handle = orvane.from_pil(clear)
    try:
        assert list(orvane.to_pil(handle).getdata()) == [(255, 255, 255), (0, 0, 255)]
    finally:
        orvane.destroy_bitmap(handle)


def mean_difference(a, b):
    return sum(abs(p - q) for x, y in zip(a.getdata(), b.getdata()) for p, q in zip(x, y)) / (3 * a.size[0] * a.size[1])


def test_a_jpeg_becomes_an_animation_frame():
    data = encoded(photo((64, 48)), "JPEG", quality=95)
    decoded = Image.open(io.BytesIO(data)).convert("RGB")
    with orvane.Gif() as gif:
        gif.AddFrame()
        gif.FrameHandle[0] = orvane.load_bitmap(data)
        frame = Image.open(io.BytesIO(gif.GIFData))
    assert frame.size == (64, 48)
    # The reduction to 256 colours costs about what Pillow's own costs.
    peer = mean_difference(decoded.quantize(256).convert("RGB"), decoded)
    assert mean_difference(frame.convert("RGB"), decoded) < 1.25 * peer


def test_paletted_handles_come_out_in_their_colours(tmp_path):
    with orvane.Gif() as gif:
        gif.ColorDepth = 1
        gif.AddFrame()
        gif.FrameHandle[0] = orvane.from_pil(Image.new("RGB", (5, 5), (255, 255, 255)))
        handle = gif.FrameHandle[0]
    try:
        picture = orvane.to_pil(handle)
        assert picture.mode == "P"
        assert set(picture.convert("RGB").getdata()) == {(255, 255, 255)}
    finally:
        orvane.destroy_bitmap(handle)


def paletted(entries, size=(13, 5)):
    image = Image.new("P", size)
    image.putpalette(bytes(v for i in range(entries) for v in (i * 37 % 256, i * 11 % 256, 255 - i)))
    image.putdata([(x * 3 + y) % entries for y in range(size[1]) for x in range(size[0])])
    return image


@pytest.mark.parametrize("entries", [2, 16, 200, 256])
def test_paletted_pillow_images_round_trip(entries):
    original = paletted(entries)
    handle = orvane.from_pil(original)
    try:
        back = orvane.to_pil(handle)
        assert back.mode == "P"
        assert back.tobytes() == original.tobytes()
        assert back.getpalette() == original.getpalette()
        # The paletted handle is a frame like any other.
        with orvane.Gif() as gif:
            gif.AddFrame()
            gif.FrameHandle[0] = handle
            frame = Image.open(io.BytesIO(gif.GIFData))
            assert list(frame.convert("RGB").getdata()) == list(original.convert("RGB").getdata())
    finally:
        orvane.destroy_bitmap(handle)


def test_paletted_transparency_comes_in_over_white():
    image = paletted(4, (4, 1))
    image.putdata([0, 1, 2, 3])
    image.info["transparency"] = bytes([0, 128])  # entry 0 clear, entry 1 half, the rest opaque
    handle = orvane.from_pil(image)
    try:
        back = orvane.to_pil(handle)
        expected = Image.alpha_composite(Image.new("RGBA", (4, 1), (255, 255, 255, 255)), image.convert("RGBA"))
        assert back.mode == "P"
        got, want = list(back.convert("RGB").getdata()), list(expected.convert("RGB").getdata())
        assert max(abs(p - q) for a, b in zip(got, want) for p, q in zip(a, b)) <= 1
    finally:
        orvane.destroy_bitmap(handle)


def test_true_colour_round_trips_as_rgb():
    original = photo((11, 7))
    handle = orvane.from_pil(original)
    try:
        back = orvane.to_pil(handle)
        assert back.mode == "RGB" and back.tobytes() == original.tobytes()
    finally:
        orvane.destroy_bitmap(handle)


@pytest.mark.parametrize(
    "action, standard",
    [
        (lambda tmp: orvane.load_bitmap(str(tmp / "missing.png")), FileNotFoundError),
        (lambda tmp: orvane.Gif().ReadFile(str(tmp / "missing.gif")), FileNotFoundError),
        (lambda tmp: orvane.load_bitmap(b"neither a png nor a jpeg"), ValueError),
        (lambda tmp: orvane.load_bitmap(b"\xff\xd8\xff\xe0 truncated"), ValueError),
        (lambda tmp: orvane.Gif().GCTEntry[300], IndexError),
        (lambda tmp: orvane.Gif().GCTEntry[300], ValueError),
        (lambda tmp: setattr(orvane.Gif(), "ColorDepth", 3), ValueError),
        (lambda tmp: orvane.Gif().Delay["x"], ValueError),
        (lambda tmp: orvane.Gif().AddFrame(1), TypeError),
        (lambda tmp: orvane.to_pil(12345), ValueError),
    ],
)
def test_failures_are_also_standard_exceptions(tmp_path, action, standard):
    with pytest.raises(orvane.OrvaneError) as caught:
        action(tmp_path)
    assert isinstance(caught.value, standard)
    assert caught.value.hresult > 0
    assert str(caught.value) == caught.value.description != ""


def test_a_missing_file_names_itself(tmp_path):
    missing = str(tmp_path / "missing.png")
    with pytest.raises(FileNotFoundError) as caught:
        orvane.load_bitmap(missing)
    assert missing in str(caught.value)


def test_raw_indexes_in_and_bad_ones_refused():
    handle = orvane.from_indexes(3, 1, bytes([0, 1, 7]), bytes([10, 20, 30, 40, 50, 60]))
    try:
        back = orvane.to_pil(handle)
        assert back.tobytes() == bytes([0, 1, 0])  # 7 has no colour in a two-entry palette
        assert list(back.convert("RGB").getdata()) == [(10, 20, 30), (40, 50, 60), (10, 20, 30)]
    finally:
        orvane.destroy_bitmap(handle)
    refused = [
        lambda: orvane.from_indexes(3, 1, bytes(3), b""),  # no palette
        lambda: orvane.from_indexes(3, 1, bytes(3), bytes(3 * 257)),  # too long a palette
        lambda: orvane.from_indexes(3, 2, bytes(3), bytes(6)),  # fewer indexes than pixels
        lambda: orvane.from_indexes(0, 1, b"", bytes(6)),
    ]
    for action in refused:
        with pytest.raises(ValueError):
            action()
