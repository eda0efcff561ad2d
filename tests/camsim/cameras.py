"""The simulated cameras of one namespace.

A camera is described by a JSON object; the keys every service shares are

    ip      the camera's own address (required)
    mac     12 hexadecimal digits (default: derived from the address)
    uuid    endpoint UUID (default: built around the MAC)
    model   hardware name (default "Orvandel-IPC1000")
    name    the camera's name (default "Camera"); percent-encoded text, as a
            name scope carries it, is decoded first, so "Front Door" and
            "Front%20Door" name the same camera

and each service reads a section of its own (for example "discovery").
The camera's scopes (announced in its ProbeMatches, matched against a Probe's
Scopes and given by GetScopes) come from its "discovery" section: mac_scope,
hardware_scope, name_scope (default true) and hardware (default: the model).
The name scope holds the name percent-encoded (RFC 3986), the SOAP name its
text.
"""

import ipaddress
from urllib.parse import quote, unquote


class Camera:
    def __init__(self, conf):
        self.conf = dict(conf)
        self.ip = str(ipaddress.ip_address(conf["ip"]))
        packed = ipaddress.ip_address(self.ip).packed
        self.mac = conf.get("mac", "0012" + packed.hex()).lower()
        if len(self.mac) != 12 or any(c not in "0123456789abcdef" for c in self.mac):
            raise ValueError("mac %r is not 12 hexadecimal digits" % self.mac)
        self.uuid = conf.get("uuid", "2419d68a-2dd2-21b2-a205-%s" % self.mac)
        self.model = conf.get("model", "Orvandel-IPC1000")
        # Bytes that are not UTF-8 stay as they were, for the scope to encode again.
        self.name = unquote(conf.get("name", "Camera"), errors="surrogateescape")

    def section(self, name):
        return self.conf.get(name) or {}

    def scopes(self):
        d = self.section("discovery")
        base = "onvif://www.onvif.org/"
        out = [base + "type/video_encoder", base + "Profile/Streaming"]
        if d.get("mac_scope", True):
            out.append(base + "MAC/" + self.mac_with_colons())
        if d.get("hardware_scope", True):
            out.append(base + "hardware/" + d.get("hardware", self.model))
        if d.get("name_scope", True):
            out.append(base + "name/" + quote(self.name.encode("utf-8", "surrogateescape"), safe=""))
        return out

    def mac_with_colons(self):
        return ":".join(self.mac[i:i + 2] for i in range(0, 12, 2))


class Registry:
    """Holds the cameras and tells every service when the set changes."""

    def __init__(self, interface):
        self.interface = interface
        self.cameras = []
        self.services = []

    def replace(self, confs):
        cams = [Camera(c) for c in confs]
        self.interface.ensure_addresses([c.ip for c in cams])
        self.cameras = cams
        for s in self.services:
            s.cameras_changed(self.cameras)
        return len(cams)

    def add(self, confs):
        return self.replace([c.conf for c in self.cameras] + list(confs))

    def move(self, cam, new_ip, settings=None):
        """The camera answers at new_ip from now on, and no longer at its old
        address; settings (dhcp, prefix_length, gateway) are what else the same
        change set. Only the services' records of this camera change: the others
        keep what they were told. Raises ValueError for an address the
        interface may not take."""
        if not any(c is cam for c in self.cameras):
            return  # replaced meanwhile (a late answer's move)
        old = cam.ip
        if new_ip != old:
            self.interface.ensure_addresses([new_ip])
            cam.conf.update({"ip": new_ip, "mac": cam.mac, "uuid": cam.uuid})
            cam.ip = new_ip
        for s in self.services:
            moved = getattr(s, "camera_moved", None)  # services that keep nothing per address have none
            if moved is not None:
                moved(cam, old, settings or {})
