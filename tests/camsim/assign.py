"""Address assignment side of the cameras: the maker's UDP protocol on
226.0.0.1:4096, which readdresses a camera that SOAP cannot reach.

Every datagram that reaches the group in this namespace is recorded (length,
TTL, sender, destination, bytes; for assignments also the decrypted text and
the fields read from it). A camera
answers the ones that name its MAC (in either case):

    GetPubKey_<mac>_<localMac>
        -> "GetPubKeyResponse_<mac>_<localMac>_" and a PEM public key of a
           2048-bit RSA key pair the camera made for itself
    SET_<mac>_<localMac>_<XML text, or its RSA ciphertext in 256-byte blocks>
        -> the camera takes the new network (and from then on answers at its
           new address) and replies "SUCCESS_<mac>"; it keeps everything else
           it was told (name, DNS, NTP, ...), and so do the other cameras. A
           fixed address also takes the mask and gateway given (an empty or
           malformed one leaves the camera's own); DHCP keeps them.

Answers go from the camera's own address to the sender's address and port,
or (reply "multicast", for both answers) to the group at the sender's port. A camera's "assign" section scripts it:

    pubkey     true: the camera wants encryption; a plain SET_ is refused
    key        "good" (default), "bad" (text that is no key), "short" (a real
               1024-bit key), "foreign" (a good key, but the answer names
               another host's MAC), "none" (no answer to GetPubKey)
    reply      "unicast" (default), "multicast", "none" (silent), "no_mac"
               ("SUCCESS" without the camera's MAC)
    apply      false: reply, but keep the old network (default true)
    dhcp_ip    the address the camera takes when told to use DHCP (default:
               it keeps its own)
    delay_ms   wait this long before answering (default 0)

The key work is done by the openssl command; private keys never touch the
disk (they reach openssl through a pipe).

Commands: assign_log -> {"datagrams": [...], "replies": [...]};
assign_key {mac} -> {"private": PEM, "public": PEM} (made on demand);
assign_clear.
"""

import ipaddress
import os
import subprocess
import xml.etree.ElementTree as ET

import guard
import udp

GROUP = "226.0.0.1"
PORT = 4096
CIPHER_BLOCK = 256
BAD_KEY = "-----BEGIN PUBLIC KEY-----\nTm8ga2V5IGF0IGFsbA==\n-----END PUBLIC KEY-----\n"
FIELDS = ("hardwareAddress", "address", "userName", "password", "networkParameters/addressType",
          "networkParameters/dhcpEnabled", "networkParameters/ipAddress",
          "networkParameters/subnetMask", "networkParameters/gateway", "networkParameters/macAddress")


def openssl(args, data=b"", key=None):
    """Runs openssl; KEY in args names a pipe that carries the key."""
    fds = ()
    if key is not None:
        r, w = os.pipe()
        os.write(w, key)
        os.close(w)
        fds = (r,)
        args = ["/dev/fd/%d" % r if a == "KEY" else a for a in args]
    try:
        done = subprocess.run(["openssl"] + args, input=data, capture_output=True, pass_fds=fds)
    finally:
        for fd in fds:
            os.close(fd)
    if done.returncode != 0:
        raise RuntimeError("openssl %s: %s" % (args[0], done.stderr.decode(errors="replace").strip()))
    return done.stdout


def new_key_pair(bits):
    private = openssl(["genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:%d" % bits])
    public = openssl(["pkey", "-pubout"], private)
    return private, public


def decrypt_blocks(private, data):
    if not data or len(data) % CIPHER_BLOCK:
        raise ValueError("ciphertext of %d bytes is not whole 256-byte blocks" % len(data))
    return b"".join(openssl(["pkeyutl", "-decrypt", "-inkey", "KEY", "-pkeyopt", "rsa_padding_mode:pkcs1"],
                            data[i:i + CIPHER_BLOCK], key=private)
                    for i in range(0, len(data), CIPHER_BLOCK))


def parse_xml(text):
    root = ET.fromstring(text)
    if root.tag != "assignAddressParameters":
        raise ValueError("root element is %s" % root.tag)
    out = {}
    for path in FIELDS:
        el = root.find(path)
        if el is None:
            raise ValueError("no %s" % path)
        out[path.split("/")[-1]] = el.text or ""
    return out


def prefix_length(mask):
    """Length of a dotted netmask's prefix; None for text that is no netmask."""
    try:
        host_bits = ~int(ipaddress.IPv4Address(mask)) & 0xFFFFFFFF
    except ValueError:
        return None
    return 32 - host_bits.bit_length() if host_bits & (host_bits + 1) == 0 else None


class AssignService:
    def __init__(self, sim):
        self.sim = sim
        self.datagrams = []
        self.replies = []
        self._keys = {}  # (mac, bits) -> (private PEM, public PEM)
        self.sock = udp.group_socket(GROUP, PORT, sim.interface.index)
        sim.loop.add_reader(self.sock, self._on_datagram)

    def commands(self):
        return {"assign_log": self._log, "assign_key": self._key_command, "assign_clear": self._clear}

    def cameras_changed(self, cameras):
        pass  # keys stay with the MAC, so a moved camera keeps its key pair

    def _log(self, req):
        return {"datagrams": self.datagrams, "replies": self.replies}

    def _clear(self, req):
        self.datagrams = []
        self.replies = []
        return {}

    def _key_command(self, req):
        private, public = self._key_pair(str(req.get("mac", "")).lower(), 2048)
        return {"private": private.decode(), "public": public.decode()}

    def _key_pair(self, mac, bits):
        if (mac, bits) not in self._keys:
            self._keys[(mac, bits)] = new_key_pair(bits)
        return self._keys[(mac, bits)]

    def _camera(self, mac):
        for cam in self.sim.registry.cameras:
            if cam.mac == mac.lower():
                return cam
        return None

    def _on_datagram(self, sock):
        data, src, sport, ttl, dst = udp.receive(sock)
        rec = {"len": len(data), "ttl": ttl, "src": src, "sport": sport, "dst": dst, "hex": data.hex(),
               "text": data.decode("latin-1"), "kind": "other", "camera": None}
        self.datagrams.append(rec)
        try:
            if data.startswith(b"GetPubKey_"):
                self._on_key_request(rec, data, src, sport)
            elif data.startswith(b"SET_"):
                self._on_assignment(rec, data, src, sport)
        except (ValueError, RuntimeError, ET.ParseError) as exc:
            rec["error"] = str(exc)

    def _on_key_request(self, rec, data, src, sport):
        rec["kind"] = "GetPubKey"
        parts = data.decode("latin-1").split("_")
        if len(parts) != 3:
            raise ValueError("key request is not GetPubKey_<mac>_<localMac>")
        rec["mac"], rec["local_mac"] = parts[1], parts[2]
        cam = self._camera(parts[1])
        if cam is None:
            return
        rec["camera"] = cam.ip
        a = cam.section("assign")
        key = a.get("key", "good")
        if key == "none":
            return
        local = "000000000000" if key == "foreign" else parts[2]
        if key == "bad":
            pem = BAD_KEY.encode()
        else:
            pem = self._key_pair(cam.mac, 1024 if key == "short" else 2048)[1]
        text = ("GetPubKeyResponse_%s_%s_" % (parts[1], local)).encode() + pem
        via = "multicast" if a.get("reply") == "multicast" else "unicast"
        self._later(a, self._send, cam, text, src, sport, via)

    def _on_assignment(self, rec, data, src, sport):
        rec["kind"] = "SET"
        parts = data.split(b"_", 3)
        if len(parts) != 4:
            raise ValueError("assignment is not SET_<mac>_<localMac>_<body>")
        mac, local, body = parts[1].decode("latin-1"), parts[2].decode("latin-1"), parts[3]
        rec["mac"], rec["local_mac"] = mac, local
        cam = self._camera(mac)
        if cam is None:
            return
        rec["camera"] = cam.ip
        a = cam.section("assign")
        rec["encrypted"] = not body.startswith(b"<")
        if rec["encrypted"]:
            rec["blocks"] = len(body) // CIPHER_BLOCK
            body = decrypt_blocks(self._key_pair(cam.mac, 2048)[0], body)
        elif a.get("pubkey"):
            raise ValueError("plain assignment to a camera that wants encryption")
        rec["xml"] = body.decode("latin-1")
        fields = parse_xml(rec["xml"])
        rec["fields"] = fields
        if fields["hardwareAddress"].lower() != cam.mac or fields["macAddress"].lower() != cam.mac:
            raise ValueError("the XML text names another MAC")
        new_ip = self._new_address(cam, fields)
        self._later(a, self._answer_assignment, cam, mac, new_ip, self._settings(fields), src, sport, rec)

    def _new_address(self, cam, fields):
        if fields["dhcpEnabled"] == "true":
            return cam.section("assign").get("dhcp_ip", cam.ip)
        if fields["dhcpEnabled"] != "false":
            raise ValueError("dhcpEnabled is %r" % fields["dhcpEnabled"])
        ip = str(ipaddress.ip_address(fields["ipAddress"]))
        if not guard.allowed_address(ip):
            raise ValueError("address %s is outside the sandbox ranges" % ip)
        return ip

    @staticmethod
    def _settings(fields):
        """What the assignment sets besides the address, in SOAP state terms."""
        if fields["dhcpEnabled"] == "true":
            return {"dhcp": True}
        out = {"dhcp": False}
        prefix = prefix_length(fields["subnetMask"])
        if prefix is not None:
            out["prefix_length"] = prefix
        try:
            out["gateway"] = str(ipaddress.IPv4Address(fields["gateway"]))
        except ValueError:
            pass
        return out

    def _answer_assignment(self, cam, mac, new_ip, settings, src, sport, rec):
        a = cam.section("assign")
        reply = a.get("reply", "unicast")
        if reply != "none":
            text = b"SUCCESS" if reply == "no_mac" else ("SUCCESS_%s" % mac).encode()
            self._send(cam, text, src, sport, "multicast" if reply == "multicast" else "unicast")
        if a.get("apply", True):
            # It comes back at its new address; only its own records change.
            try:
                self.sim.registry.move(cam, new_ip, settings)
            except ValueError as exc:
                rec["error"] = str(exc)
                return
            rec["applied"] = new_ip

    def _later(self, section, callback, *args):
        delay = float(section.get("delay_ms", 0)) / 1000.0
        if delay > 0:
            self.sim.loop.call_later(delay, callback, *args)
        else:
            callback(*args)

    def _send(self, cam, payload, dst, dport, via):
        if via == "multicast":
            to, ifindex = GROUP, self.sim.interface.index
        else:
            to, ifindex = dst, 0
        try:
            udp.send_from(self.sock, payload, cam.ip, (to, dport), ifindex)
            self.replies.append({"from": cam.ip, "to": to, "port": dport, "via": via,
                                 "text": payload.decode("latin-1")})
        except OSError as exc:
            self.sim.warn("assign answer from %s failed: %s" % (cam.ip, exc))
