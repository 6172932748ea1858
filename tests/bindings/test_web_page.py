# The example web page under gunicorn, as deployed: every served GIF decoded by
# Pillow, clear 400s for bad parameters, a short bounded load answered in full,
# and the page in headless Chromium showing the banner in the requested colour
# where the page puts it.
import http.client
import io
import os
import shutil
import socket
import subprocess
import sys
import time
import urllib.parse

import pytest
from PIL import Image

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
WEB = os.path.join(ROOT, "examples", "web")
GUNICORN = shutil.which("gunicorn") or "/usr/bin/gunicorn"
CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


@pytest.fixture(scope="module")
def server():
    if not os.path.exists(GUNICORN):
        pytest.skip("gunicorn missing (scripts/install-deps.sh test)")
    port = free_port()
    env = dict(os.environ, PORT=str(port), PYTHONPATH=os.path.abspath(os.path.join(ROOT, "bindings", "python")))
    process = subprocess.Popen(
        [sys.executable, GUNICORN, "-c", os.path.join(WEB, "gunicorn.conf.py"), "--chdir", WEB, "orvane_web:application"],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
    )
    try:
        for _ in range(100):  # up to 20 s for the workers to start
            try:
                with socket.create_connection(("127.0.0.1", port), timeout=1):
                    break
            except OSError:
                if process.poll() is not None:
                    pytest.fail("gunicorn stopped: " + process.stderr.read().decode(errors="replace"))
                time.sleep(0.2)
        else:
            pytest.fail("gunicorn did not start")
        yield port
    finally:
        process.terminate()
        try:
            process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def get(port, path):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    try:
        connection.request("GET", path)
        response = connection.getresponse()
        return response.status, dict(response.getheaders()), response.read()
    finally:
        connection.close()


def banner_path(text, colour):
    return "/banner.gif?" + urllib.parse.urlencode({"text": text, "colour": colour})


@pytest.mark.parametrize(
    "path, size",
    [
        (banner_path("Hello", "FF0000"), (16 + 11 * 5, 40)),
        (banner_path("Grüße, 世界", "#00aa44"), (16 + 11 * 9, 40)),
        ("/counter.gif?n=0", (22, 32)),
        ("/counter.gif?n=123456789012", (4 + 12 * 18, 32)),
    ],
)
def test_each_gif_is_served_and_pillow_decodes_it(server, path, size):
    status, headers, body = get(server, path)
    assert status == 200
    assert headers["Content-Type"] == "image/gif"
    assert "max-age" in headers["Cache-Control"]
    assert int(headers["Content-Length"]) == len(body)
    picture = Image.open(io.BytesIO(body))
    picture.load()
    assert picture.format == "GIF" and picture.size == size


def test_the_banner_has_the_requested_colour(server):
    _, _, body = get(server, banner_path("Colour", "1E90FF"))
    picture = Image.open(io.BytesIO(body)).convert("RGB")
    # The margin around the text is the requested colour.
    assert picture.getpixel((2, 2)) == picture.getpixel((picture.width - 3, picture.height - 3)) == (30, 144, 255)


@pytest.mark.parametrize(
    "path, says",
    [
        ("/banner.gif?text=Hi&colour=blue", "colour must be"),
        ("/banner.gif?text=Hi", "colour must be"),
        ("/banner.gif?colour=FF0000", "text is missing"),
        ("/banner.gif?" + urllib.parse.urlencode({"text": "x" * 65, "colour": "FF0000"}), "longer than 64"),
        ("/banner.gif?text=a%0Ab&colour=FF0000", "control characters"),
        ("/counter.gif?n=-1", "whole number"),
        ("/counter.gif?n=1e9", "whole number"),
        ("/counter.gif?n=" + "9" * 13, "whole number"),
        ("/?colour=nope", "colour must be"),
    ],
)
def test_bad_parameters_get_a_clear_400(server, path, says):
    status, headers, body = get(server, path)
    assert status == 400
    assert headers["Content-Type"].startswith("text/plain")
    assert says in body.decode()


def test_unknown_paths_are_404(server):
    assert get(server, "/favicon.ico")[0] == 404


def test_a_bounded_load_is_answered_in_full(server):
    # The benchmark runs 2,000; a few hundred prove every answer is right.
    result = subprocess.run(
        [sys.executable, os.path.join(WEB, "load.py"), str(server), "200", "2", "test"],
        capture_output=True, text=True, timeout=120,
    )
    assert result.returncode == 0, result.stdout + result.stderr
    assert ", 0 failed" in result.stdout


def test_the_page_in_a_real_browser_shows_the_banner_colour(server, tmp_path):
    if not os.path.exists(CHROMIUM):
        pytest.skip("chromium missing (scripts/install-deps.sh test)")
    status, _, page = get(server, "/?text=Browser&colour=C81E64&n=2026")
    assert status == 200 and b'id="banner"' in page
    shot = tmp_path / "page.png"
    # The browser is not ours to instrument: no sanitizer runtime preloaded into it.
    env = {k: v for k, v in os.environ.items() if k not in ("LD_PRELOAD", "ASAN_OPTIONS")}
    env["HOME"] = str(tmp_path)
    subprocess.run(
        [CHROMIUM, "--headless=new", "--no-sandbox", "--disable-gpu", "--hide-scrollbars", "--no-first-run",
         "--force-device-scale-factor=1", "--window-size=640,480", "--screenshot=" + str(shot),
         "--virtual-time-budget=5000", "http://127.0.0.1:%d/?text=Browser&colour=C81E64&n=2026" % server],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=True,
    )
    picture = Image.open(shot).convert("RGB")
    # The page puts the banner at (20, 20); its margin shows the colour, the
    # page around it stays white.
    for x, y in ((22, 22), (24, 56), (20 + 16 + 11 * 7 - 3, 22)):
        assert all(abs(a - b) <= 3 for a, b in zip(picture.getpixel((x, y)), (200, 30, 100))), (x, y)
    assert picture.getpixel((10, 10)) == (255, 255, 255)
    # The counter below it shows lit digits on its dark ground.
    counter = [picture.getpixel((x, y)) for x in range(20, 20 + 4 + 4 * 18) for y in range(90, 90 + 32)]
    assert (16, 16, 16) in counter and any(abs(p[1] - 255) <= 3 and p[0] < 100 for p in counter)
