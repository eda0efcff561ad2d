"""Settings a simulated camera keeps and applies, and its restarts.

The state is the camera's SOAP state dict (soap_answers.default_state); this
module adds the keys below and answers the requests that read or change them.
Keys a camera's "soap" section may set:

    dhcp_address        the address the camera gets by DHCP (default: the one it has)
    dns                 manual DNS servers (default ["192.0.2.53"])
    dns_dhcp            servers a DHCP server handed out (default [])
    dns_from_dhcp       false
    ntp, ntp_from_dhcp  manual NTP servers ([]) and whether DHCP gives them (false)
    time_zone, date_time_type ("Manual"), daylight_savings (false)
    stream_uri          template of the stream address, "{ip}" and "{token}"
                        filled in (default "rtsp://{ip}:554/{token}"); a
                        profile the camera lacks gets ONVIF's NoProfile fault
    restart_s           seconds a restart keeps the camera silent: no SOAP
                        connection is accepted and no Probe answered (default 0)
    restart_after       operations whose accepted request restarts the camera
                        once the answer is out, as cameras do that apply a
                        change by restarting (default []); a network change
                        moves the camera first, so it restarts at its new address
    firmware_after      firmware version after the restart that follows an
                        upload (default: unchanged)
    upload_status       HTTP status of the answer to an upload (default 200)
    delay_ms            every answer this many ms late each way (2 x delay_ms
                        after the request), unless a script says otherwise
    interfaces          the network interfaces in answer order, for cameras
                        with more than one (default: the camera's own alone).
                        "own" stands for the one the camera answers on (token
                        interface_token, its address, dhcp, prefix_length,
                        mtu); any other is {token, enabled (true), address,
                        prefix_length (24), dhcp (false), entry: "Manual",
                        "LinkLocal" or "FromDHCP" (the IPv4.Config element
                        holding the address, default "Manual")}. With a list,
                        SetNetworkInterfaces goes to the interface its token
                        names: such a dict takes Enabled, DHCP and the manual
                        address and the camera stays where it is; an unknown
                        token gets ONVIF's InvalidNetworkInterface fault.

A network change the camera answers with RebootNeeded true waits for the next
restart (SystemReboot); otherwise it applies as soon as the answer is out. A
new address moves the camera: its SOAP service and its Probe answers then come
from that address only. State read back through soap_state: restarting,
reboots (SystemReboot requests), restarts (every restart, however caused),
pending (network waiting for a restart), upload {length, sha256, headers} of
the last upload.
"""

import copy
import hashlib
import ipaddress
from urllib.parse import urlsplit

from xml.sax.saxutils import escape

from soap_answers import Fault

NS_TDS = "http://www.onvif.org/ver10/device/wsdl"


def init(st, cam):
    """Adds the keys of this module to a fresh state; returns st."""
    st.setdefault("dhcp_address", cam.ip)
    st.setdefault("dns", ["192.0.2.53"])
    st.setdefault("dns_dhcp", [])
    st.setdefault("dns_from_dhcp", False)
    st.setdefault("ntp", [])
    st.setdefault("ntp_from_dhcp", False)
    st.setdefault("time_zone", "")
    st.setdefault("date_time_type", "Manual")
    st.setdefault("daylight_savings", False)
    st.setdefault("stream_uri", "rtsp://{ip}:554/{token}")
    st.setdefault("restart_s", 0)
    st.setdefault("firmware_after", None)
    st.setdefault("upload_status", 200)
    st.setdefault("delay_ms", 0)
    st.setdefault("reboots", 0)
    st.setdefault("restarts", 0)
    st.setdefault("restart_after", [])
    if st.get("interfaces"):
        st["interfaces"] = copy.deepcopy(st["interfaces"])  # changed here, never in the camera's script
    st["restarting"] = False
    cam.silent = False
    return st


def _el(prefix, name, content=""):
    return "<%s:%s>%s</%s:%s>" % (prefix, name, content, prefix, name)


def _local(elem):
    return elem.tag.rsplit("}", 1)[-1]


def _find(node, *path):
    for name in path:
        if node is None:
            return None
        node = next((c for c in node if _local(c) == name), None)
    return node


def _findall(node, name):
    return [c for c in node if _local(c) == name] if node is not None else []


def _text(node, *path):
    found = _find(node, *path)
    return None if found is None else (found.text or "").strip()


def _bool(text, default=False):
    return default if text is None else text == "true"


def answer(service, op, req, cam, st):
    """Inner XML of the response for the operations kept here, else None."""
    handler = _HANDLERS.get(op)
    return handler(service, req, cam, st) if handler else None


def _get_interfaces(service, req, cam, st):
    listed = st.get("interfaces") or ["own"]
    return "".join(_own_interface(cam, st) if nic == "own" else _other_interface(cam, n, nic)
                   for n, nic in enumerate(listed))


def _other_interface(cam, n, nic):
    """An interface the camera does not answer on, as its dict describes it."""
    entry = nic.get("entry", "Manual")
    enabled = "true" if nic.get("enabled", True) else "false"
    address = _el("tt", entry, _el("tt", "Address", escape(nic["address"])) +
                  _el("tt", "PrefixLength", str(nic.get("prefix_length", 24))))
    ipv4 = _el("tt", "Enabled", enabled) + _el("tt", "Config", address + _el(
        "tt", "DHCP", "true" if nic.get("dhcp", False) else "false"))
    # Each interface its own hardware address: the camera's, last byte changed.
    mac = cam.mac_with_colons()[:-2] + "%02x" % ((int(cam.mac[-2:], 16) + n + 1) % 256)
    info = _el("tt", "Name", escape(nic["token"])) + _el("tt", "HwAddress", mac)
    return ('<tds:NetworkInterfaces token="%s">' % escape(nic["token"], {'"': "&quot;"}) +
            _el("tt", "Enabled", enabled) + _el("tt", "Info", info) + _el("tt", "IPv4", ipv4) +
            "</tds:NetworkInterfaces>")


def _own_interface(cam, st):
    prefix = str(st["prefix_length"])
    if st["dhcp"]:
        addresses = _el("tt", "FromDHCP", _el("tt", "Address", cam.ip) + _el("tt", "PrefixLength", prefix))
    else:
        addresses = _el("tt", "Manual", _el("tt", "Address", cam.ip) + _el("tt", "PrefixLength", prefix))
    ipv4 = _el("tt", "Enabled", "true") + _el("tt", "Config", addresses +
                                              _el("tt", "DHCP", "true" if st["dhcp"] else "false"))
    info = _el("tt", "Name", "eth0") + _el("tt", "HwAddress", cam.mac_with_colons())
    if st["mtu"] is not None:
        info += _el("tt", "MTU", str(st["mtu"]))
    return ('<tds:NetworkInterfaces token="%s">' % escape(st["interface_token"], {'"': "&quot;"}) +
            _el("tt", "Enabled", "true") + _el("tt", "Info", info) + _el("tt", "IPv4", ipv4) +
            "</tds:NetworkInterfaces>")


def _set_interfaces(service, req, cam, st):
    listed = st.get("interfaces")
    if listed:
        token = _text(req, "InterfaceToken")
        named = [nic for nic in listed if nic != "own" and nic["token"] == token]
        if named:
            return _set_other_interface(req, named[0])
        if "own" not in listed or token != st["interface_token"]:
            raise Fault("Sender", ["ter:InvalidArgVal", "ter:InvalidNetworkInterface"],
                        "The supplied network interface token does not exist")
    return _set_own_interface(service, req, cam, st)


def _set_other_interface(req, nic):
    config = _find(req, "NetworkInterface")
    ipv4 = _find(config, "IPv4")
    enabled = _text(config, "Enabled")
    if enabled is not None:
        nic["enabled"] = enabled == "true"
    nic["dhcp"] = _bool(_text(ipv4, "DHCP"), nic.get("dhcp", False))
    manual = _find(ipv4, "Manual")
    if manual is not None:
        nic["address"] = _text(manual, "Address") or nic["address"]
        nic["entry"] = "Manual"
        try:
            nic["prefix_length"] = int(_text(manual, "PrefixLength") or nic.get("prefix_length", 24))
        except ValueError:
            pass
    return _el("tds", "RebootNeeded", "false")


def _set_own_interface(service, req, cam, st):
    ipv4 = _find(req, "NetworkInterface", "IPv4")
    dhcp = _bool(_text(ipv4, "DHCP"), st["dhcp"])
    manual = _find(ipv4, "Manual")
    change = {"dhcp": dhcp, "ip": cam.ip, "prefix_length": st["prefix_length"]}
    if dhcp:
        change["ip"] = st["dhcp_address"]
    elif manual is not None:
        change["ip"] = _text(manual, "Address") or cam.ip
        try:
            change["prefix_length"] = int(_text(manual, "PrefixLength") or st["prefix_length"])
        except ValueError:
            pass
    if st["reboot_needed"]:
        st["pending"] = change
    else:
        service.loop.call_later(0, _apply_network, service, cam, st, change)
    return _el("tds", "RebootNeeded", "true" if st["reboot_needed"] else "false")


def _get_dns(service, req, cam, st):
    def servers(name, addresses):
        return "".join(_el("tt", name, _el("tt", "Type", "IPv4") + _el("tt", "IPv4Address", escape(a)))
                       for a in addresses)
    content = _el("tt", "FromDHCP", "true" if st["dns_from_dhcp"] else "false")
    if st["dns_from_dhcp"]:
        content += servers("DNSFromDHCP", st["dns_dhcp"])
    content += servers("DNSManual", st["dns"])
    return _el("tds", "DNSInformation", content)


def _set_dns(service, req, cam, st):
    st["dns_from_dhcp"] = _bool(_text(req, "FromDHCP"))
    if not st["dns_from_dhcp"]:
        st["dns"] = [_text(e, "IPv4Address") or "" for e in _findall(req, "DNSManual")]
    return ""


def _set_ntp(service, req, cam, st):
    st["ntp_from_dhcp"] = _bool(_text(req, "FromDHCP"))
    if not st["ntp_from_dhcp"]:
        st["ntp"] = [_text(e, "IPv4Address") or "" for e in _findall(req, "NTPManual")]
    return ""


def _set_time(service, req, cam, st):
    st["date_time_type"] = _text(req, "DateTimeType") or ""
    st["daylight_savings"] = _bool(_text(req, "DaylightSavings"))
    st["time_zone"] = _text(req, "TimeZone", "TZ") or ""
    return ""


def _reboot(service, req, cam, st):
    st["reboots"] += 1
    # The answer goes out first, then the camera goes down.
    service.loop.call_later(0, restart, service, cam, st)
    return _el("tds", "Message", "Rebooting")


def _stream_uri(service, req, cam, st):
    token = _text(req, "ProfileToken") or ""
    if token not in st["profiles"]:
        raise Fault("Sender", ["ter:InvalidArgVal", "ter:NoProfile"], "The requested profile does not exist")
    uri = st["stream_uri"].replace("{ip}", cam.ip).replace("{token}", token)
    return _el("trt", "MediaUri", _el("tt", "Uri", escape(uri)) +
               _el("tt", "InvalidAfterConnect", "false") + _el("tt", "InvalidAfterReboot", "false") +
               _el("tt", "Timeout", "PT60S"))


_HANDLERS = {
    "GetNetworkInterfaces": _get_interfaces,
    "SetNetworkInterfaces": _set_interfaces,
    "GetDNS": _get_dns,
    "SetDNS": _set_dns,
    "SetNTP": _set_ntp,
    "SetSystemDateAndTime": _set_time,
    "SystemReboot": _reboot,
    "GetStreamUri": _stream_uri,
}


def answer_delay_ms(st):
    return 2 * float(st.get("delay_ms") or 0)


def restarts_after(op, st):
    return op in st["restart_after"]


# --- Restarts and moves -------------------------------------------------------

def restart(service, cam, st):
    if st.get("restarting"):
        return
    seconds = float(st.get("restart_s") or 0)
    st["restarts"] += 1
    st["restarting"] = True
    cam.silent = True
    if seconds > 0:
        service.unlisten(cam.ip)
    service.loop.call_later(seconds, _back_up, service, cam, st, seconds > 0)


def _back_up(service, cam, st, was_down):
    if service.states.get(cam.ip) is not st:
        return  # the cameras were replaced meanwhile
    st["restarting"] = False
    cam.silent = False
    firmware = st.pop("firmware_pending", None)
    if firmware is not None:
        st["firmware"] = firmware
    if was_down:
        service.listen(cam.ip)
    pending = st.pop("pending", None)
    if pending:
        _apply_network(service, cam, st, pending)


def _apply_network(service, cam, st, change):
    if service.states.get(cam.ip) is not st:
        return
    st["dhcp"] = change["dhcp"]
    st["prefix_length"] = change["prefix_length"]
    new_ip = change["ip"]
    try:
        new_ip = str(ipaddress.ip_address(new_ip))
    except ValueError:
        service.sim.warn("camera %s: ignoring address %r" % (cam.ip, new_ip))
        return
    if new_ip != cam.ip:
        move(service, cam, st, new_ip)


def move(service, cam, st, new_ip):
    """The camera answers at new_ip from now on, and no longer at its old address."""
    try:
        service.sim.registry.move(cam, new_ip)
    except ValueError as exc:
        service.sim.warn("camera %s: %s" % (cam.ip, exc))


# --- Firmware upload ------------------------------------------------------------

def is_upload(cam, st, method, path):
    if method != "POST" or not st.get("upload_uri"):
        return False
    return urlsplit(st["upload_uri"]).path == path.split("?", 1)[0]


def take_upload(service, conn, cam, st, headers, body):
    """Stores what came, answers with the scripted status, and restarts into the
    chosen version after an accepted upload."""
    st["upload"] = {"length": len(body), "sha256": hashlib.sha256(body).hexdigest(), "headers": headers}
    status = int(st["upload_status"])
    text = b"upload received\n" if 200 <= status < 300 else b"upload refused\n"
    conn.send(("HTTP/1.1 %d %s\r\nContent-Type: text/plain\r\nContent-Length: %d\r\nConnection: close\r\n\r\n" % (
        status, "OK" if status == 200 else "Scripted", len(text))).encode() + text)
    if 200 <= status < 300:
        if st.get("firmware_after") is not None:
            st["firmware_pending"] = st["firmware_after"]
        service.loop.call_later(0, restart, service, cam, st)
