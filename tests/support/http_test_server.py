#!/usr/bin/python3
"""Loopback HTTP and HTTPS server for the web retrieval tests.

Started by a test, it prints "http PORT", "raw PORT", with --https
"https PORT", then "ready", and serves until its standard input closes (the test ended, however
it ended) or --lifetime seconds pass. Every request is logged to --log as
one line: the request target, then "tls" or "plain", then the headers as
"name: value" with lower-case names, separated by tabs.

The raw port answers any connection with an FTP-style greeting and logs it
as the target "raw-connection", so a test can tell that no client of another
protocol ever connected.

The HTTPS certificate is made with openssl at start: self-signed, for the
host name wrong-host.invalid, and expired years ago.

Routes (the path of the request target; a proxy request's absolute target is
served by its path too):
  /files/NAME[?chunk=N]  a file of --root; with chunk, chunked in N-byte pieces;
  /files/NAME?cut=N      declares the whole file, sends N bytes, then waits
  /basic/NAME            the file, behind basic authentication
  /digest/NAME           the file, behind digest authentication
  /missing               404 with an HTML body
  /redirect?to=URL       302 to URL
  /hops/N                302 to /hops/N+1, without end
  /silent                reads the request and never answers
  /stall                 200 declaring 100000 bytes, sends 6, then waits
  /endless               200 chunked, 64 KiB chunks without end
  /declared-huge         200 declaring 5 GiB, sends 6 bytes, then waits
"""

import argparse
import base64
import hashlib
import http.server
import os
import select
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

USER = "alice"
PASSWORD = "s3cret"
REALM = "orvane-tests"
NONCE = "b5d1c0ffee"

args = None
log_lock = threading.Lock()
deadline = 0.0


def make_certificate(folder):
    """A self-signed certificate for another host, valid only in 2020."""
    key = os.path.join(folder, "key.pem")
    cert = os.path.join(folder, "cert.pem")
    csr = os.path.join(folder, "req.csr")
    with open(os.path.join(folder, "ca.cnf"), "w") as f:
        f.write("[ca]\ndefault_ca = c\n[c]\ndir = %s\ndatabase = $dir/index.txt\n"
                "new_certs_dir = $dir\nserial = $dir/serial\ndefault_md = sha256\n"
                "policy = p\n[p]\ncommonName = supplied\n" % folder)
    open(os.path.join(folder, "index.txt"), "w").close()
    with open(os.path.join(folder, "serial"), "w") as f:
        f.write("01\n")
    quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=60)
    subprocess.run(["openssl", "req", "-new", "-newkey", "ec", "-pkeyopt",
                    "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out", csr,
                    "-subj", "/CN=wrong-host.invalid"], **quiet)
    subprocess.run(["openssl", "ca", "-batch", "-config", os.path.join(folder, "ca.cnf"),
                    "-selfsign", "-keyfile", key, "-in", csr, "-out", cert,
                    "-startdate", "20200101000000Z", "-enddate", "20200102000000Z"], **quiet)
    return cert, key


def md5(text):
    return hashlib.md5(text.encode()).hexdigest()


def digest_fields(header):
    fields = {}
    for part in header[len("Digest "):].split(","):
        if "=" in part:
            k, v = part.strip().split("=", 1)
            fields[k.strip()] = v.strip().strip('"')
    return fields


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *unused):
        pass

    def log_request_line(self):
        tls = "tls" if isinstance(self.connection, ssl.SSLSocket) else "plain"
        headers = ["%s: %s" % (k.lower(), v) for k, v in self.headers.items()]
        with log_lock, open(args.log, "a") as f:
            f.write("\t".join([self.path, tls] + headers) + "\n")

    def send_body(self, status, body, content_type="image/gif", extra=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def send_file(self, name, query):
        path = os.path.join(args.root, os.path.basename(name))
        if not os.path.isfile(path):
            return self.send_body(404, b"<html>no such file</html>", "text/html")
        with open(path, "rb") as f:
            data = f.read()
        cut = int(query.get("cut", ["-1"])[0])
        if cut >= 0:
            self.send_response(200)
            self.send_header("Content-Type", "image/gif")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data[:cut])
            self.wfile.flush()
            return self.wait_for_client_to_leave()
        chunk = int(query.get("chunk", ["0"])[0])
        if chunk <= 0:
            return self.send_body(200, data)
        self.send_response(200)
        self.send_header("Content-Type", "image/gif")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        for i in range(0, len(data), chunk):
            piece = data[i:i + chunk]
            self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.flush()
            time.sleep(0.002)
        self.wfile.write(b"0\r\n\r\n")

    def wait_for_client_to_leave(self):
        """Holds the connection open until the client closes it."""
        self.close_connection = True
        while time.time() < deadline:
            readable, _, _ = select.select([self.connection], [], [], 0.2)
            if readable:
                try:
                    if not self.connection.recv(4096):
                        return
                except OSError:
                    return

    def authorised_basic(self):
        expected = "Basic " + base64.b64encode(("%s:%s" % (USER, PASSWORD)).encode()).decode()
        return self.headers.get("Authorization") == expected

    def authorised_digest(self):
        header = self.headers.get("Authorization", "")
        if not header.startswith("Digest "):
            return False
        f = digest_fields(header)
        ha1 = md5("%s:%s:%s" % (USER, REALM, PASSWORD))
        ha2 = md5("GET:%s" % f.get("uri", ""))
        if f.get("qop") == "auth":
            expected = md5(":".join([ha1, f.get("nonce", ""), f.get("nc", ""),
                                     f.get("cnonce", ""), "auth", ha2]))
        else:
            expected = md5("%s:%s:%s" % (ha1, f.get("nonce", ""), ha2))
        return f.get("username") == USER and f.get("nonce") == NONCE and f.get("response") == expected

    def do_GET(self):
        self.log_request_line()
        target = urllib.parse.urlsplit(self.path)
        path, query = target.path, urllib.parse.parse_qs(target.query)
        if path.startswith("/files/"):
            self.send_file(path[len("/files/"):], query)
        elif path.startswith("/basic/"):
            if self.authorised_basic():
                self.send_file(path[len("/basic/"):], query)
            else:
                self.send_body(401, b"<html>who are you</html>", "text/html",
                               [("WWW-Authenticate", 'Basic realm="%s"' % REALM)])
        elif path.startswith("/digest/"):
            if self.authorised_digest():
                self.send_file(path[len("/digest/"):], query)
            else:
                challenge = 'Digest realm="%s", qop="auth", nonce="%s", algorithm=MD5' % (REALM, NONCE)
                self.send_body(401, b"<html>who are you</html>", "text/html",
                               [("WWW-Authenticate", challenge)])
        elif path == "/missing":
            self.send_body(404, b"<html><body><h1>404 Not Found</h1></body></html>", "text/html")
        elif path == "/redirect":
            self.send_body(302, b"", "text/html", [("Location", query.get("to", ["/"])[0])])
        elif path.startswith("/hops/"):
            hop = int(path[len("/hops/"):]) + 1
            self.send_body(302, b"", "text/html", [("Location", "/hops/%d" % hop)])
        elif path == "/silent":
            self.wait_for_client_to_leave()
        elif path in ("/stall", "/declared-huge"):
            length = 100000 if path == "/stall" else 5 << 30
            self.send_response(200)
            self.send_header("Content-Type", "image/gif")
            self.send_header("Content-Length", str(length))
            self.end_headers()
            self.wfile.write(b"GIF89a")
            self.wfile.flush()
            self.wait_for_client_to_leave()
        elif path == "/endless":
            self.send_response(200)
            self.send_header("Content-Type", "image/gif")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            piece = b"GIF89a" + bytes(65536 - 6)
            self.close_connection = True
            try:
                while time.time() < deadline:
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            except OSError:
                pass
        else:
            self.send_body(404, b"<html>unknown route</html>", "text/html")


def serve_raw(listener):
    while True:
        connection, _ = listener.accept()
        with log_lock, open(args.log, "a") as f:
            f.write("raw-connection\tplain\n")
        try:
            connection.sendall(b"220 ready\r\n")
            time.sleep(0.2)
        except OSError:
            pass
        connection.close()


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # clients that hang up early are part of the tests


def main():
    global args, deadline
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--https", action="store_true")
    parser.add_argument("--lifetime", type=float, default=300)
    args = parser.parse_args()
    deadline = time.time() + args.lifetime

    servers = [("http", Server(("127.0.0.1", 0), Handler))]
    if args.https:
        with tempfile.TemporaryDirectory() as folder:
            cert, key = make_certificate(folder)
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(cert, key)
        secure = Server(("127.0.0.1", 0), Handler)
        # The handshake happens in the request's own thread, so a client that
        # never completes it holds up nobody else.
        secure.socket = context.wrap_socket(secure.socket, server_side=True,
                                            do_handshake_on_connect=False)
        servers.append(("https", secure))
    for name, server in servers:
        threading.Thread(target=server.serve_forever, daemon=True).start()
        print("%s %d" % (name, server.server_address[1]))
    raw = socket.socket()
    raw.bind(("127.0.0.1", 0))
    raw.listen(8)
    threading.Thread(target=serve_raw, args=(raw,), daemon=True).start()
    print("raw %d" % raw.getsockname()[1])
    print("ready", flush=True)

    # Leave when the test closes our input or the lifetime runs out.
    def watch_input():
        sys.stdin.read()
        os._exit(0)
    threading.Thread(target=watch_input, daemon=True).start()
    while time.time() < deadline:
        time.sleep(0.5)
    os._exit(0)


if __name__ == "__main__":
    main()
