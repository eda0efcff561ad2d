"""SOAP side of the cameras: the ONVIF device and media services and the maker's
extension service over HTTP on port 80 of each camera's own address.

Paths: /onvif/device_service, /onvif/media_service (the media XAddr the
capabilities report) and /onvif/extension_service. Every request is parsed as
XML, its WS-Security digest is checked against the camera's account, and it is
answered from the camera's state. A camera's "soap" section holds:

    user, password      the account (default admin/admin); auth false: no check
    open_operations     operations answered without checking any token (default none)
    strict_auth         true: GetCapabilities, GetSystemDateAndTime and GetServices
                        want a valid token too (default false: answered without
                        one, as real cameras do; the log still shows the token's
                        check)
    maker_url           start of the extension namespace names
                        (default http://www.orvandel.com)
    hostname, firmware, manufacturer, serial, hardware_id, gateway, dhcp,
    hostname_hex        the name as bytes in hex, for names that are not valid
                        UTF-8 (sent as they are; a NUL in hostname is sent as a
                        NUL byte)
    mtu (null: none), prefix_length, interface_token, reboot_needed,
    h265 ("OFF"), video_format ("PAL"), upload_uri, upload_delay,
    profiles (list of tokens), omit_capabilities (e.g. ["Imaging"])
    scripts             {operation: script or list of scripts, one per request};
                        "upload" takes delay_ms only (the upload's answer held),
                        or stall true (the upload is not read past its head,
                        or with after_bytes N past N bytes of its body; never
                        answered; logged as op "upload_stalled", with "read"
                        the body bytes taken; rcvbuf N gives its socket a
                        receive buffer of N bytes, so that what it has not
                        read sits there acknowledged however busy the machine)
    (camera_state.py: the settings a camera keeps and applies, its restarts,
    moves to a new address and firmware uploads)

A script changes the answer to one request of that operation:

    status N            HTTP status N with an empty body (401 also asks for Digest)
    fault {code, subcode, reason}   a SOAP Fault (HTTP 400 for Sender, else 500)
    body "xml"          this inside SOAP-ENV:Body instead of the answer
    response "xml"      this inside the response element (answers lacking an element)
    response_hex "hex"  the same as bytes in hex, for answers that are not valid
                        UTF-8 or hold a NUL byte (sent as they are)
    declared_encoding "name"  the answer's XML declaration names this encoding
                        instead of UTF-8 (its bytes stay as they are)
    raw "text"          these bytes as the whole HTTP answer
    truncate N          only the first N bytes of the normal answer, then close
    delay_ms N          the answer after N ms (other cameras are not held up)
    silent true         no answer at all; the connection stays open
    soap11 true         the answer in a SOAP 1.1 envelope
    gzip true           the answer's body gzip-compressed (Content-Encoding)
    flood, trickle_ms   answers too large or too slow (hostile.py)

Commands: soap_log {ip?} -> {"requests": [...]}, each with ip, time (the
simulator's monotonic clock in seconds, when the request was read), path, method,
headers (lower-case names), body (text), op, ns, canonical (the Body's child in
prefix form), auth ("ok", "missing", "bad", "off"), token; soap_state {ip}
(the name also as hostname_hex, its bytes as stored); soap_clear.
"""

import gzip
import itertools
import socket
import time
import xml.etree.ElementTree as ET

import camera_state
import hostile
import soap_answers as A
import soap_security
import tcp

PORT = 80
NS_SOAP12 = "http://www.w3.org/2003/05/soap-envelope"
NS_SOAP11 = "http://schemas.xmlsoap.org/soap/envelope/"
PATHS = {"/onvif/device_service": "device", "/onvif/media_service": "media",
         "/onvif/extension_service": "extension"}
MAX_REQUEST = 1 << 20


def canonical(elem, prefixes):
    """Element in prefix form: names, order, attributes and text, no spare spaces."""
    def name(tag):
        if tag.startswith("{"):
            uri, local = tag[1:].split("}", 1)
            return "%s:%s" % (prefixes.get(uri, "{%s}" % uri), local)
        return tag
    attrs = "".join(' %s="%s"' % (name(k), v) for k, v in sorted(elem.attrib.items()))
    inner = "".join(canonical(c, prefixes) for c in elem)
    text = (elem.text or "").strip()
    return "<%s%s>%s%s</%s>" % (name(elem.tag), attrs, text, inner, name(elem.tag))


class Connection:
    def __init__(self, service, sock, cam):
        self.service = service
        self.sock = sock
        self.cam = cam
        self.buf = b""
        self.closed = False

    def _receive(self, sock, size=65536):
        """The bytes that arrived; None when there are none yet. Closes at EOF."""
        try:
            data = sock.recv(size)
        except (BlockingIOError, InterruptedError):
            return None
        except OSError:
            data = b""
        if not data:
            self.close()
            return None
        return data

    def on_readable(self, sock):
        data = self._receive(sock)
        if data is None:
            return
        self.buf += data
        if len(self.buf) > MAX_REQUEST:
            self.close()
            return
        head_end = self.buf.find(b"\r\n\r\n")
        if head_end < 0:
            return
        head = self.buf[:head_end].decode("latin-1")
        lines = head.split("\r\n")
        headers = {}
        for line in lines[1:]:
            if ":" in line:
                k, v = line.split(":", 1)
                headers[k.strip().lower()] = v.strip()
        try:
            length = int(headers.get("content-length", "0"))
        except ValueError:
            length = 0
        parts = lines[0].split(" ")
        if self._stalls_upload(parts):
            return
        if len(self.buf) - head_end - 4 < length:
            return
        body = self.buf[head_end + 4:head_end + 4 + length]
        self.service.loop.remove_reader(sock)
        # Keep watching for the client going away (silent and late answers).
        self.service.loop.add_reader(sock, self._after_request)
        self.service.handle(self, parts[0], parts[1] if len(parts) > 1 else "", headers, body)

    def _stalls_upload(self, parts):
        """scripts {"upload": {"stall": true}}: the camera stops reading the
        upload once its head is in, or with "after_bytes" N once N bytes of its
        body are in (taken and dropped: an image may be far larger than a
        request); the connection stays open, unanswered."""
        st = self.service.states.get(self.cam.ip) if self.cam else None
        script = st["scripts"].get("upload") if st else None
        if not isinstance(script, dict) or not script.get("stall"):
            return False
        method, path = parts[0], parts[1] if len(parts) > 1 else ""
        if not camera_state.is_upload(self.cam, st, method, path):
            return False
        if script.get("rcvbuf"):
            self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, int(script["rcvbuf"]))
        self.service.loop.remove_reader(self.sock)
        self.service.stalled.append(self)
        self.body_read = len(self.buf) - self.buf.find(b"\r\n\r\n") - 4
        self.buf = b""
        self.stall_at = int(script.get("after_bytes", 0))
        self.stall_request = (method, path)
        if self.body_read < self.stall_at:
            self.service.loop.add_reader(self.sock, self._read_until_stall)
        else:
            self._stop_reading()
        return True

    def _read_until_stall(self, sock):
        data = self._receive(sock, min(65536, self.stall_at - self.body_read))
        if data is None:
            return
        self.body_read += len(data)
        if self.body_read >= self.stall_at:
            self.service.loop.remove_reader(sock)
            self._stop_reading()

    def _stop_reading(self):
        method, path = self.stall_request
        self.service.requests.append({"ip": self.cam.ip, "time": time.monotonic(), "method": method, "path": path,
                                      "headers": {}, "body": "", "op": "upload_stalled", "ns": None,
                                      "canonical": None, "auth": None, "token": None, "read": self.body_read})

    def _after_request(self, sock):
        self._receive(sock)  # anything more is ignored

    def send(self, data, close=True):
        if self.closed:
            return
        try:
            self.sock.setblocking(True)
            self.sock.settimeout(2.0)
            self.sock.sendall(data)
        except OSError:
            pass
        if close:
            self.close()

    def close(self):
        if self.closed:
            return
        self.closed = True
        self.service.loop.remove_reader(self.sock)
        try:
            self.sock.close()
        except OSError:
            pass


class SoapService:
    def __init__(self, sim):
        self.sim = sim
        self.loop = sim.loop
        self.listeners = {}   # ip -> socket
        self.states = {}      # ip -> state dict
        self.requests = []
        self.script_pos = {}  # (ip, op) -> number of requests seen
        self.stalled = []     # uploads no longer read, held open until the cameras change

    def commands(self):
        return {"soap_log": self._log, "soap_clear": self._clear, "soap_state": self._state}

    def cameras_changed(self, cameras):
        wanted = {c.ip: c for c in cameras}
        for conn in self.stalled:
            conn.close()
        self.stalled = []
        for ip in list(self.listeners):
            if ip not in wanted:
                self.loop.remove_reader(self.listeners[ip])
                self.listeners.pop(ip).close()
        self.states = {ip: camera_state.init(A.default_state(c), c) for ip, c in wanted.items()}
        self.script_pos = {}
        for ip, cam in wanted.items():
            if ip not in self.listeners:
                self.listen(ip)

    def camera_moved(self, cam, old_ip, settings):
        """The camera keeps its state at its new address, with what the move set."""
        st = self.states.pop(old_ip, None)
        if st is None:
            return
        self.states[cam.ip] = st
        st.update(settings)
        if cam.ip == old_ip:
            return
        for (ip, op) in [k for k in self.script_pos if k[0] == old_ip]:
            self.script_pos[(cam.ip, op)] = self.script_pos.pop((ip, op))
        # Values that default to the camera's address follow it.
        own = cam.section("soap")
        if "upload_uri" not in own and st.get("upload_uri") == A.upload_uri(old_ip):
            st["upload_uri"] = A.upload_uri(cam.ip)
        if "dhcp_address" not in own and st.get("dhcp_address") == old_ip:
            st["dhcp_address"] = cam.ip
        if old_ip in self.listeners:  # a camera that is down comes up at its new address
            self.unlisten(old_ip)
            self.listen(cam.ip)

    def listen(self, ip):
        s = tcp.listener(self.sim, "soap", ip, PORT, 64)
        if s is None:
            return
        self.listeners[ip] = s
        self.loop.add_reader(s, self._accept)

    def unlisten(self, ip):
        """Connections to ip are refused from now on (a restarting or moved camera)."""
        s = self.listeners.pop(ip, None)
        if s is not None:
            self.loop.remove_reader(s)
            s.close()

    def _camera(self, ip):
        for c in self.sim.registry.cameras:
            if c.ip == ip:
                return c
        return None

    def _accept(self, listener):
        try:
            conn, _ = listener.accept()
        except (BlockingIOError, InterruptedError):
            return
        conn.setblocking(False)
        cam = self._camera(listener.getsockname()[0])
        c = Connection(self, conn, cam)
        self.loop.add_reader(conn, c.on_readable)

    def _log(self, req):
        ip = req.get("ip")
        return {"requests": [r for r in self.requests if ip is None or r["ip"] == ip]}

    def _clear(self, req):
        self.requests = []
        self.script_pos = {}
        return {}

    def _state(self, req):
        st = self.states.get(req.get("ip"))
        state = {k: v for k, v in (st or {}).items() if k not in ("scripts",)}
        if "hostname" in state:
            raw = A.name_bytes(state["hostname"])
            state["hostname"] = raw.decode("utf-8", "replace")
            state["hostname_hex"] = raw.hex()
        return {"state": state}

    def _script(self, ip, op, st):
        script = st["scripts"].get(op)
        n = self.script_pos.get((ip, op), 0)
        self.script_pos[(ip, op)] = n + 1
        if isinstance(script, list):
            return script[n] if n < len(script) else None
        return script

    def handle(self, conn, method, path, headers, body):
        cam = conn.cam
        st = self.states.get(cam.ip) if cam else None
        rec = {"ip": cam.ip if cam else None, "time": time.monotonic(), "method": method, "path": path,
               "headers": headers,
               "body": body.decode("utf-8", "replace"), "op": None, "ns": None,
               "canonical": None, "auth": None, "token": None}
        self.requests.append(rec)
        if st is None:
            conn.send(b"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            return
        if camera_state.is_upload(cam, st, method, path):
            rec.update(op="upload", body="")
            # scripts {"upload": {"delay_ms": N}}: the image is in, the answer
            # comes N ms later, so the sender is still in its transfer.
            hold = (self._script(cam.ip, "upload", st) or {}).get("delay_ms")
            if hold:
                self.loop.call_later(float(hold) / 1000.0, camera_state.take_upload, self, conn, cam, st, headers,
                                     body)
            else:
                camera_state.take_upload(self, conn, cam, st, headers, body)
            return
        service = PATHS.get(path.split("?", 1)[0])
        if method != "POST" or service is None:
            conn.send(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            return
        maker = st["maker_url"]
        prefixes = {A.NS_TDS: "tds", A.NS_TRT: "trt", A.NS_TT: "tt", A.ext_wsdl(maker): "ns1",
                    A.ext_schema(maker): "ns2", A.NS_WSNT: "wsnt", A.NS_WSA5: "wsa5", A.NS_XSI: "xsi"}
        try:
            root = ET.fromstring(body)
        except ET.ParseError:
            self._reply(conn, 400, A.envelope(A.fault("Sender", "ter:WellFormed", "Bad XML"), maker))
            return
        soap12 = root.tag == "{%s}Envelope" % NS_SOAP12
        env_ns = NS_SOAP12 if soap12 else NS_SOAP11
        header = root.find("{%s}Header" % env_ns)
        body_el = root.find("{%s}Body" % env_ns)
        children = list(body_el) if body_el is not None else []
        if len(children) != 1:
            self._reply(conn, 400, A.envelope(A.fault("Sender", "ter:InvalidArgs", "One body child expected"), maker))
            return
        req = children[0]
        uri, op = req.tag[1:].split("}", 1) if req.tag.startswith("{") else ("", req.tag)
        rec.update(op=op, ns=uri, canonical=canonical(req, prefixes))
        token = soap_security.token_of(header)
        rec["token"] = token
        auth = "off"
        if st.get("auth", True) and st["user"] and op not in st.get("open_operations", ()):
            auth = soap_security.check(token, st["user"], st["password"])
        rec["auth"] = auth
        if auth in ("missing", "bad") and service == "device" and uri == A.NS_TDS and \
                op in A.PRE_AUTH_OPERATIONS and not st["strict_auth"]:
            auth = "pre-auth"  # answered whatever the token; the log keeps what it was

        script = self._script(cam.ip, op, st) or {}
        soap12_out = soap12 and not script.get("soap11")
        delay = script.get("delay_ms", camera_state.answer_delay_ms(st))
        if script.get("silent"):
            return
        answer = self._answer(service, uri, op, req, cam, st, auth, script, soap12_out)
        if delay:
            self.loop.call_later(float(delay) / 1000.0, self._send_answer, conn, answer, script)
        else:
            self._send_answer(conn, answer, script)
        # Timers run in the order they are due: the restart follows the answer
        # and, for a network change, the move.
        if not script and auth in ("ok", "off", "pre-auth") and camera_state.restarts_after(op, st):
            self.loop.call_later(float(delay) / 1000.0, camera_state.restart, self, cam, st)

    def _answer(self, service, uri, op, req, cam, st, auth, script, soap12):
        maker = st["maker_url"]
        if "raw" in script:
            return script["raw"].encode("utf-8")
        if "status" in script:
            extra = 'WWW-Authenticate: Digest realm="camera", nonce="0123456789abcdef", qop="auth"\r\n' \
                if script["status"] == 401 else ""
            return ("HTTP/1.1 %d Scripted\r\n%sContent-Length: 0\r\nConnection: close\r\n\r\n" % (
                script["status"], extra)).encode()
        if "fault" in script:
            f = script["fault"]
            code = f.get("code", "Receiver")
            return self._http(400 if code in ("Sender", "Client") else 500,
                              A.envelope(A.fault(code, f.get("subcode"), f.get("reason", "Scripted fault"), soap12),
                                         maker, soap12))
        if auth in ("missing", "bad"):
            return self._http(400, A.envelope(A.fault("Sender", "ter:NotAuthorized",
                                                      "Sender not Authorized", soap12), maker, soap12))
        if "body" in script:
            return self._http(200, A.envelope(script["body"], maker, soap12), script.get("gzip"))
        known = {"device": (A.NS_TDS, "tds", A.DEVICE_OPERATIONS, A.device_answer),
                 "media": (A.NS_TRT, "trt", A.MEDIA_OPERATIONS, A.media_answer),
                 "extension": (A.ext_wsdl(maker), "ns1", A.EXTENSION_OPERATIONS, A.extension_answer)}
        ns, prefix, ops, answer = known[service]
        if uri != ns or op not in ops:
            return self._http(400, A.envelope(A.fault("Sender", "ter:ActionNotSupported",
                                                      "Unknown operation", soap12), maker, soap12))
        try:
            inner = camera_state.answer(self, op, req, cam, st)
            if inner is None:
                inner = answer(op, req, cam, st)
        except A.Fault as f:
            return self._http(400 if f.code == "Sender" else 500,
                              A.envelope(A.fault(f.code, f.subcodes, f.reason, soap12), maker, soap12))
        if "response" in script:
            inner = script["response"]
        if "response_hex" in script:
            inner = A.name_text(bytes.fromhex(script["response_hex"]))
        if "flood" in script:
            inner = hostile.flood_inner(script)
        text = A.envelope("<%s:%sResponse>%s</%s:%sResponse>" % (prefix, op, inner, prefix, op), maker, soap12)
        if "declared_encoding" in script:
            text = text.replace('encoding="UTF-8"', 'encoding="%s"' % script["declared_encoding"], 1)
        if "flood" in script:
            length, pieces = hostile.flood_body(text, script)
            return [self._head(200, text, script.get("gzip"), length)], pieces
        return self._http(200, text, script.get("gzip"))

    @staticmethod
    def _head(status, text, compressed, length):
        ctype = "application/soap+xml; charset=utf-8" if NS_SOAP12 in text[:400] else "text/xml; charset=utf-8"
        encoding = "Content-Encoding: gzip\r\n" if compressed else ""
        return ("HTTP/1.1 %d %s\r\nContent-Type: %s\r\n%sContent-Length: %d\r\nConnection: close\r\n\r\n" % (
            status, "OK" if status == 200 else "Error", ctype, encoding, length)).encode()

    @classmethod
    def _http(cls, status, text, compress=False):
        data = A.name_bytes(text)
        if compress:
            data = gzip.compress(data)
        return cls._head(status, text, compress, len(data)) + data

    def _send_answer(self, conn, answer, script):
        if isinstance(answer, tuple):  # (head pieces, body pieces): a flood
            head, body = answer
            hostile.stream(self.loop, conn, itertools.chain(head, body))
            return
        if "truncate" in script:
            answer = answer[:int(script["truncate"])]
        if "trickle_ms" in script:
            hostile.stream(self.loop, conn, hostile.trickle(answer), float(script["trickle_ms"]) / 1000.0)
            return
        conn.send(answer)

    def _reply(self, conn, status, text):
        conn.send(self._http(status, text))
