"""Python access to the Orvane `gif` object, late-bound as a script page has it.

    import orvane

    g = orvane.Gif()
    g.AddFrame()                 # methods are called
    g.PenColor = "FF0000"        # properties are read and written as attributes
    g.Delay[0] = 50              # properties with arguments use brackets
    print(g.FrameCount, g.Delay[0], g.Pixel[3, 4, 0])
    data = g.GIFData             # bytes
    g.ReadStream(data)           # bytes in

Member names are case-insensitive (`g.framecount` is `g.FrameCount`). Every
access is a call by name through the object's dispatch interface, so values
are coerced and checked exactly as for a script: `g.Delay[0] = "7"` works,
`g.GCTEntry[300]` fails. A failure raises `OrvaneError`, whose message is the
object's own error description and whose `hresult` is the status as an
unsigned 32-bit number (0x8000FFFF for the object's errors). An unknown name
raises `UnknownMemberError`, which is also an `AttributeError`.

Values: None, bool, int, float, str and bytes (or bytearray / memoryview)
go in; results come back as None, bool, int, float, str or bytes. Bitmap
handles are ints; `load_bitmap` (a PNG, JPEG or BMP file, or its bytes),
`save_bitmap` and `destroy_bitmap` make, write and free them, `from_rgb` and
`from_indexes` make them from raw pixels, and `from_pil` / `to_pil` trade
them with Pillow images when Pillow is installed (paletted handles as "P"
images with their palette, the rest as "RGB").

Failures are `OrvaneError`s that are also the standard exception a Python
caller expects where one fits: a missing file is a `FileNotFoundError`, a
bad argument a `ValueError` (an index out of range also an `IndexError`), a
wrong number of arguments a `TypeError`.

`set_limits(max_load_bytes=N)` sets the process-wide maximum memory of one
load (file, byte array or bitmap file); `limits()` reports it. Without a call
it comes from the ORVANE_MAX_LOAD_BYTES environment variable, else 2 GiB.

The shared library is taken from the ORVANE_LIBRARY environment variable,
else from this package's folder (a wheel carries its own copy), else from
where `cmake --install` put it, else from the source tree's build/release or
build/debug.
"""

import ctypes
import functools
import os
import threading

__all__ = [
    "Dispatch",
    "Gif",
    "OrvaneError",
    "UnknownMemberError",
    "ArgumentError",
    "IndexOutOfRangeError",
    "ArgumentCountError",
    "FileNotFoundOrvaneError",
    "load_bitmap",
    "from_rgb",
    "from_indexes",
    "from_pil",
    "to_pil",
    "save_bitmap",
    "destroy_bitmap",
    "set_limits",
    "limits",
    "bitmap_size",
    "member_names",
    "E_UNEXPECTED",
    "DISP_E_UNKNOWNNAME",
]

E_UNEXPECTED = 0x8000FFFF
DISP_E_UNKNOWNNAME = 0x80020006

_LIBRARY_FILE = "liborvane.so"

# Tags of the library's tagged values and kinds of call.
_EMPTY, _BOOL, _INT64, _DOUBLE, _STRING, _BYTES = range(6)
_METHOD, _GET, _PUT = 1, 2, 4

_INT64_MIN, _INT64_MAX = -(2**63), 2**63 - 1


class OrvaneError(Exception):
    """A failed call: the message is the object's description, `hresult` its status."""

    def __init__(self, message, hresult):
        super().__init__(message)
        self.hresult = hresult

    @property
    def description(self):
        return self.args[0]


class UnknownMemberError(OrvaneError, AttributeError):
    """A name the `gif` object does not have, or a side of it it lacks (writing a read-only property)."""


class ArgumentError(OrvaneError, ValueError):
    """A value the member cannot take: wrong type, out of range, or data it cannot read."""


class IndexOutOfRangeError(ArgumentError, IndexError):
    """A frame or colour index outside its range."""


class ArgumentCountError(OrvaneError, TypeError):
    """A call with the wrong number of arguments."""


class FileNotFoundOrvaneError(OrvaneError, FileNotFoundError):
    """A file that is not there."""

    def __init__(self, message, hresult):
        super().__init__(message, hresult)
        self.args = (message,)  # as an OrvaneError reads it, not OSError's (errno, text)
        self.strerror = message

    def __str__(self):
        return self.args[0]


E_INVALIDARG = 0x80070057
# Dispatch statuses and the standard exception each one also is.
_STATUS_CLASSES = {
    DISP_E_UNKNOWNNAME: UnknownMemberError,
    0x80020003: UnknownMemberError,  # member not found: no such side (a put on a read-only property)
    0x80020005: ArgumentError,  # type mismatch
    0x8002000A: ArgumentError,  # out of present range
    0x8002000B: IndexOutOfRangeError,  # bad index
    0x8002000E: ArgumentCountError,  # bad parameter count
    0x8002000F: ArgumentCountError,  # parameter not optional
    E_INVALIDARG: ArgumentError,
}


def _error_class(status, message):
    """The exception class for a failure: by status, and for the object's own
    errors (which all share one status) by what the description says."""
    if status in _STATUS_CLASSES:
        return _STATUS_CLASSES[status]
    text = message.lower()
    if "no such file or directory" in text or text.startswith("file not found"):
        return FileNotFoundOrvaneError
    if "index out of range" in text or "out of bounds" in text:
        return IndexOutOfRangeError
    if (
        "must be" in text
        or "invalid argument" in text
        or "invalid bitmap handle" in text
        or "failed to read" in text
        or "unsupported picture" in text
        or text.startswith(("png error", "jpeg error", "invalid or unsupported"))
    ):
        return ArgumentError
    return OrvaneError


class _Value(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int32),
        ("reserved", ctypes.c_int32),
        ("integer", ctypes.c_int64),
        ("real", ctypes.c_double),
        ("data", ctypes.c_void_p),
        ("size", ctypes.c_size_t),
    ]


class _Member(ctypes.Structure):
    _fields_ = [
        ("name", ctypes.c_char_p),
        ("method_inputs", ctypes.c_int32),
        ("get_inputs", ctypes.c_int32),
        ("put_inputs", ctypes.c_int32),
        ("get_has_result", ctypes.c_int32),
        ("method_has_result", ctypes.c_int32),
    ]


def _candidates():
    explicit = os.environ.get("ORVANE_LIBRARY")
    if explicit:
        return [explicit]
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(os.path.dirname(here)))  # bindings/python/orvane
    candidates = [os.path.join(here, _LIBRARY_FILE)]  # a wheel's own copy
    try:
        from . import _installed  # written by `cmake --install`

        candidates.append(_installed.LIBRARY)
    except ImportError:
        pass
    return candidates + [
        os.path.join(root, "build", "release", _LIBRARY_FILE),
        os.path.join(root, "build", "debug", _LIBRARY_FILE),
    ]


def _bind(lib):
    c_int32, c_char_p, c_void_p, c_size_t = ctypes.c_int32, ctypes.c_char_p, ctypes.c_void_p, ctypes.c_size_t
    error_out = ctypes.POINTER(c_void_p)
    signatures = {
        "orvane_gif_create": (c_int32, [ctypes.POINTER(c_void_p)]),
        "orvane_gif_create_by_name": (c_int32, [c_char_p, ctypes.POINTER(c_void_p), error_out]),
        "orvane_gif_release": (None, [c_void_p]),
        "orvane_gif_invoke": (
            c_int32,
            [c_void_p, c_char_p, c_int32, ctypes.POINTER(_Value), c_size_t, ctypes.POINTER(_Value), error_out],
        ),
        "orvane_member_lookup": (c_int32, [c_char_p, ctypes.POINTER(_Member)]),
        "orvane_member_name": (c_char_p, [c_size_t]),
        "orvane_free": (None, [c_void_p]),
        "orvane_bitmap_load": (c_int32, [c_char_p, ctypes.POINTER(ctypes.c_int64), error_out]),
        "orvane_bitmap_save": (c_int32, [ctypes.c_int64, c_char_p, error_out]),
        "orvane_bitmap_destroy": (c_int32, [ctypes.c_int64]),
        "orvane_set_max_load_bytes": (None, [ctypes.c_uint64]),
        "orvane_max_load_bytes": (ctypes.c_uint64, []),
        "orvane_bitmap_load_bytes": (c_int32, [c_void_p, c_size_t, ctypes.POINTER(ctypes.c_int64), error_out]),
        "orvane_bitmap_from_rgb": (
            c_int32,
            [c_int32, c_int32, c_void_p, c_size_t, ctypes.POINTER(ctypes.c_int64), error_out],
        ),
        "orvane_bitmap_size": (
            c_int32,
            [ctypes.c_int64, ctypes.POINTER(c_int32), ctypes.POINTER(c_int32), error_out],
        ),
        "orvane_bitmap_read_rgb": (c_int32, [ctypes.c_int64, c_void_p, c_size_t, error_out]),
        "orvane_bitmap_palette": (c_int32, [ctypes.c_int64, c_void_p, c_size_t, ctypes.POINTER(c_int32), error_out]),
        "orvane_bitmap_read_indexes": (c_int32, [ctypes.c_int64, c_void_p, c_size_t, error_out]),
        "orvane_bitmap_from_indexes": (
            c_int32,
            [c_int32, c_int32, c_void_p, c_size_t, c_void_p, c_int32, ctypes.POINTER(ctypes.c_int64), error_out],
        ),
    }
    for name, (restype, argtypes) in signatures.items():
        function = getattr(lib, name)
        function.restype = restype
        function.argtypes = argtypes
    return lib


_lib_lock = threading.Lock()
_lib_loaded = []  # the loaded library, once


def _lib():
    if _lib_loaded:
        return _lib_loaded[0]
    with _lib_lock:
        if not _lib_loaded:
            tried = []
            for path in _candidates():
                if not os.path.exists(path):
                    tried.append(path + " (missing)")
                    continue
                try:
                    _lib_loaded.append(_bind(ctypes.CDLL(path)))
                    break
                except (OSError, AttributeError) as e:
                    tried.append("%s (%s)" % (path, e))
            else:
                raise OSError(
                    "cannot load the Orvane library; set ORVANE_LIBRARY to liborvane.so. Tried: "
                    + "; ".join(tried)
                )
    return _lib_loaded[0]


def _status(code):
    return code & 0xFFFFFFFF


def _take_text(pointer):
    """The library's malloc'd text as str, freed."""
    if not pointer.value:
        return ""
    try:
        return ctypes.string_at(pointer.value).decode("utf-8")
    finally:
        _lib().orvane_free(pointer.value)


def _raise(code, error):
    message = _take_text(error)
    status = _status(code)
    raise _error_class(status, message)(message, status)


def _to_value(python_value, keep):
    """A tagged value for the library; `keep` holds buffers alive for the call."""
    v = _Value()
    if python_value is None:
        v.type = _EMPTY
    elif isinstance(python_value, bool):
        v.type, v.integer = _BOOL, int(python_value)
    elif isinstance(python_value, int):
        if not _INT64_MIN <= python_value <= _INT64_MAX:
            raise OverflowError("%d does not fit in 64 bits" % python_value)
        v.type, v.integer = _INT64, int(python_value)
    elif isinstance(python_value, float):
        v.type, v.real = _DOUBLE, python_value
    elif isinstance(python_value, (str, bytes, bytearray, memoryview)):
        if isinstance(python_value, str):
            v.type, raw = _STRING, python_value.encode("utf-8")
        else:
            v.type, raw = _BYTES, bytes(python_value)
        buffer = ctypes.c_char_p(raw)  # points into `raw` without copying it
        keep.append((raw, buffer))
        v.data = ctypes.cast(buffer, ctypes.c_void_p).value
        v.size = len(raw)
    else:
        raise TypeError("cannot pass %s to the gif object" % type(python_value).__name__)
    return v


def _from_value(v):
    if v.type == _EMPTY:
        return None
    if v.type == _BOOL:
        return bool(v.integer)
    if v.type == _INT64:
        return v.integer
    if v.type == _DOUBLE:
        return v.real
    raw = ctypes.string_at(v.data, v.size) if v.size else b""
    if v.data:
        _lib().orvane_free(v.data)
    return raw.decode("utf-8") if v.type == _STRING else raw


@functools.lru_cache(maxsize=1024)
def _lookup(name):
    info = _Member()
    code = _lib().orvane_member_lookup(name.encode("utf-8"), ctypes.byref(info))
    if code < 0:
        status = _status(code)
        if status == DISP_E_UNKNOWNNAME:
            raise UnknownMemberError("Unknown name. " + name, status)
        raise _error_class(status, "")("Call failed. " + name, status)
    return info.name.decode("ascii"), info.method_inputs, info.get_inputs


def member_names():
    """The names of the object's members (each property once), in table order."""
    names, lib, n = [], _lib(), 0
    while True:
        name = lib.orvane_member_name(n)
        if name is None:
            return names
        names.append(name.decode("ascii"))
        n += 1


class _IndexedProperty:
    """A property that takes arguments: read with p[i, ...], write with p[i, ...] = value."""

    __slots__ = ("_gif", "_name")

    def __init__(self, gif, name):
        self._gif, self._name = gif, name

    @staticmethod
    def _args(key):
        return key if isinstance(key, tuple) else (key,)

    def __getitem__(self, key):
        return self._gif._invoke(self._name, _GET, self._args(key))

    def __setitem__(self, key, value):
        self._gif._invoke(self._name, _PUT, self._args(key) + (value,))

    def __call__(self, *args):
        raise TypeError(
            "%s is a property with arguments: read it as %s[...] and write it as %s[...] = value"
            % (self._name, self._name, self._name)
        )

    def __repr__(self):
        return "<orvane property %s[...]>" % self._name


class _Method:
    __slots__ = ("_gif", "_name")

    def __init__(self, gif, name):
        self._gif, self._name = gif, name

    def __call__(self, *args):
        return self._gif._invoke(self._name, _METHOD, args)

    def __repr__(self):
        return "<orvane method %s>" % self._name


def Dispatch(name):
    """A `gif` object created through the registry, as a script creates one:
    name is a programmatic identifier ("OrvaneLib64.gif") or a class
    identifier ("{F63EFD6D-...}"), registered beforehand with orvane-regsvr.
    Raises OrvaneError when the name is not registered or its library cannot
    be loaded. Gif() makes the same object without any registration."""
    if not isinstance(name, str):
        raise TypeError("Dispatch takes the class's name as a str")
    return Gif(_by_name=name)


class Gif:
    """One `gif` object. Members are attributes; see the module documentation."""

    __slots__ = ("_handle", "__weakref__")

    def __init__(self, _by_name=None):
        handle = ctypes.c_void_p()
        if _by_name is None:
            code = _lib().orvane_gif_create(ctypes.byref(handle))
            if code < 0 or not handle.value:
                raise OrvaneError("Cannot create the gif object.", _status(code))
        else:
            error = ctypes.c_void_p()
            code = _lib().orvane_gif_create_by_name(_by_name.encode("utf-8"), ctypes.byref(handle), ctypes.byref(error))
            if code < 0 or not handle.value:
                _raise(code, error)
        object.__setattr__(self, "_handle", handle)

    def close(self):
        """Releases the object now; later calls fail. Also done when it is collected."""
        handle = getattr(self, "_handle", None)
        if handle is not None and handle.value:
            _lib().orvane_gif_release(handle)
            handle.value = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def __del__(self):
        try:
            self.close()
        except Exception:
            pass  # interpreter shutdown: the library may be gone already

    def invoke(self, name, call, *args):
        """A call spelled out: call is "method", "get" or "put" (value last)."""
        kinds = {"method": _METHOD, "get": _GET, "put": _PUT}
        if call not in kinds:
            raise ValueError('call must be "method", "get" or "put"')
        return self._invoke(name, kinds[call], args)

    def _invoke(self, name, call, args):
        handle = self._handle
        if not handle.value:
            raise ValueError("the gif object is closed")
        keep = []
        values = (_Value * max(len(args), 1))(*[_to_value(a, keep) for a in args])
        result = _Value()
        error = ctypes.c_void_p()
        code = _lib().orvane_gif_invoke(
            handle, name.encode("utf-8"), call, values, len(args), ctypes.byref(result), ctypes.byref(error)
        )
        if code < 0:
            _raise(code, error)
        return _from_value(result)

    def __getattr__(self, name):
        # Only reached for names that are not Python attributes of this class.
        if name.startswith("_"):
            raise AttributeError(name)
        member, method_inputs, get_inputs = _lookup(name)
        if method_inputs >= 0:
            return _Method(self, member)
        if get_inputs > 0:
            return _IndexedProperty(self, member)
        return self._invoke(member, _GET, ())

    def __setattr__(self, name, value):
        if name.startswith("_"):
            raise AttributeError("cannot set %s on a gif object" % name)
        member, _, _ = _lookup(name)
        self._invoke(member, _PUT, (value,))

    def __dir__(self):
        return sorted(set(object.__dir__(self)) | set(member_names()))

    def __repr__(self):
        return "<orvane.Gif %s>" % ("closed" if not self._handle.value else hex(self._handle.value))


def _file_name(path):
    """The path as the C interface takes it; a NUL would cut it short there."""
    name = os.fsencode(path)
    if b"\0" in name:
        raise ArgumentError("Invalid file name.", E_UNEXPECTED)
    return name


def load_bitmap(source):
    """A PNG, JPEG or BMP picture as a new bitmap handle (an int).

    `source` is a path (str, bytes path or os.PathLike) or the picture's own
    bytes (bytes, bytearray or memoryview: an upload, a download, a pipe).
    Paths and bytes are told apart by type: a `bytes` value is always the
    picture itself; pass a bytes path through os.fsdecode if you have one.
    """
    handle, error = ctypes.c_int64(), ctypes.c_void_p()
    if isinstance(source, (bytes, bytearray, memoryview)):
        data = bytes(source)
        code = _lib().orvane_bitmap_load_bytes(data, len(data), ctypes.byref(handle), ctypes.byref(error))
    else:
        code = _lib().orvane_bitmap_load(_file_name(source), ctypes.byref(handle), ctypes.byref(error))
    if code < 0:
        _raise(code, error)
    return handle.value


def bitmap_size(handle):
    """(width, height) of a bitmap handle's picture."""
    width, height, error = ctypes.c_int32(), ctypes.c_int32(), ctypes.c_void_p()
    code = _lib().orvane_bitmap_size(handle, ctypes.byref(width), ctypes.byref(height), ctypes.byref(error))
    if code < 0:
        _raise(code, error)
    return width.value, height.value


def _pillow():
    try:
        from PIL import Image
    except ImportError as e:  # pragma: no cover - depends on the machine
        raise ImportError("from_pil and to_pil need Pillow (Debian: python3-pil)") from e
    return Image


def from_rgb(width, height, data):
    """A new 24-bit bitmap handle from raw pixels: rows of red, green, blue bytes, top row first."""
    data = bytes(data)
    handle, error = ctypes.c_int64(), ctypes.c_void_p()
    code = _lib().orvane_bitmap_from_rgb(width, height, data, len(data), ctypes.byref(handle), ctypes.byref(error))
    if code < 0:
        _raise(code, error)
    return handle.value


def from_indexes(width, height, indexes, palette):
    """A new paletted bitmap handle (1, 4 or 8 bits by the palette's size) from one index byte a pixel,
    top row first, and a palette of red, green, blue bytes (1 to 256 entries)."""
    indexes, palette = bytes(indexes), bytes(palette)
    handle, error = ctypes.c_int64(), ctypes.c_void_p()
    code = _lib().orvane_bitmap_from_indexes(
        width, height, indexes, len(indexes), palette, len(palette) // 3, ctypes.byref(handle), ctypes.byref(error)
    )
    if code < 0:
        _raise(code, error)
    return handle.value


def _over_white(c, a):
    return (c * a + 255 * (255 - a) + 127) // 255


def from_pil(image):
    """A Pillow image as a new bitmap handle: "P" images paletted (1, 4 or 8 bits by the palette's size),
    the rest 24-bit; transparency composited over white, as files are."""
    Image = _pillow()
    if image.mode == "P":
        palette = bytes(image.getpalette() or [0, 0, 0])[:768]
        transparency = image.info.get("transparency")
        if transparency is not None:
            # Per entry, as paletted PNG files come in: an index or a table of alphas.
            alphas = bytes([255]) * 256
            if isinstance(transparency, int):
                alphas = alphas[:transparency] + b"\0" + alphas[transparency + 1 :]
            else:
                alphas = bytes(transparency)[:256] + alphas[len(transparency) :]
            palette = bytes(_over_white(c, alphas[i // 3]) for i, c in enumerate(palette))
        return from_indexes(image.size[0], image.size[1], image.tobytes(), palette)
    if image.mode != "RGB":
        if image.mode in ("RGBA", "LA", "PA") or "transparency" in image.info:
            rgba = image.convert("RGBA")
            white = Image.new("RGBA", rgba.size, (255, 255, 255, 255))
            image = Image.alpha_composite(white, rgba)
        image = image.convert("RGB")
    return from_rgb(image.size[0], image.size[1], image.tobytes())


def to_pil(handle):
    """A bitmap handle's picture as a new Pillow image, "P" with its palette for a paletted handle
    (1, 4 or 8 bits), "RGB" otherwise; the handle stays yours."""
    Image = _pillow()
    width, height = bitmap_size(handle)
    error, count = ctypes.c_void_p(), ctypes.c_int32()
    palette = ctypes.create_string_buffer(768)
    code = _lib().orvane_bitmap_palette(handle, palette, len(palette), ctypes.byref(count), ctypes.byref(error))
    if code < 0:
        _raise(code, error)
    if count.value > 0:
        indexes = ctypes.create_string_buffer(width * height)
        code = _lib().orvane_bitmap_read_indexes(handle, indexes, len(indexes), ctypes.byref(error))
        if code < 0:
            _raise(code, error)
        image = Image.frombytes("P", (width, height), indexes.raw)
        # Indexes past the palette show black in the bitmap; Pillow would show grey.
        entries = max(count.value, max(indexes.raw, default=0) + 1)
        image.putpalette(palette.raw[: 3 * count.value] + bytes(3 * (entries - count.value)))
        return image
    buffer = ctypes.create_string_buffer(3 * width * height)
    code = _lib().orvane_bitmap_read_rgb(handle, buffer, len(buffer), ctypes.byref(error))
    if code < 0:
        _raise(code, error)
    return Image.frombuffer("RGB", (width, height), buffer.raw, "raw", "RGB", 0, 1)


def save_bitmap(handle, path):
    """Writes a bitmap handle's picture as PNG or BMP, chosen by the extension."""
    error = ctypes.c_void_p()
    code = _lib().orvane_bitmap_save(handle, _file_name(path), ctypes.byref(error))
    if code < 0:
        _raise(code, error)


def destroy_bitmap(handle):
    """Frees a bitmap handle; False when there was nothing to free."""
    return _lib().orvane_bitmap_destroy(handle) == 1


def set_limits(max_load_bytes=None):
    """Sets process-wide limits; None leaves a limit as it is, 0 restores its default.

    max_load_bytes: the most memory one load may commit (a smaller input gets
    less: 64 MiB plus 16 KiB per input byte)."""
    if max_load_bytes is not None:
        if not 0 <= max_load_bytes < 2**64:
            raise ValueError("max_load_bytes must be between 0 and 2**64 - 1")
        _lib().orvane_set_max_load_bytes(max_load_bytes)


def limits():
    """The process-wide limits in effect, as a dict."""
    return {"max_load_bytes": _lib().orvane_max_load_bytes()}
