# orvane.Dispatch: creation through the registry, as a script creates its
# object, against a registry of the test's own.
import os
import subprocess

import pytest

import orvane

SERVER = "OrvaneLib64.gif"
CLSID = "{F63EFD6D-D51E-4B7C-B444-1B12EF3E7AD4}"


@pytest.fixture
def registry(tmp_path, monkeypatch):
    monkeypatch.setenv("ORVANE_REGISTRY", str(tmp_path / "registry.reg"))
    return tmp_path


def _register(*args):
    regsvr = os.environ.get("ORVANE_REGSVR")
    if not regsvr:
        pytest.skip("ORVANE_REGSVR not set (run through ctest)")
    library = os.path.join(os.path.dirname(os.environ["ORVANE_LIBRARY"]), "libOrvaneLib64.so")
    return subprocess.run([regsvr, "-s", *args, library], capture_output=True, text=True)


def test_registered_server_answers_to_its_progid_and_clsid(registry):
    assert _register().returncode == 0
    with orvane.Dispatch(SERVER) as by_progid, orvane.Dispatch(CLSID) as by_clsid:
        assert by_progid.Version == by_clsid.Version == orvane.Gif().Version
        assert "(64 bit)" in by_progid.Version
        # A working object, not just a version string.
        by_progid.AddFrame()
        assert by_progid.FrameCount == 1 and by_clsid.FrameCount == 0


def test_unregistered_names_fail_with_the_runtime_status(registry):
    with pytest.raises(orvane.OrvaneError) as unknown:
        orvane.Dispatch("Nobody.gif")
    assert unknown.value.hresult == 0x800401F3
    assert "Nobody.gif" in str(unknown.value)
    assert _register().returncode == 0
    assert _register("-u").returncode == 0
    with pytest.raises(orvane.OrvaneError) as gone:
        orvane.Dispatch(SERVER)
    assert gone.value.hresult == 0x800401F3
    with pytest.raises(orvane.OrvaneError) as by_clsid:
        orvane.Dispatch(CLSID)
    assert by_clsid.value.hresult == 0x80040154
    with pytest.raises(TypeError):
        orvane.Dispatch(b"OrvaneLib64.gif")
