#!/usr/bin/env python3
"""The simulator answers as real cameras do: WS-Discovery by the standard,
the pre-authentication operations, the ONVIF faults, the stream address it
gives out, and a control client that leaves early.

Runs inside the network sandbox with the simulator (see CMakeLists.txt):
the tool's side is 192.0.2.1, the cameras live in the camera namespace."""

import base64
import hashlib
import os
import re
import socket
import sys
import time
import unittest
import uuid
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import guard  # noqa: E402
from control import ControlClient  # noqa: E402
import soap_security  # noqa: E402
from wsd_match import NS_DN, NS_SOAP, NS_TDS, NS_WSA, NS_WSD  # noqa: E402

TOOL = "192.0.2.1"
CAMS = ["192.0.2.10", "192.0.2.11", "192.0.2.12"]
NS_TT = "http://www.onvif.org/ver10/schema"
NS_TRT = "http://www.onvif.org/ver10/media/wsdl"
NS_TER = "http://www.onvif.org/ver10/error"


# --- WS-Discovery -------------------------------------------------------------

def probe_text(message_id, types="dn:NetworkVideoTransmitter", scopes=None, match_by=None,
               type_ns=NS_DN):
    scopes_el = ""
    if scopes is not None:
        by = ' MatchBy="%s"' % match_by if match_by else ""
        scopes_el = "<d:Scopes%s>%s</d:Scopes>" % (by, " ".join(scopes))
    return ('<?xml version="1.0" encoding="UTF-8"?><e:Envelope xmlns:e="%s" xmlns:w="%s" xmlns:d="%s" '
            'xmlns:dn="%s" xmlns:tds="%s"><e:Header><w:MessageID>%s</w:MessageID>'
            '<w:To>urn:schemas-xmlsoap-org:ws:2005:04:discovery</w:To>'
            '<w:Action>%s/Probe</w:Action></e:Header><e:Body><d:Probe><d:Types>%s</d:Types>%s'
            '</d:Probe></e:Body></e:Envelope>') % (NS_SOAP, NS_WSA, NS_WSD, type_ns, NS_TDS, message_id,
                                                  NS_WSD, types, scopes_el)


def resolve_text(message_id, address):
    return ('<?xml version="1.0" encoding="UTF-8"?><e:Envelope xmlns:e="%s" xmlns:w="%s" xmlns:d="%s">'
            '<e:Header><w:MessageID>%s</w:MessageID><w:To>urn:schemas-xmlsoap-org:ws:2005:04:discovery</w:To>'
            '<w:Action>%s/Resolve</w:Action></e:Header><e:Body><d:Resolve><w:EndpointReference>'
            '<w:Address>%s</w:Address></w:EndpointReference></d:Resolve></e:Body></e:Envelope>') % (
        NS_SOAP, NS_WSA, NS_WSD, message_id, NS_WSD, address)


def exchange(texts, to="239.255.255.250", wait_s=1.2):
    """Sends each text from one socket; returns [(sender, parsed answer)]."""
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((TOOL, 0))
    s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(TOOL))
    for text in texts:
        s.sendto(text.encode(), (to, 3702))
    answers = []
    deadline = time.monotonic() + wait_s  # the cameras answer within 500 ms
    while True:
        left = deadline - time.monotonic()
        if left <= 0:
            break
        s.settimeout(left)
        try:
            data, (src, _) = s.recvfrom(65536)
        except socket.timeout:
            break
        answers.append((src, ET.fromstring(data)))
    s.close()
    return answers


def senders(answers):
    return sorted(src for src, _ in answers)


def new_id():
    return "uuid:%s" % uuid.uuid4()


class DiscoveryTest(unittest.TestCase):
    def setUp(self):
        self.sim = ControlClient()
        self.addCleanup(self.sim.close)
        self.sim.call("cameras", cameras=[
            {"ip": CAMS[0], "mac": "0012a0000010"},
            {"ip": CAMS[1], "mac": "0012a0000011", "discovery": {"style": "default"}},
            {"ip": CAMS[2], "mac": "0012a0000012", "discovery": {"hardware": "IPC-9"}},
        ])

    def test_probes_are_answered_by_the_cameras_they_match(self):
        mac0 = "onvif://www.onvif.org/MAC/00:12:a0:00:00:10"
        cases = [
            ("video transmitters", probe_text(new_id()), CAMS),
            ("devices", probe_text(new_id(), "tds:Device"), CAMS),
            ("both types", probe_text(new_id(), "dn:NetworkVideoTransmitter tds:Device"), CAMS),
            ("no type, no scope", probe_text(new_id(), ""), CAMS),
            ("another namespace's transmitters",
             probe_text(new_id(), type_ns="http://www.example.com/other/wsdl"), []),
            ("a type no camera has", probe_text(new_id(), "tds:Printer"), []),
            ("a scope none holds", probe_text(new_id(), scopes=["onvif://www.onvif.org/location/moon"]), []),
            ("one camera's MAC", probe_text(new_id(), scopes=[mac0]), [CAMS[0]]),
            ("a scope prefix, by whole segments",
             probe_text(new_id(), scopes=["onvif://www.onvif.org/hardware"]), CAMS),
            ("half a segment is no prefix",
             probe_text(new_id(), scopes=["onvif://www.onvif.org/hard"]), []),
            ("scheme and host in any case", probe_text(new_id(), scopes=["ONVIF://WWW.ONVIF.ORG/hardware/IPC-9"]),
             [CAMS[2]]),
            ("two scopes, both needed", probe_text(new_id(), scopes=[mac0, "onvif://www.onvif.org/hardware/IPC-9"]),
             []),
            ("exact comparison", probe_text(new_id(), scopes=["onvif://www.onvif.org/hardware"],
                                            match_by=NS_WSD + "/strcmp0"), []),
            ("a rule no camera knows", probe_text(new_id(), scopes=[mac0], match_by="urn:example:fuzzy"), []),
        ]
        for what, text, expected in cases:
            with self.subTest(what):
                self.assertEqual(senders(exchange([text])), sorted(expected))

    def test_a_repeated_message_is_answered_once(self):
        text = probe_text(new_id())
        self.assertEqual(senders(exchange([text, text, text])), CAMS)

    def test_a_probe_to_one_camera_is_answered_by_it_alone(self):
        self.assertEqual(senders(exchange([probe_text(new_id())], to=CAMS[1])), [CAMS[1]])

    def test_resolve_is_answered_by_the_camera_named(self):
        mid = new_id()
        answers = exchange([resolve_text(mid, "urn:uuid:2419d68a-2dd2-21b2-a205-0012a0000012")])
        self.assertEqual(senders(answers), [CAMS[2]])
        root = answers[0][1]
        self.assertEqual(root.find("{%s}Header/{%s}RelatesTo" % (NS_SOAP, NS_WSA)).text, mid)
        self.assertEqual(root.find("{%s}Header/{%s}Action" % (NS_SOAP, NS_WSA)).text, NS_WSD + "/ResolveMatches")
        match = root.find("{%s}Body/{%s}ResolveMatches/{%s}ResolveMatch" % (NS_SOAP, NS_WSD, NS_WSD))
        self.assertIsNotNone(match)
        self.assertEqual(match.find("{%s}XAddrs" % NS_WSD).text, "http://%s/onvif/device_service" % CAMS[2])

    def test_matches_carry_addressing_headers_and_app_sequence_in_every_style(self):
        numbers = {}
        instances = {}
        for _ in range(2):
            mid = new_id()
            answers = exchange([probe_text(mid)])
            self.assertEqual(senders(answers), CAMS)
            for src, root in answers:
                header = root.find("{%s}Header" % NS_SOAP)
                self.assertIsNotNone(header, src)
                self.assertEqual(header.find("{%s}RelatesTo" % NS_WSA).text, mid, src)
                self.assertEqual(header.find("{%s}To" % NS_WSA).text, NS_WSA + "/role/anonymous", src)
                self.assertEqual(header.find("{%s}Action" % NS_WSA).text, NS_WSD + "/ProbeMatches", src)
                self.assertTrue(header.find("{%s}MessageID" % NS_WSA).text.startswith("uuid:"), src)
                seq = header.find("{%s}AppSequence" % NS_WSD)
                self.assertIsNotNone(seq, src)
                self.assertTrue(seq.get("InstanceId").isdigit(), src)
                self.assertEqual(instances.setdefault(src, seq.get("InstanceId")), seq.get("InstanceId"), src)
                number = int(seq.get("MessageNumber"))
                self.assertGreater(number, numbers.get(src, 0), src)
                numbers[src] = number
        # Each camera has an instance of its own: a client that tells them apart by it sees three.
        self.assertEqual(len(set(instances.values())), len(CAMS), instances)


# --- SOAP ------------------------------------------------------------------------

def soap_request(ip, path, ns, op, inner="", password=None):
    header = ""
    if password is not None:
        nonce = base64.b64encode(os.urandom(16)).decode()
        created = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime())
        header = ('<wsse:Security xmlns:wsse="%s" xmlns:wsu="%s"><wsse:UsernameToken><wsse:Username>admin'
                  '</wsse:Username><wsse:Password Type="%s">%s</wsse:Password><wsse:Nonce>%s</wsse:Nonce>'
                  '<wsu:Created>%s</wsu:Created></wsse:UsernameToken></wsse:Security>') % (
            soap_security.NS_WSSE, soap_security.NS_WSU, soap_security.DIGEST_TYPE,
            soap_security.digest(nonce, created, password), nonce, created)
    body = ('<?xml version="1.0"?><s:Envelope xmlns:s="%s" xmlns:tt="%s"><s:Header>%s</s:Header><s:Body>'
            '<m:%s xmlns:m="%s">%s</m:%s></s:Body></s:Envelope>') % (NS_SOAP, NS_TT, header, op, ns, inner, op)
    data = body.encode()
    with socket.create_connection((ip, 80), timeout=5) as c:
        c.sendall(("POST %s HTTP/1.1\r\nHost: %s\r\nContent-Type: application/soap+xml\r\n"
                   "Content-Length: %d\r\n\r\n" % (path, ip, len(data))).encode() + data)
        answer = b""
        while True:
            piece = c.recv(65536)
            if not piece:
                break
            answer += piece
    head, _, body = answer.partition(b"\r\n\r\n")
    return int(head.split(b" ")[1]), ET.fromstring(body)


def subcodes(root):
    out = []
    node = root.find("{%s}Body/{%s}Fault/{%s}Code" % (NS_SOAP, NS_SOAP, NS_SOAP))
    while node is not None:
        node = node.find("{%s}Subcode" % NS_SOAP)
        if node is not None:
            out.append(node.find("{%s}Value" % NS_SOAP).text)
    return out


class SoapTest(unittest.TestCase):
    def setUp(self):
        self.sim = ControlClient()
        self.addCleanup(self.sim.close)
        self.sim.call("cameras", cameras=[{"ip": CAMS[0]}, {"ip": CAMS[1], "soap": {"strict_auth": True}}])

    def test_pre_authentication_operations_need_no_token_unless_the_camera_is_strict(self):
        device = "/onvif/device_service"
        for op, inner in (("GetCapabilities", "<m:Category>All</m:Category>"), ("GetSystemDateAndTime", ""),
                          ("GetServices", "<m:IncludeCapability>false</m:IncludeCapability>")):
            for password in (None, "wrong"):
                with self.subTest(op=op, password=password):
                    status, root = soap_request(CAMS[0], device, NS_TDS, op, inner, password)
                    self.assertEqual(status, 200)
                    self.assertIsNotNone(root.find("{%s}Body/{%s}%sResponse" % (NS_SOAP, NS_TDS, op)))
                    status, root = soap_request(CAMS[1], device, NS_TDS, op, inner, password)
                    self.assertEqual(status, 400)
                    self.assertEqual(subcodes(root), ["ter:NotAuthorized"])
        # Everything else wants the account, on both.
        for ip in CAMS[:2]:
            status, root = soap_request(ip, device, NS_TDS, "GetScopes", "", "wrong")
            self.assertEqual(status, 400)
            self.assertEqual(subcodes(root), ["ter:NotAuthorized"])

    def test_mandatory_core_operations_are_answered(self):
        device = "/onvif/device_service"
        status, root = soap_request(CAMS[0], device, NS_TDS, "GetScopes", "", "admin")
        self.assertEqual(status, 200)
        items = [e.text for e in root.iter("{%s}ScopeItem" % NS_TT)]
        self.assertIn("onvif://www.onvif.org/Profile/Streaming", items)
        status, root = soap_request(CAMS[0], device, NS_TDS, "GetServices",
                                    "<m:IncludeCapability>false</m:IncludeCapability>", "admin")
        self.assertEqual(status, 200)
        services = {e.findtext("{%s}Namespace" % NS_TDS): e.findtext("{%s}XAddr" % NS_TDS)
                    for e in root.iter("{%s}Service" % NS_TDS)}
        self.assertEqual(services[NS_TDS], "http://%s/onvif/device_service" % CAMS[0])
        self.assertEqual(services[NS_TRT], "http://%s/onvif/media_service" % CAMS[0])
        status, root = soap_request(CAMS[0], device, NS_TDS, "GetSystemDateAndTime", "", "admin")
        self.assertEqual(status, 200)
        year = root.find(".//{%s}UTCDateTime/{%s}Date/{%s}Year" % (NS_TT, NS_TT, NS_TT))
        self.assertEqual(int(year.text), time.gmtime().tm_year)

    def test_an_unknown_profile_gets_the_onvif_fault(self):
        inner = ("<m:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream><tt:Transport><tt:Protocol>RTSP</tt:Protocol>"
                 "</tt:Transport></m:StreamSetup><m:ProfileToken>%s</m:ProfileToken>")
        status, root = soap_request(CAMS[0], "/onvif/media_service", NS_TRT, "GetStreamUri", inner % "Nope", "admin")
        self.assertEqual(status, 400)
        self.assertEqual(subcodes(root), ["ter:InvalidArgVal", "ter:NoProfile"])
        status, root = soap_request(CAMS[0], "/onvif/media_service", NS_TRT, "GetStreamUri", inner % "Profile_1",
                                    "admin")
        self.assertEqual(status, 200)
        self.assertEqual(root.find(".//{%s}Uri" % NS_TT).text, "rtsp://%s:554/Profile_1" % CAMS[0])


class NameTest(unittest.TestCase):
    def test_the_soap_name_is_the_text_and_the_scope_holds_it_encoded(self):
        cases = [  # (name the script gives, SOAP name, name scope's value)
            ("Front Door", "Front Door", "Front%20Door"),
            ("Loading%20Bay", "Loading Bay", "Loading%20Bay"),
            ("Caf\u00e9 <b>&amp;", "Caf\u00e9 <b>&amp;", "Caf%C3%A9%20%3Cb%3E%26amp%3B"),
            ("100%", "100%", "100%25"),
        ]
        ips = CAMS + ["192.0.2.14"]
        sim = ControlClient()
        self.addCleanup(sim.close)
        sim.call("cameras", cameras=[{"ip": ip, "name": given} for ip, (given, _, _) in zip(ips, cases)])
        probed = {src: root for src, root in exchange([probe_text(new_id())], wait_s=3)}
        base = "onvif://www.onvif.org/name/"
        for ip, (given, text, scope) in zip(ips, cases):
            with self.subTest(given):
                status, root = soap_request(ip, "/onvif/device_service", NS_TDS, "GetHostname", "", "admin")
                self.assertEqual(status, 200)
                self.assertEqual(root.find(".//{%s}Name" % NS_TT).text, text)
                status, root = soap_request(ip, "/onvif/device_service", NS_TDS, "GetScopes", "", "admin")
                self.assertEqual(status, 200)
                items = [e.text for e in root.iter("{%s}ScopeItem" % NS_TT)]
                self.assertIn(base + scope, items)
                self.assertIn(ip, probed)
                announced = probed[ip].find(".//{%s}Scopes" % NS_WSD).text.split()
                self.assertEqual([a for a in announced if a.startswith(base)], [base + scope])


# --- Address assignment over 226.0.0.1 -------------------------------------------

def assignment_text(mac, dhcp, address, mask, gateway):
    return ("SET_%s_020000000001_<assignAddressParameters><hardwareAddress>%s</hardwareAddress><address>%s"
            "</address><userName>admin</userName><password>admin</password><networkParameters><addressType>"
            "TCP/IP</addressType><dhcpEnabled>%s</dhcpEnabled><ipAddress>%s</ipAddress><subnetMask>%s"
            "</subnetMask><gateway>%s</gateway><macAddress>%s</macAddress></networkParameters>"
            "</assignAddressParameters>") % (mac, mac, address, "true" if dhcp else "false", address, mask, gateway,
                                             mac)


def assign(text, wait_s=60):
    """Sends one assignment to the group; returns the camera's reply text."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind((TOOL, 0))
        s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(TOOL))
        s.sendto(text.encode(), ("226.0.0.1", 4096))
        s.settimeout(wait_s)
        return s.recvfrom(6000)[0].decode()


class ReaddressTest(unittest.TestCase):
    MOVED_MAC = "0012a0000011"
    TOLD = {"ntp": ["192.0.2.123"], "dns": ["192.0.2.54"], "gateway": "192.0.2.254", "prefix_length": 16,
            "dhcp": False}

    def setUp(self):
        self.sim = ControlClient()
        self.addCleanup(self.sim.close)

    def tell(self, ip):
        """Writes a name and network settings other than the script's, as the program does."""
        def call(op, inner):
            status, _ = soap_request(ip, "/onvif/device_service", NS_TDS, op, inner, "admin")
            self.assertEqual(status, 200, (ip, op))
        call("SetHostname", "<m:Name>told-%s</m:Name>" % ip)
        call("SetNTP", "<m:FromDHCP>false</m:FromDHCP><m:NTPManual><tt:Type>IPv4</tt:Type>"
                       "<tt:IPv4Address>192.0.2.123</tt:IPv4Address></m:NTPManual>")
        call("SetDNS", "<m:FromDHCP>false</m:FromDHCP><m:DNSManual><tt:Type>IPv4</tt:Type>"
                       "<tt:IPv4Address>192.0.2.54</tt:IPv4Address></m:DNSManual>")
        call("SetNetworkDefaultGateway", "<m:IPv4Address>192.0.2.254</m:IPv4Address>")
        call("SetNetworkInterfaces", "<m:InterfaceToken>eth0</m:InterfaceToken><m:NetworkInterface>"
                                     "<tt:Enabled>true</tt:Enabled><tt:IPv4><tt:Enabled>true</tt:Enabled><tt:Manual>"
                                     "<tt:Address>%s</tt:Address><tt:PrefixLength>16</tt:PrefixLength></tt:Manual>"
                                     "<tt:DHCP>false</tt:DHCP></tt:IPv4></m:NetworkInterface>" % ip)

    def state(self, ip):
        return self.sim.call("soap_state", ip=ip)["state"]

    def assertKeeps(self, state, told_ip, expected):
        self.assertEqual(state.get("hostname"), "told-%s" % told_ip)
        for key, value in expected.items():
            self.assertEqual(state.get(key), value, key)

    def test_a_readdress_changes_the_moved_cameras_network_and_nothing_else(self):
        moved_ip = CAMS[1]
        cases = [  # (what, DHCP, address, mask, gateway, where it answers, its network afterwards)
            ("a fixed address", False, "192.0.2.60", "255.255.255.128", "192.0.2.126", "192.0.2.60",
             {"dhcp": False, "prefix_length": 25, "gateway": "192.0.2.126"}),
            ("DHCP", True, "", "", "", "192.0.2.61", {"dhcp": True, "prefix_length": 16, "gateway": "192.0.2.254"}),
            ("the same address, another mask", False, moved_ip, "255.255.255.192", "192.0.2.1", moved_ip,
             {"prefix_length": 26, "gateway": "192.0.2.1"}),
            ("a mask that is no mask, no gateway", False, "192.0.2.62", "255.0.255.0", "", "192.0.2.62",
             {"prefix_length": 16, "gateway": "192.0.2.254"}),
        ]
        for what, dhcp, address, mask, gateway, new_ip, network in cases:
            with self.subTest(what):
                self.sim.call("cameras", cameras=[
                    {"ip": CAMS[0], "mac": "0012a0000010"},
                    {"ip": moved_ip, "mac": self.MOVED_MAC, "assign": {"dhcp_ip": "192.0.2.61"}},
                    {"ip": CAMS[2], "mac": "0012a0000012"},
                ])
                for ip in CAMS:
                    self.tell(ip)
                self.assertEqual(assign(assignment_text(self.MOVED_MAC, dhcp, address, mask, gateway)),
                                 "SUCCESS_" + self.MOVED_MAC)

                for ip in (CAMS[0], CAMS[2]):
                    self.assertKeeps(self.state(ip), ip, self.TOLD)
                self.assertKeeps(self.state(new_ip), moved_ip, dict(self.TOLD, **network))
                if new_ip != moved_ip:
                    self.assertEqual(self.state(moved_ip), {})
                # Its SOAP service went with it, state and all.
                status, root = soap_request(new_ip, "/onvif/device_service", NS_TDS, "GetHostname", "", "admin")
                self.assertEqual(status, 200)
                self.assertEqual(root.find(".//{%s}Name" % NS_TT).text, "told-%s" % moved_ip)


# --- RTSP ------------------------------------------------------------------------

class RtspTest(unittest.TestCase):
    def setUp(self):
        self.sim = ControlClient()
        self.addCleanup(self.sim.close)
        self.sim.call("cameras", cameras=[{"ip": CAMS[0]}, {"ip": CAMS[1], "rtsp": {"serve": False}}])

    @staticmethod
    def request(conn, method, uri, cseq, extra=""):
        conn.sendall(("%s %s RTSP/1.0\r\nCSeq: %d\r\n%s\r\n" % (method, uri, cseq, extra)).encode())
        data = b""
        while b"\r\n\r\n" not in data:
            data += conn.recv(4096)
        head, _, body = data.partition(b"\r\n\r\n")
        head = head.decode()
        length = int(re.search(r"Content-Length: (\d+)", head).group(1))
        while len(body) < length:
            body += conn.recv(4096)
        return int(head.split(" ")[1]), head, body.decode()

    @staticmethod
    def digest(method, uri, nonce, password="admin"):
        def md5(t):
            return hashlib.md5(t.encode()).hexdigest()
        response = md5("%s:%s:%s" % (md5("admin:camera:%s" % password), nonce, md5("%s:%s" % (method, uri))))
        return ('Authorization: Digest username="admin", realm="camera", nonce="%s", uri="%s", response="%s"\r\n'
                % (nonce, uri, response))

    def test_the_stream_address_given_out_is_served(self):
        uri = "rtsp://%s:554/Profile_1" % CAMS[0]
        with socket.create_connection((CAMS[0], 554), timeout=5) as c:
            status, _, _ = self.request(c, "OPTIONS", uri, 1)
            self.assertEqual(status, 200)
            status, head, _ = self.request(c, "DESCRIBE", uri, 2)
            self.assertEqual(status, 401)
            nonce = re.search(r'nonce="([^"]+)"', head).group(1)
            status, _, _ = self.request(c, "DESCRIBE", uri, 3, self.digest("DESCRIBE", uri, nonce, "wrong"))
            self.assertEqual(status, 401)
            status, head, sdp = self.request(c, "DESCRIBE", uri, 4, self.digest("DESCRIBE", uri, nonce))
            self.assertEqual(status, 200)
            self.assertIn("m=video", sdp)
            self.assertIn("H264/90000", sdp)
            track = uri + "/trackID=1"
            status, head, _ = self.request(c, "SETUP", track, 5, "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n" +
                                           self.digest("SETUP", track, nonce))
            self.assertEqual(status, 200)
            session = re.search(r"Session: (\w+)", head).group(1)
            status, _, _ = self.request(c, "PLAY", uri, 6, "Session: %s\r\n" % session + self.digest("PLAY", uri, nonce))
            self.assertEqual(status, 200)
            other = "rtsp://%s:554/Profile_9" % CAMS[0]
            status, _, _ = self.request(c, "DESCRIBE", other, 7, self.digest("DESCRIBE", other, nonce))
            self.assertEqual(status, 404)
        methods = [r["method"] for r in self.sim.call("rtsp_log", ip=CAMS[0])["requests"]]
        self.assertEqual(methods, ["OPTIONS", "DESCRIBE", "DESCRIBE", "DESCRIBE", "SETUP", "PLAY", "DESCRIBE"])
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection((CAMS[1], 554), timeout=5)


# --- Firmware upload -------------------------------------------------------------

def upload(ip, image):
    """Posts an image to the camera's upload address; returns (status line, seconds to the answer)."""
    s = socket.create_connection((ip, 80), timeout=30)
    s.sendall(("POST /upload_firmware HTTP/1.1\r\nHost: %s\r\nContent-Length: %d\r\n\r\n" % (
        ip, len(image))).encode() + image)
    sent = time.monotonic()
    answer = b""
    while b"\r\n" not in answer:
        data = s.recv(4096)
        if not data:
            break
        answer += data
    s.close()
    return answer.split(b"\r\n", 1)[0].decode(), time.monotonic() - sent


class UploadTest(unittest.TestCase):
    def test_an_upload_whose_answer_is_held_is_answered_after_the_hold(self):
        sim = ControlClient()
        self.addCleanup(sim.close)
        sim.call("cameras", cameras=[{"ip": CAMS[0]}, {"ip": CAMS[1], "soap": {"scripts": {
            "upload": {"delay_ms": 800}}}}])
        image = b"\x5a" * 4096
        for ip, held in ((CAMS[0], False), (CAMS[1], True)):
            status, seconds = upload(ip, image)
            self.assertEqual(status, "HTTP/1.1 200 OK", ip)
            state = sim.call("soap_state", ip=ip)["state"]
            self.assertEqual(state["upload"]["length"], len(image), ip)
            if held:
                self.assertGreaterEqual(seconds, 0.8, "the held answer came early")

    def test_an_upload_that_stalls_is_not_read_past_its_head(self):
        sim = ControlClient()
        self.addCleanup(sim.close)
        sim.call("cameras", cameras=[{"ip": CAMS[0], "soap": {"scripts": {"upload": {"stall": True}}}}])
        length = 64 << 20
        s = socket.create_connection((CAMS[0], 80), timeout=30)
        self.addCleanup(s.close)
        s.sendall(("POST /upload_firmware HTTP/1.1\r\nHost: %s\r\nContent-Length: %d\r\n\r\n" % (
            CAMS[0], length)).encode())
        deadline = time.monotonic() + 30
        while not [r for r in sim.call("soap_log", ip=CAMS[0])["requests"] if r["op"] == "upload_stalled"]:
            self.assertLess(time.monotonic(), deadline, "the stall was not logged")
            time.sleep(0.05)
        # The kernel's buffers fill, then nothing more goes: the camera reads no more.
        s.setblocking(False)
        chunk = b"\x5a" * 65536
        pushed = 0
        while pushed < length:
            try:
                pushed += s.send(chunk)
            except BlockingIOError:
                break
        self.assertLess(pushed, length)
        self.assertNotIn("upload", sim.call("soap_state", ip=CAMS[0])["state"])

    def test_an_upload_that_stalls_after_some_bytes_is_read_to_them_and_no_further(self):
        sim = ControlClient()
        self.addCleanup(sim.close)
        taken = 3 << 20
        sim.call("cameras", cameras=[{"ip": CAMS[0], "soap": {"scripts": {
            "upload": {"stall": True, "after_bytes": taken}}}}])
        length = 64 << 20
        s = socket.create_connection((CAMS[0], 80), timeout=0.2)
        self.addCleanup(s.close)
        s.sendall(("POST /upload_firmware HTTP/1.1\r\nHost: %s\r\nContent-Length: %d\r\n\r\n" % (
            CAMS[0], length)).encode())
        chunk = b"\x5a" * 65536
        deadline = time.monotonic() + 30
        stalled = []
        while not stalled:
            self.assertLess(time.monotonic(), deadline, "the stall was not logged")
            try:
                s.send(chunk)
                continue
            except socket.timeout:
                pass  # the buffers are full: the camera reads no more
            stalled = [r for r in sim.call("soap_log", ip=CAMS[0])["requests"] if r["op"] == "upload_stalled"]
        self.assertEqual(stalled[0]["read"], taken)
        self.assertNotIn("upload", sim.call("soap_state", ip=CAMS[0])["state"])


# --- Control channel -------------------------------------------------------------

class ControlTest(unittest.TestCase):
    def test_a_client_that_leaves_before_its_answers_does_not_stop_the_simulator(self):
        for _ in range(3):
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            s.connect(os.environ["CAMVANE_SIM_CONTROL"])
            s.sendall(b'{"cmd": "ping"}\n' * 2000)
            s.close()
        deadline = time.monotonic() + 10
        while True:
            try:
                sim = ControlClient()
                sim.call("ping")
                sim.close()
                break
            except (OSError, ValueError):
                if time.monotonic() > deadline:
                    self.fail("the simulator stopped answering its control channel")
                time.sleep(0.1)


if __name__ == "__main__":
    guard.refuse_unless_private(os.environ.get("CAMVANE_HOST_NETNS", "unknown"))
    unittest.main(verbosity=2)
