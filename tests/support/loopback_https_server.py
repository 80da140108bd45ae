#!/usr/bin/env python3
"""HTTPS server on 127.0.0.1 for the network tests.

argv: certificate file, key file, or "--plain" for plain HTTP. Prints
{"port": N} on stdout, then reads one JSON command a line on stdin:
{"route": path, "status": int, "body": text, "headers": {name: value},
"delay": seconds, "drop": bool, "size": bytes, "unsized": bool, "pad_headers": count}
sets the reply of a path (answered to every method; "size" sends that many
bytes of body instead, with no length when "unsized", "pad_headers" that many extra headers of 1000 bytes); {"route": path, "ask": true} makes the parent
answer each request of the path: the request goes out with an "id" and waits
for {"answer": id, "status", "body" (base64), "delay", "drop"}, which is not
acknowledged; {"sync": true} changes nothing. Each other command is
acknowledged with {"ack": n}, after every request seen before it.
Every request is written to stdout as {"request": {...}}. It exits when stdin
closes or its parent dies.
"""
import base64
import ctypes
import http.server
import json
import signal
import ssl
import sys
import threading
import time

LOCK = threading.Lock()
ROUTES = {}
STATE = {"active": 0, "asked": 0}
ANSWERS = {}
ANSWERED = threading.Condition(LOCK)
OUT = threading.Lock()


def emit(record):
    with OUT:
        sys.stdout.write(json.dumps(record) + "\n")
        sys.stdout.flush()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # One write per reply, sent at once.
    wbufsize = 65536
    disable_nagle_algorithm = True

    def log_message(self, *args):
        pass

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        with LOCK:
            STATE["active"] += 1
            active = STATE["active"]
            route = dict(ROUTES.get(self.path.split("?")[0], {}))
            asked = 0
            if route.get("ask"):
                STATE["asked"] += 1
                asked = STATE["asked"]
        try:
            record = {"method": self.command, "path": self.path,
                      "headers": [[k, v] for k, v in self.headers.items()],
                      "body": base64.b64encode(body).decode(), "active": active}
            if asked:
                record["id"] = asked
            emit({"request": record})
            if asked:
                with ANSWERED:
                    ANSWERED.wait_for(lambda: asked in ANSWERS, timeout=30)
                    answer = ANSWERS.pop(asked, {"drop": True})
                route = dict(answer)
                route["body"] = base64.b64decode(answer.get("body", "")).decode("latin-1")
            delay = float(route.get("delay", 0))
            end = time.monotonic() + delay
            while time.monotonic() < end:
                time.sleep(0.05)
            if route.get("drop"):
                self.close_connection = True
                return
            payload = route.get("body", "").encode("latin-1" if asked else "utf-8")
            size = int(route.get("size", 0))
            self.send_response(int(route.get("status", 200)))
            for name, value in route.get("headers", {}).items():
                self.send_header(name, value)
            for index in range(int(route.get("pad_headers", 0))):
                self.send_header("X-Pad-%d" % index, "p" * 1000)
            if size:
                if route.get("unsized"):
                    # No length: the body ends when the connection closes.
                    self.send_header("Connection", "close")
                    self.close_connection = True
                else:
                    self.send_header("Content-Length", str(size))
                self.end_headers()
                chunk = b"x" * 65536
                try:
                    while size > 0:
                        self.wfile.write(chunk[:min(size, len(chunk))])
                        size -= len(chunk)
                except OSError:
                    pass
                return
            if self.command != "HEAD" and int(route.get("status", 200)) not in (204, 304):
                self.send_header("Content-Length", str(len(payload)))
            self.end_headers()
            if payload:
                self.wfile.write(payload)
        finally:
            with LOCK:
                STATE["active"] -= 1

    do_GET = do_POST = do_PUT = do_DELETE = handle_any


def main():
    try:
        ctypes.CDLL("libc.so.6").prctl(1, signal.SIGTERM)  # die with the parent
    except OSError:
        pass
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if sys.argv[1] != "--plain":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[1], sys.argv[2])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    emit({"port": server.server_address[1]})
    count = 0
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        command = json.loads(line)
        if "answer" in command:
            with ANSWERED:
                ANSWERS[command["answer"]] = command
                ANSWERED.notify_all()
            continue
        if "route" in command:
            with LOCK:
                ROUTES[command["route"]] = command
        count += 1
        emit({"ack": count})
    server.shutdown()


if __name__ == "__main__":
    main()
