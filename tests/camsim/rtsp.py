"""RTSP side of the cameras: the stream address GetStreamUri gives out is served.

Each camera listens on port 554 of its own address and answers OPTIONS,
DESCRIBE (an SDP with one H.264 video track), SETUP (RTP over the RTSP
connection only, as the stream layer asks), PLAY, GET_PARAMETER and TEARDOWN
for the path of each of its profiles ("/" + token); another path gets 404.
Like a real camera it wants Digest authentication with its SOAP account
(RFC 2617 without qop). It sends no media: enough for a client to open and
play the stream, not to show pictures. A camera's "rtsp" section:

    serve     false: no RTSP service (the connection is refused)

Commands: rtsp_log {ip?} -> {"requests": [{ip, method, uri, headers}]}, rtsp_clear.
"""

import hashlib
import tcp
from urllib.parse import urlsplit

PORT = 554
REALM = "camera"
NONCE = "5f3b0a7c9d2e4f61"


def _md5(text):
    return hashlib.md5(text.encode("utf-8")).hexdigest()


def _digest_fields(value):
    fields = {}
    for part in value[len("Digest "):].split(","):
        if "=" in part:
            k, v = part.split("=", 1)
            fields[k.strip().lower()] = v.strip().strip('"')
    return fields


class _Client:
    def __init__(self, service, sock, ip):
        self.service, self.sock, self.ip = service, sock, ip
        self.buf = b""

    def on_readable(self, sock):
        try:
            data = sock.recv(65536)
        except (BlockingIOError, InterruptedError):
            return
        except OSError:
            data = b""
        if not data:
            self.close()
            return
        self.buf += data
        while b"\r\n\r\n" in self.buf:
            head, self.buf = self.buf.split(b"\r\n\r\n", 1)
            lines = head.decode("latin-1").split("\r\n")
            headers = {}
            for line in lines[1:]:
                if ":" in line:
                    k, v = line.split(":", 1)
                    headers[k.strip().lower()] = v.strip()
            length = int(headers.get("content-length", "0") or 0)
            self.buf = self.buf[length:]  # request bodies are not used
            parts = lines[0].split(" ")
            if len(parts) < 2:
                self.close()
                return
            self.service.handle(self, parts[0], parts[1], headers)

    def send(self, data):
        try:
            self.sock.sendall(data)
        except OSError:
            self.close()

    def close(self):
        self.service.loop.remove_reader(self.sock)
        try:
            self.sock.close()
        except OSError:
            pass


class RtspService:
    def __init__(self, sim):
        self.sim = sim
        self.loop = sim.loop
        self.listeners = {}
        self.requests = []

    def commands(self):
        return {"rtsp_log": lambda req: {"requests": [r for r in self.requests
                                                      if req.get("ip") in (None, r["ip"])]},
                "rtsp_clear": self._clear}

    def _clear(self, req):
        self.requests = []
        return {}

    def cameras_changed(self, cameras):
        wanted = {c.ip for c in cameras if c.section("rtsp").get("serve", True)}
        for ip in list(self.listeners):
            if ip not in wanted:
                self.loop.remove_reader(self.listeners[ip])
                self.listeners.pop(ip).close()
        for ip in wanted - set(self.listeners):
            s = tcp.listener(self.sim, "rtsp", ip, PORT, 16)
            if s is None:
                continue
            self.listeners[ip] = s
            self.loop.add_reader(s, self._accept)

    def camera_moved(self, cam, old_ip, settings):
        self.cameras_changed(self.sim.registry.cameras)

    def _accept(self, listener):
        try:
            conn, _ = listener.accept()
        except (BlockingIOError, InterruptedError):
            return
        conn.setblocking(True)
        conn.settimeout(2.0)
        client = _Client(self, conn, listener.getsockname()[0])
        self.loop.add_reader(conn, client.on_readable)

    def _state(self, ip):
        soap = next((s for s in self.sim.services if hasattr(s, "states")), None)
        return soap.states.get(ip) if soap else None

    def _authorized(self, st, method, headers):
        value = headers.get("authorization", "")
        if not value.startswith("Digest "):
            return False
        f = _digest_fields(value)
        expected = _md5("%s:%s:%s" % (_md5("%s:%s:%s" % (st["user"], REALM, st["password"])), f.get("nonce", ""),
                                      _md5("%s:%s" % (method, f.get("uri", "")))))
        return f.get("username") == st["user"] and f.get("response") == expected

    def handle(self, client, method, uri, headers):
        self.requests.append({"ip": client.ip, "method": method, "uri": uri, "headers": headers})
        cseq = headers.get("cseq", "0")
        st = self._state(client.ip)
        path = urlsplit(uri).path.rstrip("/")
        if path.endswith("/trackID=1"):
            path = path[:-len("/trackID=1")]
        extra = ""
        body = ""
        if st is None:
            status = "503 Service Unavailable"
        elif method == "OPTIONS":
            status = "200 OK"
            extra = "Public: OPTIONS, DESCRIBE, SETUP, PLAY, GET_PARAMETER, TEARDOWN\r\n"
        elif not self._authorized(st, method, headers):
            status = "401 Unauthorized"
            extra = 'WWW-Authenticate: Digest realm="%s", nonce="%s"\r\n' % (REALM, NONCE)
        elif path.lstrip("/") not in st["profiles"]:
            status = "404 Not Found"
        elif method == "DESCRIBE":
            status = "200 OK"
            body = ("v=0\r\no=- 1 1 IN IP4 %s\r\ns=Camera\r\nc=IN IP4 0.0.0.0\r\nt=0 0\r\n"
                    "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
                    "a=fmtp:96 packetization-mode=1\r\na=control:trackID=1\r\n") % client.ip
            extra = "Content-Type: application/sdp\r\nContent-Base: %s/\r\n" % uri.rstrip("/")
        elif method == "SETUP":
            transport = headers.get("transport", "")
            if "TCP" not in transport.upper():
                status = "461 Unsupported Transport"
            else:
                status = "200 OK"
                extra = "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\nSession: 12345678;timeout=60\r\n"
        elif method in ("PLAY", "GET_PARAMETER", "TEARDOWN"):
            status = "200 OK"
            extra = "Session: 12345678\r\n"
        else:
            status = "405 Method Not Allowed"
        client.send(("RTSP/1.0 %s\r\nCSeq: %s\r\n%sContent-Length: %d\r\n\r\n%s" % (
            status, cseq, extra, len(body.encode()), body)).encode())
        if method == "TEARDOWN":
            client.close()
