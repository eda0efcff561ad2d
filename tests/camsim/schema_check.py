#!/usr/bin/env python3
"""Checks every SOAP answer the simulator can give against the ONVIF schemas.

    schema_check.py --reference DIR

DIR holds the official onvif.xsd, common.xsd, devicemgmt.wsdl and media.wsdl;
they are never copied into the source tree, only into a scratch folder for
the run (the schemas inside the two WSDLs taken out of them). The few outside
namespaces the ONVIF schema imports (SOAP envelope, WS-Notification, XOP,
xmlmime) are served by small local stand-ins through an XML catalog, so that
nothing is fetched. The extension service has no official schema and is not
checked here.

Every request goes through the simulator's own request handling, without a
network: each device and media operation, the refusals (no token, a wrong
password, unknown operations, bad XML, an unknown profile) and a strict
camera. Exit status 0: all valid; 1: some answer is not; 77: the reference
files are missing (the test is then skipped)."""

import argparse
import base64
import hashlib
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import camera_state  # noqa: E402
import soap  # noqa: E402
import soap_answers as A  # noqa: E402
import soap_security  # noqa: E402
from cameras import Camera  # noqa: E402

SKIP = 77
NEEDED = ("onvif.xsd", "common.xsd", "devicemgmt.wsdl", "media.wsdl")
NS_XS = "http://www.w3.org/2001/XMLSchema"
NS_ENV = "http://www.w3.org/2003/05/soap-envelope"

# Stand-ins for the outside namespaces: only what the ONVIF schema refers to.
# The envelope one is strict about Envelope, Body and Fault, since those are
# what the simulator writes; the Body's child is checked against its schema.
STUBS = {
    "soap-envelope.xsd": (NS_ENV, """
  <xs:element name="Envelope" type="env:Envelope"/>
  <xs:complexType name="Envelope"><xs:sequence>
    <xs:element name="Header" minOccurs="0"><xs:complexType><xs:sequence>
      <xs:any namespace="##any" processContents="lax" minOccurs="0" maxOccurs="unbounded"/>
    </xs:sequence></xs:complexType></xs:element>
    <xs:element name="Body"><xs:complexType><xs:sequence>
      <xs:any namespace="##any" processContents="strict" minOccurs="0" maxOccurs="unbounded"/>
    </xs:sequence></xs:complexType></xs:element>
  </xs:sequence></xs:complexType>
  <xs:element name="Fault" type="env:Fault"/>
  <xs:complexType name="Fault"><xs:sequence>
    <xs:element name="Code" type="env:Code"/>
    <xs:element name="Reason"><xs:complexType><xs:sequence>
      <xs:element name="Text" maxOccurs="unbounded"><xs:complexType><xs:simpleContent>
        <xs:extension base="xs:string"><xs:anyAttribute namespace="##other" processContents="skip"/></xs:extension>
      </xs:simpleContent></xs:complexType></xs:element>
    </xs:sequence></xs:complexType></xs:element>
    <xs:element name="Node" type="xs:anyURI" minOccurs="0"/>
    <xs:element name="Role" type="xs:anyURI" minOccurs="0"/>
    <xs:element name="Detail" minOccurs="0"><xs:complexType><xs:sequence>
      <xs:any namespace="##any" processContents="lax" minOccurs="0" maxOccurs="unbounded"/>
    </xs:sequence></xs:complexType></xs:element>
  </xs:sequence></xs:complexType>
  <xs:complexType name="Code"><xs:sequence>
    <xs:element name="Value"><xs:simpleType><xs:restriction base="xs:QName">
      <xs:enumeration value="env:DataEncodingUnknown"/><xs:enumeration value="env:MustUnderstand"/>
      <xs:enumeration value="env:Receiver"/><xs:enumeration value="env:Sender"/>
      <xs:enumeration value="env:VersionMismatch"/>
    </xs:restriction></xs:simpleType></xs:element>
    <xs:element name="Subcode" type="env:Subcode" minOccurs="0"/>
  </xs:sequence></xs:complexType>
  <xs:complexType name="Subcode"><xs:sequence>
    <xs:element name="Value" type="xs:QName"/>
    <xs:element name="Subcode" type="env:Subcode" minOccurs="0"/>
  </xs:sequence></xs:complexType>"""),
    "wsn-b2.xsd": ("http://docs.oasis-open.org/wsn/b-2", """
  <xs:complexType name="FilterType"><xs:sequence>
    <xs:any namespace="##any" processContents="lax" minOccurs="0" maxOccurs="unbounded"/>
  </xs:sequence></xs:complexType>
  <xs:complexType name="NotificationMessageHolderType"><xs:sequence>
    <xs:any namespace="##any" processContents="lax" minOccurs="0" maxOccurs="unbounded"/>
  </xs:sequence></xs:complexType>"""),
    "xop.xsd": ("http://www.w3.org/2004/08/xop/include", """
  <xs:element name="Include"><xs:complexType>
    <xs:attribute name="href" type="xs:anyURI" use="required"/>
  </xs:complexType></xs:element>"""),
    "xmlmime.xsd": ("http://www.w3.org/2005/05/xmlmime", """
  <xs:attribute name="contentType" type="xs:string"/>"""),
}
# Where the ONVIF schema says it would fetch each stand-in from.
STUB_LOCATIONS = {
    "https://www.w3.org/2003/05/soap-envelope": "soap-envelope.xsd",
    "http://docs.oasis-open.org/wsn/b-2.xsd": "wsn-b2.xsd",
    "https://www.w3.org/2004/08/xop/include": "xop.xsd",
    "https://www.w3.org/2005/05/xmlmime": "xmlmime.xsd",
}


def write_schemas(reference, work):
    """The schema files in `work`; returns the path of the one that imports all."""
    for name, (ns, content) in STUBS.items():
        with open(os.path.join(work, name), "w") as f:
            f.write('<xs:schema xmlns:xs="%s" xmlns:env="%s" targetNamespace="%s" '
                    'elementFormDefault="qualified">%s\n</xs:schema>\n' % (NS_XS, NS_ENV, ns, content))
    # A scratch copy of the ONVIF schema, so that its few ambiguous types can
    # be eased (see compile_schemas); the reference itself stays untouched.
    for name in ("onvif.xsd", "common.xsd"):
        with open(os.path.join(reference, name), "rb") as src, open(os.path.join(work, name), "wb") as dst:
            dst.write(src.read())
    onvif = os.path.join(work, "onvif.xsd")
    with open(os.path.join(work, "catalog.xml"), "w") as f:
        f.write('<?xml version="1.0"?>\n<catalog xmlns="urn:oasis:names:tc:entity:xmlns:xml:catalog">\n')
        for url, name in STUB_LOCATIONS.items():
            f.write('  <system systemId="%s" uri="file://%s"/>\n' % (url, os.path.join(work, name)))
        f.write('</catalog>\n')
    imports = [(NS_ENV, os.path.join(work, "soap-envelope.xsd")), (A.NS_TT, onvif)]
    for wsdl, ns in (("devicemgmt.wsdl", A.NS_TDS), ("media.wsdl", A.NS_TRT)):
        with open(os.path.join(reference, wsdl), encoding="utf-8") as f:
            text = f.read()
        m = re.search(r"<xs:schema\b.*?</xs:schema>", text, re.S)
        root_decls = re.search(r"<wsdl:definitions\b([^>]*)>", text).group(1)
        schema = m.group(0)
        # The inner schema leans on prefixes the WSDL root declares.
        for prefix, uri in re.findall(r'xmlns:(\w+)="([^"]*)"', root_decls):
            if ("xmlns:%s=" % prefix) not in schema.split(">", 1)[0]:
                schema = schema.replace("<xs:schema", '<xs:schema xmlns:%s="%s"' % (prefix, uri), 1)
        schema = re.sub(r'schemaLocation="[^"]*onvif\.xsd"', 'schemaLocation="file://%s"' % onvif, schema)
        path = os.path.join(work, wsdl.replace(".wsdl", ".xsd"))
        with open(path, "w", encoding="utf-8") as f:
            f.write('<?xml version="1.0" encoding="utf-8"?>\n' + schema + "\n")
        imports.append((ns, path))
    top = os.path.join(work, "all.xsd")
    with open(top, "w") as f:
        f.write('<xs:schema xmlns:xs="%s" targetNamespace="urn:schema-check">\n' % NS_XS)
        for ns, path in imports:
            f.write('  <xs:import namespace="%s" schemaLocation="file://%s"/>\n' % (ns, path))
        f.write('</xs:schema>\n')
    return top


# --- Requests, through the simulator's own handling ---------------------------

class _Loop:
    def add_reader(self, *a):
        pass

    def remove_reader(self, *a):
        pass

    def call_later(self, *a):
        pass  # restarts and moves are not what is checked here


class _Sim:
    def __init__(self):
        self.loop = _Loop()
        self.registry = type("Registry", (), {"cameras": []})()

    def warn(self, text):
        print("schema_check: " + text, file=sys.stderr)


class _Conn:
    def __init__(self, cam):
        self.cam = cam
        self.closed = False
        self.data = b""

    def send(self, data, close=True):
        self.data += data


def security_header(user, password):
    nonce = base64.b64encode(hashlib.sha1(b"schema-check").digest()).decode()
    created = "2026-01-01T00:00:00Z"
    return ('<wsse:Security xmlns:wsse="%s" xmlns:wsu="%s"><wsse:UsernameToken>'
            '<wsse:Username>%s</wsse:Username><wsse:Password Type="%s">%s</wsse:Password>'
            '<wsse:Nonce>%s</wsse:Nonce><wsu:Created>%s</wsu:Created></wsse:UsernameToken></wsse:Security>') % (
        soap_security.NS_WSSE, soap_security.NS_WSU, user, soap_security.DIGEST_TYPE,
        soap_security.digest(nonce, created, password), nonce, created)


def request(ns, op, inner="", header=""):
    return ('<?xml version="1.0"?><s:Envelope xmlns:s="%s" xmlns:tt="%s"><s:Header>%s</s:Header>'
            '<s:Body><m:%s xmlns:m="%s">%s</m:%s></s:Body></s:Envelope>') % (
        NS_ENV, A.NS_TT, header, op, ns, inner, op)


# Request content for operations that need some; the others go empty.
DEVICE_REQUESTS = {
    "GetServices": ["<m:IncludeCapability>false</m:IncludeCapability>",
                    "<m:IncludeCapability>true</m:IncludeCapability>"],
    "GetCapabilities": ["<m:Category>All</m:Category>"],
    "SetHostname": ["<m:Name>renamed</m:Name>"],
    "SetNetworkInterfaces": ["<m:InterfaceToken>eth0</m:InterfaceToken><m:NetworkInterface><tt:Enabled>true"
                             "</tt:Enabled><tt:IPv4><tt:Enabled>true</tt:Enabled><tt:DHCP>true</tt:DHCP>"
                             "</tt:IPv4></m:NetworkInterface>",
                             # another interface of a camera that has several (else the camera's own)
                             "<m:InterfaceToken>wlan0</m:InterfaceToken><m:NetworkInterface><tt:Enabled>true"
                             "</tt:Enabled><tt:IPv4><tt:Enabled>true</tt:Enabled><tt:Manual><tt:Address>"
                             "192.168.1.70</tt:Address><tt:PrefixLength>24</tt:PrefixLength></tt:Manual>"
                             "<tt:DHCP>false</tt:DHCP></tt:IPv4></m:NetworkInterface>",
                             # a token no interface has: ONVIF's fault when the camera lists its interfaces
                             "<m:InterfaceToken>eth9</m:InterfaceToken><m:NetworkInterface><tt:Enabled>true"
                             "</tt:Enabled></m:NetworkInterface>"],
    "SetNetworkDefaultGateway": ["<m:IPv4Address>192.0.2.1</m:IPv4Address>"],
    "SetDNS": ["<m:FromDHCP>false</m:FromDHCP><m:DNSManual><tt:Type>IPv4</tt:Type>"
               "<tt:IPv4Address>192.0.2.53</tt:IPv4Address></m:DNSManual>"],
    "SetNTP": ["<m:FromDHCP>false</m:FromDHCP>"],
    "SetSystemDateAndTime": ["<m:DateTimeType>NTP</m:DateTimeType><m:DaylightSavings>false</m:DaylightSavings>"
                             "<m:TimeZone><tt:TZ>CET-1</tt:TZ></m:TimeZone>"],
}
MEDIA_REQUESTS = {
    "GetStreamUri": ["<m:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream><tt:Transport><tt:Protocol>RTSP"
                     "</tt:Protocol></tt:Transport></m:StreamSetup><m:ProfileToken>Profile_1</m:ProfileToken>",
                     # a profile the camera does not have: ONVIF's fault
                     "<m:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream><tt:Transport><tt:Protocol>RTSP"
                     "</tt:Protocol></tt:Transport></m:StreamSetup><m:ProfileToken>None</m:ProfileToken>"],
}
# Camera states that change the shape of some answers.
VARIANTS = [
    {},
    {"dhcp": True, "dns_from_dhcp": True, "dns_dhcp": ["192.0.2.54"], "mtu": None,
     "ntp": ["192.0.2.123"], "date_time_type": "NTP", "time_zone": "CET-1CEST", "profiles": ["Main"]},
    {"strict_auth": True},
    # Several interfaces, each IPv4 entry kind once.
    {"interfaces": [{"token": "wlan0", "enabled": False, "address": "192.168.1.64"}, "own",
                    {"token": "eth1", "address": "169.254.7.9", "prefix_length": 16, "entry": "LinkLocal"},
                    {"token": "eth2", "address": "198.51.100.7", "dhcp": True, "entry": "FromDHCP"}]},
]


def cases():
    """(what, service path, body text, soap section) of every request checked."""
    out = []
    for v, section in enumerate(VARIANTS):
        good = security_header("admin", "admin")
        for path, ns, ops, table in (("/onvif/device_service", A.NS_TDS, A.DEVICE_OPERATIONS, DEVICE_REQUESTS),
                                     ("/onvif/media_service", A.NS_TRT, A.MEDIA_OPERATIONS, MEDIA_REQUESTS)):
            for op in ops:
                for n, inner in enumerate(table.get(op, [""])):
                    out.append(("%s #%d (state %d)" % (op, n, v), path, request(ns, op, inner, good), section))
        for op in A.DEVICE_OPERATIONS[:4] + ["GetSystemDateAndTime", "GetServices"]:
            inner = DEVICE_REQUESTS.get(op, [""])[0]
            out.append(("%s without a token (state %d)" % (op, v), "/onvif/device_service",
                        request(A.NS_TDS, op, inner), section))
            out.append(("%s with a wrong password (state %d)" % (op, v), "/onvif/device_service",
                        request(A.NS_TDS, op, inner, security_header("admin", "wrong")), section))
    good = security_header("admin", "admin")
    out += [
        ("unknown device operation", "/onvif/device_service", request(A.NS_TDS, "GetZoom", "", good), {}),
        ("media operation at the device service", "/onvif/device_service",
         request(A.NS_TRT, "GetProfiles", "", good), {}),
        ("bad XML", "/onvif/device_service", "<s:Envelope", {}),
        ("two body children", "/onvif/device_service",
         request(A.NS_TDS, "GetHostname", "", good).replace("<s:Body>", "<s:Body><x/>"), {}),
    ]
    return out


def answer(path, body, section):
    sim = _Sim()
    cam = Camera({"ip": "192.0.2.10", "name": "Front Door", "soap": section})
    sim.registry.cameras = [cam]
    service = soap.SoapService(sim)
    service.states[cam.ip] = camera_state.init(A.default_state(cam), cam)
    conn = _Conn(cam)
    service.handle(conn, "POST", path, {"content-type": "application/soap+xml"}, body.encode())
    head, _, data = conn.data.partition(b"\r\n\r\n")
    return head.decode("latin-1").split("\r\n", 1)[0], data


def ease_ambiguous_type(onvif, type_name):
    """libxml2 refuses a content model where an optional ONVIF element is
    followed by a wildcard for the same namespace (the schema's extension
    points); the wildcard is narrowed to other namespaces, which changes
    nothing for the answers checked here."""
    with open(onvif, encoding="utf-8") as f:
        text = f.read()
    start = text.index('<xs:complexType name="%s">' % type_name)
    end = text.index("</xs:complexType>", start)
    part = text[start:end].replace('namespace="##targetNamespace"', 'namespace="##other"')
    with open(onvif, "w", encoding="utf-8") as f:
        f.write(text[:start] + part + text[end:])


def compile_schemas(xmllint, top, work, env):
    """Compiles the schemas once, easing ambiguous types until they compile;
    returns the error text, empty on success, and the types eased."""
    probe = os.path.join(work, "empty.xml")
    with open(probe, "w") as f:
        f.write("<empty/>")
    eased = []
    for _ in range(100):
        r = subprocess.run([xmllint, "--nonet", "--noout", "--schema", top, probe],
                           env=env, capture_output=True, text=True)
        if "failed to compile" not in r.stderr:
            return "", eased
        m = re.search(r"complex type '(\w+)': The content model is not determinist", r.stderr)
        if not m or m.group(1) in eased:
            return r.stderr, eased
        ease_ambiguous_type(os.path.join(work, "onvif.xsd"), m.group(1))
        eased.append(m.group(1))
    return "too many ambiguous types", eased


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--reference", required=True)
    p.add_argument("--xmllint", default="xmllint")
    args = p.parse_args()
    missing = [n for n in NEEDED if not os.path.isfile(os.path.join(args.reference, n))]
    if missing:
        print("schema_check: SKIPPED, the ONVIF reference files %s are not in %s" % (
            ", ".join(missing), args.reference))
        return SKIP
    todo = cases()
    with tempfile.TemporaryDirectory(prefix="schema-check-") as work:
        top = write_schemas(args.reference, work)
        files = []
        for i, (what, path, body, section) in enumerate(todo):
            status, data = answer(path, body, section)
            name = os.path.join(work, "answer%03d.xml" % i)
            with open(name, "wb") as f:
                f.write(data)
            files.append((name, what, status))
        env = dict(os.environ, XML_CATALOG_FILES=os.path.join(work, "catalog.xml"))
        error, eased = compile_schemas(args.xmllint, top, work, env)
        if error:
            print("schema_check: the schemas do not compile:\n" + error)
            return 1
        if eased:
            print("schema_check: wildcards narrowed in %s" % ", ".join(eased))
        # One run for all answers: compiling the ONVIF schema is the slow part.
        r = subprocess.run([args.xmllint, "--nonet", "--noout", "--schema", top] + [f[0] for f in files],
                           env=env, capture_output=True, text=True)
        failed = 0
        for name, what, status in files:
            if (name + " validates") in r.stderr.splitlines():
                print("valid   %s [%s]" % (what, status))
                continue
            failed += 1
            errors = [e for e in r.stderr.splitlines() if e.startswith(name) and "parser warning" not in e]
            with open(name, encoding="utf-8", errors="replace") as f:
                print("INVALID %s [%s]\n%s\n%s" % (what, status, "\n".join(errors), f.read()[:1500]))
        print("schema_check: %d of %d answers valid" % (len(files) - failed, len(files)))
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
