# The Python binding against the real library: values in and out, a round
# trip checked by Pillow, and failures as a script would see them.
import io
import os

import pytest
from PIL import Image

import orvane

RED, GREEN, BLUE = (255, 0, 0), (0, 255, 0), (0, 0, 255)


@pytest.fixture
def gif():
    with orvane.Gif() as g:
        yield g


@pytest.fixture
def picture(tmp_path):
    """Writes a PNG of the given size and colour, with one pixel marked, and returns its path."""

    def make(size, colour, mark=None, name="p.png"):
        image = Image.new("RGB", size, colour)
        if mark:
            image.putpixel(mark[0], mark[1])
        path = tmp_path / name
        image.save(path)
        return str(path)

    return make


def add_picture_frame(gif, path):
    index = gif.AddFrame()
    gif.FrameHandle[index] = orvane.load_bitmap(path)  # the object takes the handle over
    return index


@pytest.mark.parametrize(
    "name, value",
    [
        ("FrameCount", 0),
        ("HasGCT", False),
        ("ColorTableSize", 256),
        ("ColorDepth", 8),
        ("PenColor", "000000"),
        ("BrushColor", "FFFFFF"),
        ("BrushStyle", 1),
        ("TextFont", "Arial"),
        ("TextAngle", 0.0),
        ("LoopCount", 0),
        ("URLUsername", ""),
        ("MergePalette", 1),
        ("HasLocalColorTables", False),
    ],
)
def test_new_object_values_and_their_python_types(gif, name, value):
    got = getattr(gif, name)
    assert got == value
    assert type(got) is type(value)


def test_version_is_text(gif):
    assert gif.Version.startswith("Orvane 3.0.1.2 (")


@pytest.mark.parametrize(
    "name, put, reads",
    [
        ("LoopCount", 70000, 65535),  # clamped by the object
        ("TextSize", "14", 14),  # a numeric string is coerced as for a script
        ("TextAngle", 12.5, 12.5),
        ("PenColor", "abc", "AB0C00"),
        ("TextWrap", 1, True),
        ("HasGCT", True, True),
        ("TextFont", "Dïàcrïtics ✓ 字", "Dïàcrïtics ✓ 字"),  # UTF-8 both ways
        ("TextSize", None, 0),  # None is Empty
    ],
)
def test_properties_are_written_and_read_back(gif, name, put, reads):
    setattr(gif, name, put)
    assert getattr(gif, name) == reads


def test_round_trip_through_pillow_and_back(gif, picture):
    first = picture((20, 10), RED, ((3, 4), BLUE), "first.png")
    second = picture((20, 10), GREEN, ((7, 2), RED), "second.png")
    assert add_picture_frame(gif, first) == 0
    assert add_picture_frame(gif, second) == 1
    gif.Delay[0] = 25
    gif.Delay[1] = 40
    gif.LoopCount = 3
    assert (gif.FrameCount, gif.FrameWidth[1], gif.FrameHeight[1]) == (2, 20, 10)

    data = gif.GIFData
    assert isinstance(data, bytes)
    assert data[:6] == b"GIF89a"

    peer = Image.open(io.BytesIO(data))
    assert peer.size == (20, 10)
    assert peer.n_frames == 2
    assert peer.info["loop"] == 3
    expected = [(25, RED, (3, 4), BLUE), (40, GREEN, (7, 2), RED)]
    for frame, (delay, background, mark, colour) in enumerate(expected):
        peer.seek(frame)
        assert peer.info["duration"] == delay * 10
        rgb = peer.convert("RGB")
        assert rgb.getpixel((0, 0)) == background
        assert rgb.getpixel(mark) == colour

    with orvane.Gif() as back:
        back.ReadStream(data)
        assert back.FrameCount == 2
        assert [back.Delay[0], back.Delay[1]] == [25, 40]
        assert back.LoopCount == 3
        assert (back.FrameWidth[0], back.FrameHeight[0]) == (20, 10)
        again = Image.open(io.BytesIO(back.GIFData))
        for frame in range(2):
            peer.seek(frame)
            again.seek(frame)
            assert list(again.convert("RGB").getdata()) == list(peer.convert("RGB").getdata())


@pytest.mark.parametrize("wrap", [bytes, bytearray, memoryview])
def test_read_stream_takes_any_byte_buffer(gif, picture, wrap):
    add_picture_frame(gif, picture((5, 3), RED))
    data = gif.GIFData
    with orvane.Gif() as other:
        other.ReadStream(wrap(data))
        assert (other.FrameCount, other.FrameWidth[0]) == (1, 5)


@pytest.mark.parametrize(
    "action, message",
    [
        (lambda g: g.GCTEntry[256], "Index out of range."),
        (lambda g: g.Delay[0], "Index out of range."),
        (lambda g: g.LCTEntry.__setitem__((-1, 0), "00"), "Frame index out of range."),
        (lambda g: setattr(g, "ColorDepth", 2), "ColorDepth must be 1, 4 or 8."),
        (lambda g: setattr(g, "BackgroundColor", 256), "Index out of range."),
        (lambda g: g.ReadStream(b"not a picture"), "The ReadStream method has failed to read an image."),
    ],
)
def test_member_failures_raise_the_exact_description(gif, action, message):
    with pytest.raises(orvane.OrvaneError) as caught:
        action(gif)
    assert caught.value.hresult == 0x8000FFFF == orvane.E_UNEXPECTED
    assert str(caught.value) == message
    assert caught.value.description == message
    assert not isinstance(caught.value, AttributeError)
    # A failed check changes nothing.
    assert (gif.ColorDepth, gif.BackgroundColor, gif.FrameCount) == (8, 0, 0)


def test_the_object_works_on_after_a_failure(gif, picture):
    add_picture_frame(gif, picture((4, 4), RED))
    with pytest.raises(orvane.OrvaneError):
        gif.Delay[1] = 5
    gif.Delay[0] = 5
    assert gif.Delay[0] == 5


def test_names_are_case_insensitive(gif):
    assert gif.framecount == gif.FRAMECOUNT == 0
    assert gif.addframe() == 0
    assert gif.ADDFRAME() == 1
    gif.dElAy[1] = 12
    assert gif.DELAY[1] == gif.delay[1] == 12
    gif.pencolor = "00FF00"
    assert gif.PenColor == "00FF00"
    assert gif.invoke("delay", "get", 1) == 12
    assert repr(gif.delay) == "<orvane property Delay[...]>"


def test_unknown_names_raise(gif):
    for action in (lambda: gif.NoSuchMember, lambda: setattr(gif, "NoSuchMember", 1)):
        with pytest.raises(orvane.UnknownMemberError) as caught:
            action()
        assert isinstance(caught.value, orvane.OrvaneError)
        assert isinstance(caught.value, AttributeError)
        assert caught.value.hresult == 0x80020006
        assert str(caught.value) == "Unknown name. NoSuchMember"
    assert not hasattr(gif, "NoSuchMember")
    # Straight to dispatch, without the binding's own lookup.
    with pytest.raises(orvane.UnknownMemberError, match=r"^Unknown name\. Nope$"):
        gif.invoke("Nope", "method")


@pytest.mark.parametrize(
    "action, status, message",
    [
        (lambda g: g.Delay[0, 1], 0x8002000E, "Invalid number of parameters. Delay"),
        (lambda g: setattr(g, "Delay", 3), 0x8002000E, "Invalid number of parameters. Delay"),
        (lambda g: g.Delay["x"], 0x80020005, "Type mismatch. Delay (argument 1)"),
        (lambda g: g.Delay[2**40], 0x8002000A, "Out of present range. Delay (argument 1)"),
        (lambda g: setattr(g, "FrameCount", 1), 0x80020003, "Member not found. FrameCount"),
        (lambda g: g.AddFrame(1), 0x8002000E, "Invalid number of parameters. AddFrame"),
    ],
)
def test_dispatch_failures_as_a_script_sees_them(gif, action, status, message):
    with pytest.raises(orvane.OrvaneError) as caught:
        action(gif)
    assert caught.value.hresult == status
    assert str(caught.value) == message


def test_python_side_misuse(gif):
    with pytest.raises(TypeError, match=r"Delay\[\.\.\.\]"):
        gif.Delay(0)  # properties with arguments take brackets
    with pytest.raises(TypeError):
        gif.TextSize = object()
    with pytest.raises(OverflowError):
        gif.TextSize = 2**64
    with pytest.raises(ValueError):
        gif.invoke("FrameCount", "read")


def test_bitmap_handles_are_ints(gif, picture, tmp_path):
    add_picture_frame(gif, picture((6, 5), BLUE))
    handle = gif.FrameHandle[0]
    assert isinstance(handle, int) and handle != 0
    out = tmp_path / "frame.png"
    orvane.save_bitmap(handle, str(out))
    with Image.open(out) as saved:
        assert saved.size == (6, 5)
        assert saved.convert("RGB").getpixel((2, 2)) == BLUE
    assert orvane.destroy_bitmap(handle) is True
    assert orvane.destroy_bitmap(handle) is False
    with pytest.raises(orvane.OrvaneError) as caught:
        orvane.load_bitmap(str(tmp_path / "missing.png"))
    assert caught.value.hresult == 0x8000FFFF


def test_closed_object_refuses_calls():
    g = orvane.Gif()
    g.AddFrame()
    g.close()
    g.close()  # twice is harmless
    with pytest.raises(ValueError, match="closed"):
        g.FrameCount


def test_members_are_listed(gif):
    names = orvane.member_names()
    assert len(names) == len(set(names)) == 112  # 161 rows, each property once
    assert {"GIFData", "Delay", "AddFrame", "ScreenHeight"} <= set(names)
    assert "GIFData" in dir(gif)


def test_objects_are_independent():
    with orvane.Gif() as a, orvane.Gif() as b:
        a.AddFrame()
        a.PenColor = "123456"
        assert (b.FrameCount, b.PenColor) == (0, "000000")


def test_library_search_order(monkeypatch):
    monkeypatch.setenv("ORVANE_LIBRARY", "/somewhere/liborvane.so")
    assert orvane._candidates() == ["/somewhere/liborvane.so"]
    monkeypatch.delenv("ORVANE_LIBRARY")
    package = os.path.dirname(os.path.abspath(orvane.__file__))
    root = os.path.dirname(os.path.dirname(os.path.dirname(package)))
    assert orvane._candidates() == [
        os.path.join(package, "liborvane.so"),
        os.path.join(root, "build", "release", "liborvane.so"),
        os.path.join(root, "build", "debug", "liborvane.so"),
    ]


def hollow_gif(width, height, frames):
    """A GIF whose frames claim width x height and carry one pixel of data each."""
    import struct

    out = b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF7, 0, 0) + bytes(768)
    for _ in range(frames):
        out += b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x02\x02\x4c\x01\x00"
    return out + b"\x3b"


def test_limits_bound_every_load(gif, tmp_path):
    assert orvane.limits() == {"max_load_bytes": 2 << 30}
    path = tmp_path / "hollow.gif"
    path.write_bytes(hollow_gif(3000, 3000, 40))
    try:
        orvane.set_limits(max_load_bytes=4 << 20)
        assert orvane.limits()["max_load_bytes"] == 4 << 20
        with pytest.raises(orvane.OrvaneError, match=r"^Image too large\.$"):
            gif.ReadFile(str(path))
        orvane.set_limits()  # None leaves it alone
        assert orvane.limits()["max_load_bytes"] == 4 << 20
    finally:
        orvane.set_limits(max_load_bytes=0)
    assert orvane.limits()["max_load_bytes"] == 2 << 30
    # The default floor still refuses this file, a few frames in.
    with pytest.raises(orvane.OrvaneError, match=r"^Image too large\.$"):
        gif.ReadFile(str(path))
    for bad in (-1, 2**64):
        with pytest.raises(ValueError):
            orvane.set_limits(max_load_bytes=bad)


def test_paths_a_server_must_not_trust(gif, picture, tmp_path):
    png = picture((4, 3), RED)
    fifo = tmp_path / "fifo.gif"
    os.mkfifo(fifo)
    cases = [
        (lambda: orvane.load_bitmap(png + "\0.gif"), r"^Invalid file name\.$"),
        (lambda: orvane.save_bitmap(0, str(tmp_path / "x.png") + "\0"), r"^Invalid file name\.$"),
        (lambda: gif.ReadFile(png + "\0.gif"), r"^Invalid file name\.$"),
        (lambda: gif.WriteFile(str(tmp_path / "x.gif") + "\0"), r"^Invalid file name\.$"),
        (lambda: orvane.load_bitmap("/dev/zero"), r'^Cannot read file "/dev/zero"\. It is a device, not a regular file\.$'),
        (lambda: gif.ReadFile("/dev/zero"), r'^Cannot read file "/dev/zero"\. It is a device, not a regular file\.$'),
        (lambda: gif.ReadFile(str(fifo)), r"It is a pipe, not a regular file\.$"),
        (lambda: orvane.load_bitmap(str(fifo)), r"It is a pipe, not a regular file\.$"),
    ]
    for action, message in cases:
        with pytest.raises(orvane.OrvaneError, match=message):
            action()
    # Nothing was written under the names cut short, and no temporary file is left.
    assert sorted(os.listdir(tmp_path)) == sorted(["fifo.gif", os.path.basename(png)])
