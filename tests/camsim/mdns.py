"""mDNS side of the cameras: answers DNS-SD queries for our camera service.

Every datagram that reaches 224.0.0.251:5353 (or port 5353 by unicast) in this
namespace is recorded (length, TTL, sender, destination, id, questions, and
"t", the time it arrived on the system's monotonic clock, in seconds). A PTR
(or ANY) question for SERVICE is answered by every camera that has an "mdns"
section other than {"announce": false}, after a random delay of 20 to 120 ms,
from the camera's own address: PTR in the answer section, SRV, TXT and A in
the additional section. The answer goes by multicast to the group, or by
unicast to the asker when the question has the unicast-response bit or came
from a port other than 5353 (then as a legacy answer with the query's id and
question). The section scripts the answer:

    announce        false: no mDNS at all (the same as no section)
    silent          true: hear queries but never answer
    instance        instance label (default: the camera's name)
    host            host label of the SRV target (default "cam-<mac>")
    mac, model, xaddrs   TXT values (default: the camera's, http://<ip>/onvif/device_service)
    pubkey          true: TXT pubkey=1 (default: the "assign" section's pubkey)
    txt             list of TXT strings sent instead of the ones above
    addresses       A records of the host (default [camera ip]); [] for none
    unicast         true: always answer by unicast
    copies          send the answer this many times (default 1)
    malformed       "truncated", "loop", "huge_length", "long_label",
                    "bad_pointer" or "count": a broken answer instead
    raw_hex         send these bytes instead
    delay_ms        a fixed delay instead of the random one
"""

import random
import socket
import struct
import time

import udp

GROUP = "224.0.0.251"
PORT = 5353
SERVICE = "_orvandel-cam._tcp.local"
TYPE_A, TYPE_PTR, TYPE_TXT, TYPE_SRV, TYPE_ANY = 1, 12, 16, 33, 255
CLASS_IN = 1
CACHE_FLUSH = 0x8000
HEADER = struct.Struct("!HHHHHH")



def read_name(data, at):
    """(labels, offset after the in-line part); raises ValueError when broken."""
    labels, end, floor = [], None, at
    while True:
        if at >= len(data):
            raise ValueError("name runs past the end")
        n = data[at]
        if n & 0xC0 == 0xC0:
            if at + 1 >= len(data):
                raise ValueError("cut pointer")
            target = ((n & 0x3F) << 8) | data[at + 1]
            if target >= floor:
                raise ValueError("pointer does not point back")
            if end is None:
                end = at + 2
            at = floor = target
            continue
        if n & 0xC0:
            raise ValueError("bad label type")
        if n == 0:
            return labels, (end if end is not None else at + 1)
        if at + 1 + n > len(data):
            raise ValueError("label runs past the end")
        labels.append(data[at + 1:at + 1 + n].decode("utf-8", "replace"))
        at += 1 + n


def parse_query(data):
    """id, flags and questions [(name, type, qclass)]; raises ValueError."""
    if len(data) < HEADER.size:
        raise ValueError("short header")
    qid, flags, qd, _an, _ns, _ar = HEADER.unpack_from(data)
    at, questions = HEADER.size, []
    for _ in range(qd):
        labels, at = read_name(data, at)
        if at + 4 > len(data):
            raise ValueError("cut question")
        qtype, qclass = struct.unpack_from("!HH", data, at)
        at += 4
        questions.append((".".join(labels), qtype, qclass))
    return qid, flags, questions


class Writer:
    """A DNS message with name compression."""

    def __init__(self):
        self.buf = bytearray(HEADER.size)
        self.names = {}

    def name(self, dotted):
        labels = dotted.split(".")
        for i in range(len(labels)):
            key = ".".join(labels[i:]).lower()
            if key in self.names:
                self.buf += struct.pack("!H", 0xC000 | self.names[key])
                return
            if len(self.buf) < 0x4000:
                self.names[key] = len(self.buf)
            raw = labels[i].encode("utf-8", "surrogateescape")  # a name's bytes as they were
            self.buf += bytes([len(raw)]) + raw
        self.buf += b"\0"

    def record(self, owner, rtype, rclass, ttl, rdata_writer):
        self.name(owner)
        self.buf += struct.pack("!HHI", rtype, rclass, ttl)
        length_at = len(self.buf)
        self.buf += b"\0\0"
        rdata_writer(self)
        struct.pack_into("!H", self.buf, length_at, len(self.buf) - length_at - 2)

    def finish(self, qid, flags, counts):
        HEADER.pack_into(self.buf, 0, qid, flags, *counts)
        return bytes(self.buf)


def txt_strings(cam, m):
    if "txt" in m:
        return list(m["txt"])
    strings = ["mac=" + m.get("mac", cam.mac), "model=" + m.get("model", cam.model),
               "xaddrs=" + m.get("xaddrs", "http://%s/onvif/device_service" % cam.ip)]
    # A camera that wants encrypted address assignment says so here by default.
    if m.get("pubkey", cam.section("assign").get("pubkey", False)):
        strings.append("pubkey=1")
    return strings


def answer(cam, m, legacy=None):
    """The answer of one camera; legacy = (id, question) of a legacy query."""
    service = SERVICE
    instance = "%s.%s" % (m.get("instance", cam.name), service)
    host = "%s.local" % m.get("host", "cam-" + cam.mac)
    flush = 0 if legacy else CACHE_FLUSH
    w = Writer()
    qd = 0
    if legacy:
        w.name(legacy[1][0])
        w.buf += struct.pack("!HH", legacy[1][1], legacy[1][2] & 0x7FFF)
        qd = 1
    w.record(service, TYPE_PTR, CLASS_IN, 4500, lambda w: w.name(instance))
    w.record(instance, TYPE_SRV, CLASS_IN | flush, 120,
             lambda w: (w.buf.extend(struct.pack("!HHH", 0, 0, 80)), w.name(host)))

    def txt(w):
        for s in txt_strings(cam, m):
            raw = s.encode("utf-8")[:255]
            w.buf += bytes([len(raw)]) + raw
    w.record(instance, TYPE_TXT, CLASS_IN | flush, 4500, txt)
    addresses = m.get("addresses", [cam.ip])
    for a in addresses:
        w.record(host, TYPE_A, CLASS_IN | flush, 120, lambda w, a=a: w.buf.extend(socket.inet_aton(a)))
    return w.finish(legacy[0] if legacy else 0, 0x8400, (qd, 1, 0, 2 + len(addresses)))


def malformed(cam, m, kind):
    """A broken answer that would still name the camera to a lenient reader."""
    good = answer(cam, m)
    if kind == "truncated":
        return good[:-5]
    if kind == "count":
        return good[:6] + b"\x00\x02" + good[8:]  # one answer more than there is
    if kind == "huge_length":
        # The PTR's data length says 0xffff.
        at = HEADER.size + len(SERVICE) + 2 + 8
        return good[:at] + b"\xff\xff" + good[at + 2:]
    w = Writer()
    w.name(SERVICE)
    w.buf += struct.pack("!HHI", TYPE_PTR, CLASS_IN, 4500)
    start = len(w.buf) + 2
    if kind == "loop":
        # A label, then a pointer back to that label: the name never ends.
        rdata = b"\x03cam" + struct.pack("!H", 0xC000 | start)
    elif kind == "long_label":
        rdata = b"\x40" + b"x" * 64 + b"\0"
    elif kind == "bad_pointer":
        rdata = b"\x03cam" + struct.pack("!H", 0xC000 | 0x3FFF)  # forwards, past the end
    else:
        raise ValueError("unknown malformed kind %r" % kind)
    w.buf += struct.pack("!H", len(rdata)) + rdata
    return w.finish(0, 0x8400, (0, 1, 0, 0))


def payload_for(cam, m, legacy):
    if "raw_hex" in m:
        return bytes.fromhex(m["raw_hex"])
    if "malformed" in m:
        return malformed(cam, m, m["malformed"])
    return answer(cam, m, legacy)


class Mdns:
    def __init__(self, sim):
        self.sim = sim
        self.received = []
        self.sent = 0
        self._rng = random.Random(sim.seed)
        s = udp.group_socket(GROUP, PORT, sim.interface.index, sndbuf=4 << 20)
        s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_TTL, 255)
        s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_LOOP, 0)
        self.sock = s
        sim.loop.add_reader(s, self._on_datagram)

    def commands(self):
        return {"mdns_log": self._log, "mdns_clear": self._clear}

    def cameras_changed(self, cameras):
        pass

    def _log(self, req):
        return {"queries": self.received, "answers_sent": self.sent}

    def _clear(self, req):
        self.received = []
        self.sent = 0
        return {}

    def _on_datagram(self, sock):
        data, src, sport, ttl, dst = udp.receive(sock)
        entry = {"len": len(data), "ttl": ttl, "src": src, "sport": sport, "dst": dst,
                 "t": time.monotonic()}
        self.received.append(entry)
        try:
            qid, flags, questions = parse_query(data)
        except ValueError as exc:
            entry["error"] = str(exc)
            return
        entry.update({"id": qid, "qr": bool(flags & 0x8000),
                      "questions": [{"name": n, "type": t, "unicast": bool(c & 0x8000)}
                                    for n, t, c in questions]})
        if flags & 0x8000:
            return  # an answer, not a query
        asked = [q for q in questions
                 if q[0].lower() == SERVICE and q[1] in (TYPE_PTR, TYPE_ANY) and q[2] & 0x7FFF == CLASS_IN]
        if not asked:
            return
        legacy = (qid, asked[0]) if sport != PORT else None
        for cam in self.sim.registry.cameras:
            if "mdns" not in cam.conf:
                continue
            m = cam.section("mdns")
            if not m.get("announce", True) or m.get("silent"):
                continue
            unicast = legacy is not None or bool(asked[0][2] & 0x8000) or m.get("unicast", False)
            to = (src, sport) if unicast else (GROUP, PORT)
            delay = m.get("delay_ms")
            delay = self._rng.uniform(20, 120) if delay is None else float(delay)
            for _ in range(int(m.get("copies", 1))):
                self.sim.loop.call_later(delay / 1000.0, self._answer, cam, m, legacy, to)

    def _answer(self, cam, m, legacy, to):
        payload = payload_for(cam, m, legacy)
        try:
            udp.send_from(self.sock, payload, cam.ip, to, self.sim.interface.index)
            self.sent += 1
        except OSError as exc:
            self.sim.warn("mdns answer from %s failed: %s" % (cam.ip, exc))
