"""WS-Discovery side of the cameras: answers Probes with ProbeMatches.

Every Probe that reaches 239.255.255.250:3702 in this namespace is recorded
(length, TTL, sender, destination, text, and "t", the time it arrived on the
system's monotonic clock, in seconds) and answered by each camera with a
unicast ProbeMatch from the camera's own address, after a random delay of
0 to 500 ms. A camera's "discovery" section scripts its answer:

    answer       false: stay silent (default true)
    probes       "all" (default) or "first": answer only the first Probe heard
    endpoint     "uuid" (default: urn:uuid:...), "mac" (urn:mac), or a literal
    mac_scope, hardware_scope, name_scope   include these scopes (default true)
    hardware     model in the hardware scope (default: the camera's model)
    types        Types text (default "dn:NetworkVideoTransmitter tds:Device")
    xaddrs       XAddrs text (default http://<ip>/onvif/device_service);
                 null leaves the element out
    style        "prefixed" (default) or "default" (no prefixes, default namespace)
    raw          send this text instead of a ProbeMatch
    pad_to       pad the datagram to this many bytes with a trailing comment
    delay_ms     a fixed delay instead of the random one

A restarting camera answers no Probe; one that moved answers from its new address.
"""

import random
import time
import uuid
import xml.etree.ElementTree as ET

import udp

GROUP = "239.255.255.250"
PORT = 3702
NS_SOAP = "http://www.w3.org/2003/05/soap-envelope"
NS_WSA = "http://schemas.xmlsoap.org/ws/2004/08/addressing"
NS_WSD = "http://schemas.xmlsoap.org/ws/2005/04/discovery"
NS_DN = "http://www.onvif.org/ver10/network/wsdl"
NS_TDS = "http://www.onvif.org/ver10/device/wsdl"
ACTION_MATCHES = NS_WSD + "/ProbeMatches"
ANONYMOUS = NS_WSA + "/role/anonymous"
SCOPE = "onvif://www.onvif.org/"



def probe_info(text):
    """MessageID and whether it asks for video transmitters; None if no Probe."""
    try:
        root = ET.fromstring(text)
    except ET.ParseError:
        return None
    body = root.find("{%s}Body" % NS_SOAP)
    probe = body.find("{%s}Probe" % NS_WSD) if body is not None else None
    if probe is None:
        return None
    mid = root.find("{%s}Header/{%s}MessageID" % (NS_SOAP, NS_WSA))
    types = probe.find("{%s}Types" % NS_WSD)
    wanted = types is None or not (types.text or "").strip() or \
        "NetworkVideoTransmitter" in (types.text or "")
    return (mid.text if mid is not None else None), wanted


def probe_match(cam, relates_to):
    d = cam.section("discovery")
    if "raw" in d:
        return d["raw"]
    endpoint = d.get("endpoint", "uuid")
    address = {"uuid": "urn:uuid:" + cam.uuid, "mac": "urn:mac:" + cam.mac}.get(endpoint, endpoint)
    scopes = [SCOPE + "type/video_encoder", SCOPE + "Profile/Streaming"]
    if d.get("mac_scope", True):
        scopes.append(SCOPE + "MAC/" + cam.mac_with_colons())
    if d.get("hardware_scope", True):
        scopes.append(SCOPE + "hardware/" + d.get("hardware", cam.model))
    if d.get("name_scope", True):
        scopes.append(SCOPE + "name/" + cam.name)
    xaddrs = d.get("xaddrs", "http://%s/onvif/device_service" % cam.ip)
    types = d.get("types", "dn:NetworkVideoTransmitter tds:Device")
    prefixed = d.get("style", "prefixed") == "prefixed"

    def el(prefix, name, content):
        tag = "%s:%s" % (prefix, name) if prefixed else name
        return "<%s>%s</%s>" % (tag, content, tag)

    match = el("d", "ProbeMatch",
               el("wsa", "EndpointReference", el("wsa", "Address", address)) +
               el("d", "Types", types) +
               el("d", "Scopes", " ".join(scopes)) +
               (el("d", "XAddrs", xaddrs) if xaddrs is not None else "") +
               el("d", "MetadataVersion", "1"))
    header = (el("wsa", "MessageID", "uuid:%s" % uuid.uuid4()) +
              el("wsa", "RelatesTo", relates_to or "") +
              el("wsa", "To", ANONYMOUS) +
              el("wsa", "Action", ACTION_MATCHES))
    if prefixed:
        envelope = ('<SOAP-ENV:Envelope xmlns:SOAP-ENV="%s" xmlns:wsa="%s" xmlns:d="%s" '
                    'xmlns:dn="%s" xmlns:tds="%s"><SOAP-ENV:Header>%s</SOAP-ENV:Header>'
                    '<SOAP-ENV:Body>%s</SOAP-ENV:Body></SOAP-ENV:Envelope>') % (
            NS_SOAP, NS_WSA, NS_WSD, NS_DN, NS_TDS, header, el("d", "ProbeMatches", match))
    else:
        # Default namespaces only; the child elements redeclare theirs.
        envelope = ('<Envelope xmlns="%s"><Header>%s</Header><Body>'
                    '<ProbeMatches xmlns="%s" xmlns:dn="%s" xmlns:tds="%s">%s</ProbeMatches>'
                    '</Body></Envelope>') % (NS_SOAP, header, NS_WSD, NS_DN, NS_TDS, match)
    return '<?xml version="1.0" encoding="UTF-8"?>' + envelope


class WsDiscovery:
    def __init__(self, sim):
        self.sim = sim
        self.received = []
        self.sent = 0
        self._answered = {}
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
        return {}

    def _on_datagram(self, sock):
        data, src, sport, ttl, dst = udp.receive(sock)
        text = data.decode("utf-8", "replace")
        self.received.append({"len": len(data), "ttl": ttl, "src": src, "sport": sport,
                              "dst": dst, "text": text, "t": time.monotonic()})
        info = probe_info(data)
        if info is None or not info[1]:
            return
        for cam in self.sim.registry.cameras:
            d = cam.section("discovery")
            if not d.get("answer", True) or getattr(cam, "silent", False):
                continue  # scripted silence, or restarting
            if d.get("probes", "all") == "first" and self._answered.get(cam.ip):
                continue
            self._answered[cam.ip] = True
            delay = d.get("delay_ms")
            delay = self._rng.uniform(0, 500) if delay is None else float(delay)
            self.sim.loop.call_later(delay / 1000.0, self._answer, cam, info[0], src, sport)

    def _answer(self, cam, relates_to, dst, dport):
        payload = probe_match(cam, relates_to).encode("utf-8")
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
