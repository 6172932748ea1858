#!/usr/bin/env bash
# The example web page under gunicorn (two workers, loopback): a bounded load
# of 2,000 requests from two client threads, once with the pictures made by
# the orvane binding and once with the same pictures made by Pillow, each
# reported in requests per second. Every answer must be a 200 with a GIF.
# Usage: bench/web_load.sh BUILD_DIR
set -euo pipefail
build=$(readlink -f "${1:-build/release}")
cd "$(dirname "$0")/.."
[ -e "$build/liborvane.so" ] && command -v gunicorn >/dev/null || { echo "web load: no library or gunicorn"; exit 0; }
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
for backend in orvane pillow; do
  ORVANE_LIBRARY="$build/liborvane.so" PYTHONPATH="$PWD/bindings/python" PORT=$port ORVANE_WEB_BACKEND=$backend \
    gunicorn -c examples/web/gunicorn.conf.py --chdir examples/web orvane_web:application 2>/dev/null &
  server=$!
  for _ in $(seq 100); do
    /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null && break
    sleep 0.2
  done
  /usr/bin/python3 examples/web/load.py "$port" 200 2 warm-up >/dev/null || status=$?
  /usr/bin/python3 examples/web/load.py "$port" 2000 2 "$backend" || status=$?
  kill "$server"
  wait "$server" 2>/dev/null || true
  [ -z "${status:-}" ] || exit "$status"
done
