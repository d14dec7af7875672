#!/usr/bin/python3
"""A forwarding proxy in front of the real Radicale, for the faults Radicale
cannot make on demand. Every request goes through unchanged except as the
mode file says at the time it arrives:
  pass           forward everything
  507-put        answer the next PUT with 507 Insufficient Storage, then pass
  stall          take requests and never answer (until the mode changes)
  no-sync        answer a sync-collection REPORT as a server without it
                 does (403), so the client must list ETags by PROPFIND
Each request's method (and "sync-collection" for that REPORT) is appended
to the log file, one line each.

caldavproxy.py UPSTREAM_URL MODE_FILE LOG_FILE PORT_FILE
"""
import http.client
import http.server
import os
import sys
import threading
import time
import urllib.parse

upstream = urllib.parse.urlsplit(sys.argv[1])
mode_file, log_file, port_file = sys.argv[2:5]
lock = threading.Lock()


def mode():
    try:
        return open(mode_file).read().strip() or "pass"
    except OSError:
        return "pass"


def set_mode(value):
    tmp = mode_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(value)
    os.replace(tmp, mode_file)


def log(line):
    with lock, open(log_file, "a") as f:
        f.write(line + "\n")


class Proxy(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body=b""):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def forward(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        sync_report = self.command == "REPORT" and b"sync-collection" in body
        log(self.command + (" sync-collection" if sync_report else ""))
        with lock:
            now = mode()
            if now == "507-put" and self.command == "PUT":
                set_mode("pass")
                return self.answer(507, b"no room")
        if now == "stall":
            while mode() == "stall":
                time.sleep(0.05)
            self.close_connection = True
            return
        if now == "no-sync" and sync_report:
            return self.answer(403, b"<?xml version=\"1.0\"?><d:error xmlns:d=\"DAV:\">"
                                    b"<d:supported-report/></d:error>")
        conn = http.client.HTTPConnection(upstream.hostname, upstream.port, timeout=60)
        headers = {k: v for k, v in self.headers.items()
                   if k.lower() not in ("host", "connection", "content-length")}
        conn.request(self.command, self.path, body=body, headers=headers)
        reply = conn.getresponse()
        data = reply.read()
        self.send_response(reply.status, reply.reason)
        for k, v in reply.getheaders():
            if k.lower() not in ("connection", "content-length", "transfer-encoding"):
                self.send_header(k, v)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
        conn.close()

    do_GET = do_PUT = do_DELETE = do_REPORT = do_PROPFIND = do_MKCALENDAR = do_OPTIONS = forward
    do_HEAD = do_POST = do_PROPPATCH = forward


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Proxy)
server.daemon_threads = True
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.replace(port_file + ".tmp", port_file)
server.serve_forever()
