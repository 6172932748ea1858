"""Writes the Python type stubs (__init__.pyi) of the orvane package from the
member table and the one-line descriptions.
Usage: make-python-stubs.py MEMBER_TABLE_H DESCRIPTIONS_TXT OUT_PYI"""
import os
import re
import sys

PYTHON_TYPES = {
    "I4": "int", "I2": "int", "R4": "float", "R8": "float", "BSTR": "str", "BOOL": "bool",
    "OLE_COLOR": "int", "VARIANT": "Value", "BitmapHandle": "int",
}
ROW = re.compile(r"ROW\((\d+),\s*(\d+),\s*(\w+),\s*(\w+)((?:,\s*\(\w+,\s*\w+,\s*\w+\))*)\)")
PARAM = re.compile(r"\((\w+),\s*(\w+),\s*(\w+)\)")

HEADER = '''"""Type stubs of the orvane package, written from the member table. Do not edit."""
import os
from typing import Any, Generic, Optional, TypeVar, Union

Value = Union[None, bool, int, float, str, bytes]
InValue = Union[None, bool, int, float, str, bytes, bytearray, memoryview]
PathOrBytes = Union[str, os.PathLike, bytes, bytearray, memoryview]
_T = TypeVar("_T")

E_UNEXPECTED: int
DISP_E_UNKNOWNNAME: int
E_INVALIDARG: int

class OrvaneError(Exception):
    hresult: int
    def __init__(self, message: str, hresult: int) -> None: ...
    @property
    def description(self) -> str: ...

class UnknownMemberError(OrvaneError, AttributeError): ...
class ArgumentError(OrvaneError, ValueError): ...
class IndexOutOfRangeError(ArgumentError, IndexError): ...
class ArgumentCountError(OrvaneError, TypeError): ...
class FileNotFoundOrvaneError(OrvaneError, FileNotFoundError): ...

class _Indexed(Generic[_T]):
    """A property with arguments: p[i, ...] reads it, p[i, ...] = value writes it."""
    def __getitem__(self, key: Any) -> _T: ...
    def __setitem__(self, key: Any, value: Any) -> None: ...

def load_bitmap(source: PathOrBytes) -> int: ...
def save_bitmap(handle: int, path: Union[str, os.PathLike]) -> None: ...
def destroy_bitmap(handle: int) -> bool: ...
def bitmap_size(handle: int) -> tuple[int, int]: ...
def from_rgb(width: int, height: int, data: bytes) -> int: ...
def from_indexes(width: int, height: int, indexes: bytes, palette: bytes) -> int: ...
def from_pil(image: Any) -> int: ...
def to_pil(handle: int) -> Any: ...
def member_names() -> list[str]: ...
def set_limits(max_load_bytes: Optional[int] = None) -> None: ...
def limits() -> dict[str, int]: ...
'''


def read_descriptions(path):
    descriptions = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                name, _, text = line.partition(":")
                descriptions[name.strip()] = text.strip()
    return descriptions


def read_members(path):
    members = {}  # name -> {kind: [(dir, type, name), ...]}, in table order
    with open(path, encoding="utf-8") as f:
        for match in ROW.finditer(f.read()):
            _, _, name, kind, params = match.groups()
            members.setdefault(name, {})[kind] = PARAM.findall(params)
    return members


def python_type(interface_type):
    return PYTHON_TYPES.get(interface_type, "int")  # enumerations are ints


def arguments(params):
    return ", ".join("%s: %s" % (n, "InValue" if t == "VARIANT" else python_type(t)) for d, t, n in params if d == "In")


def result(params):
    outs = [python_type(t) for d, t, n in params if d == "Out"]
    return outs[0] if outs else "None"


def signature(params):
    """Name(a: type, ...) as documentation."""
    return ", ".join("%s: %s" % (n, t) for d, t, n in params if d == "In")


def main(table, descriptions_path, out):
    descriptions = read_descriptions(descriptions_path)
    members = read_members(table)
    missing = sorted(set(members) - set(descriptions))
    if missing:
        sys.exit("make-python-stubs: no description for " + ", ".join(missing))
    lines = [HEADER, "class Gif:", '    """One gif object; members are attributes (see the package documentation)."""',
             "    def __init__(self) -> None: ...", "    def close(self) -> None: ...",
             '    def __enter__(self) -> "Gif": ...', "    def __exit__(self, *exc: Any) -> None: ...",
             "    def invoke(self, name: str, call: str, *args: InValue) -> Value: ...", ""]
    for name, sides in members.items():
        text = descriptions[name]
        if "Method" in sides:
            p = sides["Method"]
            lines += ["    def %s(self%s) -> %s:" % (name, ", " + arguments(p) if arguments(p) else "", result(p)),
                      '        """%s"""' % text, ""]
            continue
        get, put = sides.get("Get"), sides.get("Put")
        indexed = [x for x in (get or put) if x[0] == "In"] if get else [x for x in put if x[0] == "In"][:-1]
        value_type = result(get) if get else python_type(put[-1][1])
        access = "read and write" if get and put else "read only" if get else "write only"
        if indexed:
            lines += ["    @property", "    def %s(self) -> _Indexed[%s]:" % (name, value_type),
                      '        """%s[%s] (%s): %s"""' % (name, signature(indexed), access, text), ""]
        else:
            lines += ["    @property", "    def %s(self) -> %s:" % (name, value_type),
                      '        """%s (%s)"""' % (text, access)]
            if put:
                lines += ["    @%s.setter" % name, "    def %s(self, value: %s) -> None: ..." % (name, value_type)]
            lines.append("")
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines).rstrip() + "\n")


if __name__ == "__main__":
    main(*sys.argv[1:4])
