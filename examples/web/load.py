"""A bounded load on a running page: REQUESTS requests from THREADS client
threads over loopback, banners and counters with varying parameters. Every
answer must be a 200 with a GIF; prints the requests per second.
Usage: load.py PORT [REQUESTS] [THREADS] [LABEL]"""
import http.client
import sys
import threading
import time
import urllib.parse


def paths(count, offset):
    for i in range(count):
        k = offset + i
        if k % 2:
            yield "/counter.gif?n=%d" % (k * 7919 % 1000000)
        else:
            query = urllib.parse.urlencode({"text": "Visitor %d" % (k % 500), "colour": "%06X" % (k * 40503 % 0xFFFFFF)})
            yield "/banner.gif?" + query


def worker(port, count, offset, failures, lock):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    for path in paths(count, offset):
        connection.request("GET", path)
        response = connection.getresponse()
        body = response.read()
        if response.status != 200 or response.getheader("Content-Type") != "image/gif" or body[:6] not in (b"GIF87a", b"GIF89a"):
            with lock:
                failures.append((path, response.status))
    connection.close()


def main(port, requests=2000, threads=2, label="page"):
    port, requests, threads = int(port), int(requests), int(threads)
    failures, lock = [], threading.Lock()
    share = requests // threads
    pool = [threading.Thread(target=worker, args=(port, share, t * share, failures, lock)) for t in range(threads)]
    start = time.perf_counter()
    for t in pool:
        t.start()
    for t in pool:
        t.join()
    seconds = time.perf_counter() - start
    done = share * threads
    print("%s: %d requests from %d threads in %.2f s: %.0f requests/s, %d failed"
          % (label, done, threads, seconds, done / seconds, len(failures)))
    if failures:
        print("first failures:", failures[:5])
        sys.exit(1)


if __name__ == "__main__":
    main(*sys.argv[1:])
