"""WS-Discovery side of the cameras: answers Probes with ProbeMatches and
Resolves with ResolveMatches.

Every datagram that reaches port 3702 in this namespace, at the group
239.255.255.250 or at a camera's own address, is recorded (length, TTL,
sender, destination, text, and "t", the time it arrived on the system's
monotonic clock, in seconds). A Probe is answered, as the standard has it, by
each camera whose types include every type it names (QNames with their
namespaces: another namespace's NetworkVideoTransmitter is not ours) and that
holds a match for every scope it names (RFC 3986 prefix matching unless its
MatchBy says strcmp0; an unknown rule matches nothing); a Probe sent to one
camera's address is answered by that camera alone, and a Probe whose
MessageID was seen before is not answered again. A Resolve for a camera's
endpoint address is answered by that camera. Answers are unicast from the
camera's own address after a random delay of 0 to 500 ms and carry the
camera's AppSequence: an InstanceId of its own (no two cameras of a simulator
share one; they grow with the time the simulator started) and a message
number that counts up.
A camera's "discovery" section scripts its answer:

    answer       false: stay silent (default true)
    probes       "all" (default) or "first": answer only the first Probe heard
    endpoint     "uuid" (default: urn:uuid:...), "mac" (urn:mac), or a literal
    mac_scope, hardware_scope, name_scope, hardware   its scopes (cameras.py)
    types        Types text (default "dn:NetworkVideoTransmitter tds:Device")
    match        false: answer every Probe whatever its Types and Scopes, as a
                 careless camera does (default true)
    xaddrs       XAddrs text (default http://<ip>/onvif/device_service);
                 null leaves the element out
    style        "prefixed" (default) or "default" (no prefixes: default
                 namespaces, the addressing headers in their own)
    raw          send this text instead of a ProbeMatch
    pad_to       pad the datagram to this many bytes with a trailing comment
    delay_ms     a fixed delay instead of the random one

A restarting camera answers no Probe; one that moved answers from its new address.
"""

import random
import time
import uuid
import zlib

import udp
import wsd_match
from wsd_match import NS_DN, NS_SOAP, NS_TDS, NS_WSA, NS_WSD

GROUP = "239.255.255.250"
PORT = 3702
ANONYMOUS = NS_WSA + "/role/anonymous"
DEFAULT_TYPES = "dn:NetworkVideoTransmitter tds:Device"
SEEN_IDS = 4096  # MessageIDs remembered for duplicate detection


def endpoint_address(cam):
    endpoint = cam.section("discovery").get("endpoint", "uuid")
    return {"uuid": "urn:uuid:" + cam.uuid, "mac": "urn:mac:" + cam.mac}.get(endpoint, endpoint)


def match_message(cam, relates_to, kind, sequence):
    """A ProbeMatches or ResolveMatches answer (kind "Probe" or "Resolve")."""
    d = cam.section("discovery")
    if "raw" in d:
        return d["raw"]
    xaddrs = d.get("xaddrs", "http://%s/onvif/device_service" % cam.ip)
    types = d.get("types", DEFAULT_TYPES)
    prefixed = d.get("style", "prefixed") == "prefixed"

    def el(prefix, name, content, ns=None):
        if prefixed:
            tag = "%s:%s" % (prefix, name)
            return "<%s>%s</%s>" % (tag, content, tag)
        decl = ' xmlns="%s"' % ns if ns else ""
        return "<%s%s>%s</%s>" % (name, decl, content, name)

    match = el("d", kind + "Match",
               el("wsa", "EndpointReference", el("wsa", "Address", endpoint_address(cam), NS_WSA), NS_WSA) +
               el("d", "Types", types) +
               el("d", "Scopes", " ".join(cam.scopes())) +
               (el("d", "XAddrs", xaddrs) if xaddrs is not None else "") +
               el("d", "MetadataVersion", "1"))
    instance, number = sequence
    app_sequence = ('<d:AppSequence InstanceId="%d" MessageNumber="%d"/>' if prefixed else
                    '<AppSequence xmlns="%s" InstanceId="%%d" MessageNumber="%%d"/>' % NS_WSD) % (instance, number)
    header = (el("wsa", "MessageID", "uuid:%s" % uuid.uuid4(), NS_WSA) +
              el("wsa", "RelatesTo", relates_to or "", NS_WSA) +
              el("wsa", "To", ANONYMOUS, NS_WSA) +
              el("wsa", "Action", "%s/%sMatches" % (NS_WSD, kind), NS_WSA) + app_sequence)
    if prefixed:
        envelope = ('<SOAP-ENV:Envelope xmlns:SOAP-ENV="%s" xmlns:wsa="%s" xmlns:d="%s" '
                    'xmlns:dn="%s" xmlns:tds="%s"><SOAP-ENV:Header>%s</SOAP-ENV:Header>'
                    '<SOAP-ENV:Body>%s</SOAP-ENV:Body></SOAP-ENV:Envelope>') % (
            NS_SOAP, NS_WSA, NS_WSD, NS_DN, NS_TDS, header, el("d", kind + "Matches", match))
    else:
        # Default namespaces only; the child elements redeclare theirs.
        envelope = ('<Envelope xmlns="%s"><Header>%s</Header><Body>'
                    '<%sMatches xmlns="%s" xmlns:dn="%s" xmlns:tds="%s">%s</%sMatches>'
                    '</Body></Envelope>') % (NS_SOAP, header, kind, NS_WSD, NS_DN, NS_TDS, match, kind)
    return '<?xml version="1.0" encoding="UTF-8"?>' + envelope


class WsDiscovery:
    def __init__(self, sim):
        self.sim = sim
        self.received = []
        self.sent = 0
        self._answered = {}
        self._seen = {}  # MessageIDs handled, oldest first
        self._numbers = {}  # endpoint -> last AppSequence MessageNumber
        self._instances = {}  # endpoint -> AppSequence InstanceId
        self._instances_taken = set()
        self._started = int(time.time())
        self._rng = random.Random(sim.seed)
        self.sock = udp.group_socket(GROUP, PORT, sim.interface.index, sndbuf=4 << 20)
        sim.loop.add_reader(self.sock, self._on_datagram)

    def commands(self):
        return {"discovery_log": self._log, "discovery_clear": self._clear}

    def cameras_changed(self, cameras):
        self._answered = {}

    def _log(self, req):
        return {"datagrams": self.received, "answers_sent": self.sent}

    def _clear(self, req):
        self.received = []
        self.sent = 0
        self._answered = {}
        self._seen = {}
        return {}

    def _on_datagram(self, sock):
        data, src, sport, ttl, dst = udp.receive(sock)
        text = data.decode("utf-8", "replace")
        self.received.append({"len": len(data), "ttl": ttl, "src": src, "sport": sport,
                              "dst": dst, "text": text, "t": time.monotonic()})
        msg = wsd_match.Message.parse(data)
        if msg is None:
            return
        if msg.message_id:
            if msg.message_id in self._seen:
                return  # a repeat of a message already handled
            self._seen[msg.message_id] = True
            if len(self._seen) > SEEN_IDS:
                self._seen.pop(next(iter(self._seen)))
        for cam in self.sim.registry.cameras:
            d = cam.section("discovery")
            if not d.get("answer", True) or getattr(cam, "silent", False):
                continue  # scripted silence, or restarting
            if dst and dst != GROUP and dst != cam.ip:
                continue  # sent to another camera's address
            if msg.kind == "probe":
                if d.get("match", True) and not wsd_match.probe_wants(
                        msg, wsd_match.camera_types(d.get("types", DEFAULT_TYPES)), cam.scopes()):
                    continue
                if d.get("probes", "all") == "first" and self._answered.get(cam.ip):
                    continue
                self._answered[cam.ip] = True
                kind = "Probe"
            else:
                if msg.address != endpoint_address(cam):
                    continue
                kind = "Resolve"
            delay = d.get("delay_ms")
            delay = self._rng.uniform(0, 500) if delay is None else float(delay)
            self.sim.loop.call_later(delay / 1000.0, self._answer, cam, msg.message_id, src, sport, kind)

    def _instance_of(self, cam):
        instance = self._instances.get(cam.uuid)
        if instance is None:
            # The start time keeps it growing from one run to the next; the
            # endpoint's own offset tells the cameras apart, also those of
            # other namespaces, and a clash within this one moves on.
            instance = self._started + zlib.crc32(cam.uuid.encode()) % (1 << 20)
            while instance in self._instances_taken:
                instance += 1
            self._instances[cam.uuid] = instance
            self._instances_taken.add(instance)
        return instance

    def _sequence(self, cam):
        number = self._numbers.get(cam.uuid, 0) + 1
        self._numbers[cam.uuid] = number
        return self._instance_of(cam), number

    def _answer(self, cam, relates_to, dst, dport, kind):
        payload = match_message(cam, relates_to, kind, self._sequence(cam)).encode("utf-8")
        pad_to = cam.section("discovery").get("pad_to")
        if pad_to:
            filler = int(pad_to) - len(payload) - len("<!---->")
            if filler > 0:
                payload += b"<!--" + b"x" * filler + b"-->"
        try:
            udp.send_from(self.sock, payload, cam.ip, (dst, dport))
            self.sent += 1
        except OSError as exc:
            self.sim.warn("discovery answer from %s failed: %s" % (cam.ip, exc))
