"""Answers of the simulated cameras' ONVIF device, media and extension services.

Each answer is the inner XML of the SOAP Body, written from the camera's state
(a dict made from its "soap" section, see soap.py); requests that set a value
change that state.
"""

import time
from xml.sax.saxutils import escape

NS_TDS = "http://www.onvif.org/ver10/device/wsdl"
NS_TRT = "http://www.onvif.org/ver10/media/wsdl"
NS_TT = "http://www.onvif.org/ver10/schema"
NS_WSNT = "http://docs.oasis-open.org/wsn/b-2"
NS_WSA5 = "http://www.w3.org/2005/08/addressing"
NS_XSI = "http://www.w3.org/2001/XMLSchema-instance"


def ext_wsdl(maker):
    return maker + "/onvif/extension/ver10/wsdl"


def ext_schema(maker):
    return maker + "/onvif/extension/ver10/schema"


# The 42 extension operations, in service order.
EXTENSION_OPERATIONS = [
    "GetCfgFile", "GetServiceCapabilities", "GetSubscriptions", "GetGB28181Param",
    "SetGB28181Param", "GetSDCardInfo", "FormatSDCard", "SetDefaults", "GetVideoFormat",
    "SetVideoFormat", "GetVideoExtConfiguration", "SetVideoExtConfiguration",
    "GetVideoExtConfigurationOptions", "GetCameraSettings", "SetCameraSettings",
    "GetCameraOptions", "GetAlarmInputs", "SetAlarmInputSettings", "GetAlarmInputOptions",
    "GetCSDParams", "SetCSDParams", "GetCSDOptions", "GetVMDRegion", "GetVMDRegions",
    "SetVMDRegion", "GetVMDRegionOptions", "TriggerEvent", "GetSnapshotConfiguration",
    "SetSnapshotConfiguration", "GetSnapshotConfigurationOptions", "GetHTTPLiveStreaming",
    "SetHTTPLiveStreaming", "SetSSH", "SetH265", "GetH265", "SetMiniUP", "GetSDCard",
    "SetSDCard", "GetSnmp", "SetSnmp", "GetPrivacy", "SetPrivacy",
]

DEVICE_OPERATIONS = [
    "GetCapabilities", "GetDeviceInformation", "GetHostname", "SetHostname",
    "GetNetworkInterfaces", "SetNetworkInterfaces", "GetNetworkDefaultGateway",
    "SetNetworkDefaultGateway", "GetDNS", "SetDNS", "SetNTP", "SetSystemDateAndTime",
    "SystemReboot", "StartFirmwareUpgrade", "GetSystemDateAndTime", "GetServices", "GetScopes",
]

# What a client may ask before it knows the camera's clock or account: real
# cameras answer these without a token (a camera's strict_auth refuses them).
PRE_AUTH_OPERATIONS = ("GetCapabilities", "GetSystemDateAndTime", "GetServices")


class Fault(Exception):
    """An answer that is a SOAP fault: code, subcodes (outermost first), reason."""

    def __init__(self, code, subcodes, reason):
        super().__init__(reason)
        self.code, self.subcodes, self.reason = code, subcodes, reason

MEDIA_OPERATIONS = ["GetProfiles", "GetStreamUri"]


def name_bytes(text):
    """Text as UTF-8, with the bytes a name_text held as they were."""
    return text.encode("utf-8", "surrogateescape")


def name_text(data):
    """Bytes as text, any that are not UTF-8 kept for name_bytes."""
    return data.decode("utf-8", "surrogateescape")


def upload_uri(ip):
    return "http://%s/upload_firmware" % ip


def default_state(cam):
    s = dict(cam.section("soap"))
    if "hostname_hex" in s:
        s["hostname"] = name_text(bytes.fromhex(s.pop("hostname_hex")))
    s.setdefault("maker_url", "http://www.orvandel.com")
    s.setdefault("user", "admin")
    s.setdefault("password", "admin")
    s.setdefault("hostname", cam.name)
    s.setdefault("manufacturer", "Orvandel")
    s.setdefault("firmware", "V1.0.0")
    s.setdefault("serial", cam.mac.upper())
    s.setdefault("hardware_id", cam.model)
    s.setdefault("interface_token", "eth0")
    s.setdefault("prefix_length", 24)
    s.setdefault("dhcp", False)
    s.setdefault("mtu", 1500)
    s.setdefault("gateway", "192.0.2.1")
    s.setdefault("reboot_needed", False)
    s.setdefault("h265", "OFF")
    s.setdefault("video_format", "PAL")
    s.setdefault("upload_uri", upload_uri(cam.ip))
    s.setdefault("upload_delay", "PT2S")
    s.setdefault("omit_capabilities", [])
    s.setdefault("profiles", ["Profile_1", "Profile_2"])
    s.setdefault("snapshot_frequency", 5)
    s.setdefault("strict_auth", False)
    s.setdefault("scripts", {})
    return s


def _el(prefix, name, content=""):
    return "<%s:%s>%s</%s:%s>" % (prefix, name, content, prefix, name)


def _xaddr(cam, path):
    return "http://%s/onvif/%s" % (cam.ip, path)


def _capabilities(cam, st):
    parts = {
        "Analytics": _el("tt", "XAddr", _xaddr(cam, "analytics_service")) +
        _el("tt", "RuleSupport", "true") + _el("tt", "AnalyticsModuleSupport", "true"),
        "Device": _el("tt", "XAddr", _xaddr(cam, "device_service")),
        "Events": _el("tt", "XAddr", _xaddr(cam, "event_service")) +
        _el("tt", "WSSubscriptionPolicySupport", "false") + _el("tt", "WSPullPointSupport", "true") +
        _el("tt", "WSPausableSubscriptionManagerInterfaceSupport", "false"),
        "Imaging": _el("tt", "XAddr", _xaddr(cam, "imaging_service")),
        "Media": _el("tt", "XAddr", _xaddr(cam, "media_service")) +
        _el("tt", "StreamingCapabilities", _el("tt", "RTPMulticast", "false") +
            _el("tt", "RTP_TCP", "true") + _el("tt", "RTP_RTSP_TCP", "true")),
        "PTZ": _el("tt", "XAddr", _xaddr(cam, "ptz_service")),
    }
    content = "".join(_el("tt", k, v) for k, v in parts.items()
                      if k not in st["omit_capabilities"])
    return _el("tds", "Capabilities", content)


def _text(req, *path):
    """Text of the first element found along local names, or None."""
    node = req
    for name in path:
        found = None
        for child in list(node) if node is not None else []:
            if child.tag.rsplit("}", 1)[-1] == name:
                found = child
                break
        node = found
        if node is None:
            return None
    return node.text or ""


def device_answer(op, req, cam, st):
    if op == "GetCapabilities":
        return _capabilities(cam, st)
    if op == "GetDeviceInformation":
        return "".join(_el("tds", k, escape(v)) for k, v in (
            ("Manufacturer", st["manufacturer"]), ("Model", cam.model),
            ("FirmwareVersion", st["firmware"]), ("SerialNumber", st["serial"]),
            ("HardwareId", st["hardware_id"])))
    if op == "GetHostname":
        return _el("tds", "HostnameInformation", _el("tt", "FromDHCP", "false") +
                   _el("tt", "Name", escape(st["hostname"])))
    if op == "SetHostname":
        st["hostname"] = _text(req, "Name") or ""
        return ""
    if op == "GetNetworkInterfaces":
        ipv4 = _el("tt", "Enabled", "true") + _el("tt", "Config",
            _el("tt", "Manual", _el("tt", "Address", cam.ip) +
                _el("tt", "PrefixLength", str(st["prefix_length"]))) +
            _el("tt", "DHCP", "true" if st["dhcp"] else "false"))
        info = _el("tt", "Name", "eth0") + _el("tt", "HwAddress", cam.mac_with_colons())
        if st["mtu"] is not None:
            info += _el("tt", "MTU", str(st["mtu"]))
        return _el("tds", "NetworkInterfaces", _el("tt", "Enabled", "true") + _el("tt", "Info", info) +
                   _el("tt", "IPv4", ipv4)).replace(
            "<tds:NetworkInterfaces>", '<tds:NetworkInterfaces token="%s">' % st["interface_token"], 1)
    if op == "SetNetworkInterfaces":
        dhcp = _text(req, "NetworkInterface", "IPv4", "DHCP")
        if dhcp is not None:
            st["dhcp"] = dhcp.strip() == "true"
        return _el("tds", "RebootNeeded", "true" if st["reboot_needed"] else "false")
    if op == "GetNetworkDefaultGateway":
        return _el("tds", "NetworkGateway", _el("tt", "IPv4Address", st["gateway"]))
    if op == "SetNetworkDefaultGateway":
        st["gateway"] = _text(req, "IPv4Address") or ""
        return ""
    if op == "GetDNS":
        return _el("tds", "DNSInformation", _el("tt", "FromDHCP", "false") + _el("tt", "DNSManual",
                   _el("tt", "Type", "IPv4") + _el("tt", "IPv4Address", "192.0.2.53")))
    if op == "SystemReboot":
        st["reboots"] = st.get("reboots", 0) + 1
        return _el("tds", "Message", "Rebooting")
    if op == "StartFirmwareUpgrade":
        return (_el("tds", "UploadUri", escape(st["upload_uri"])) +
                _el("tds", "UploadDelay", st["upload_delay"]) + _el("tds", "ExpectedDownTime", "PT60S"))
    if op == "GetSystemDateAndTime":
        return _el("tds", "SystemDateAndTime", _system_date_time(st))
    if op == "GetServices":
        return _services(cam, st, (_text(req, "IncludeCapability") or "").strip() == "true")
    if op == "GetScopes":
        return "".join(_el("tds", "Scopes", _el("tt", "ScopeDef", "Fixed") + _el("tt", "ScopeItem", escape(s)))
                       for s in cam.scopes())
    return ""  # SetDNS, SetNTP, SetSystemDateAndTime


def _system_date_time(st):
    now = time.gmtime()
    out = _el("tt", "DateTimeType", "NTP" if st.get("date_time_type") == "NTP" else "Manual")
    out += _el("tt", "DaylightSavings", "true" if st.get("daylight_savings") else "false")
    if st.get("time_zone"):
        out += _el("tt", "TimeZone", _el("tt", "TZ", escape(st["time_zone"])))
    return out + _el("tt", "UTCDateTime",
                     _el("tt", "Time", _el("tt", "Hour", str(now.tm_hour)) + _el("tt", "Minute", str(now.tm_min)) +
                         _el("tt", "Second", str(now.tm_sec))) +
                     _el("tt", "Date", _el("tt", "Year", str(now.tm_year)) + _el("tt", "Month", str(now.tm_mon)) +
                         _el("tt", "Day", str(now.tm_mday))))


def _services(cam, st, with_capabilities):
    device_caps = _el("tds", "Capabilities", '<tds:Network IPFilter="false" ZeroConfiguration="false"/>'
                      '<tds:Security UsernameToken="true" HttpDigest="false"/>'
                      '<tds:System DiscoveryResolve="true" DiscoveryBye="false" FirmwareUpgrade="true"/>')
    media_caps = _el("trt", "Capabilities", '<trt:ProfileCapabilities MaximumNumberOfProfiles="%d"/>'
                     '<trt:StreamingCapabilities RTP_TCP="true" RTP_RTSP_TCP="true"/>' % len(st["profiles"]))
    out = ""
    for ns, path, caps in ((NS_TDS, "device_service", device_caps), (NS_TRT, "media_service", media_caps),
                           (ext_wsdl(st["maker_url"]), "extension_service", "")):
        out += _el("tds", "Service", _el("tds", "Namespace", escape(ns)) + _el("tds", "XAddr", _xaddr(cam, path)) +
                   (_el("tds", "Capabilities", caps) if with_capabilities and caps else "") +
                   _el("tds", "Version", _el("tt", "Major", "2") + _el("tt", "Minor", "60")))
    return out


def _profile(cam, tok):
    source = '<tt:VideoSourceConfiguration token="VS_1">%s%s%s<tt:Bounds x="0" y="0" width="1920" ' \
             'height="1080"/></tt:VideoSourceConfiguration>' % (
                 _el("tt", "Name", "VS_1"), _el("tt", "UseCount", "2"), _el("tt", "SourceToken", "VideoSource_1"))
    multicast = _el("tt", "Multicast", _el("tt", "Address", _el("tt", "Type", "IPv4") +
                                           _el("tt", "IPv4Address", "0.0.0.0")) +
                    _el("tt", "Port", "0") + _el("tt", "TTL", "5") + _el("tt", "AutoStart", "false"))
    encoder = '<tt:VideoEncoderConfiguration token="VE_%s">%s</tt:VideoEncoderConfiguration>' % (
        escape(tok), _el("tt", "Name", "VE_" + escape(tok)) + _el("tt", "UseCount", "1") +
        _el("tt", "Encoding", "H264") +
        _el("tt", "Resolution", _el("tt", "Width", "1920") + _el("tt", "Height", "1080")) +
        _el("tt", "Quality", "4") +
        _el("tt", "RateControl", _el("tt", "FrameRateLimit", "25") + _el("tt", "EncodingInterval", "1") +
            _el("tt", "BitrateLimit", "4096")) +
        _el("tt", "H264", _el("tt", "GovLength", "50") + _el("tt", "H264Profile", "Main")) +
        multicast + _el("tt", "SessionTimeout", "PT60S"))
    return '<trt:Profiles token="%s" fixed="true">%s%s%s</trt:Profiles>' % (
        escape(tok), _el("tt", "Name", escape(tok)), source, encoder)


def media_answer(op, req, cam, st):
    if op == "GetProfiles":
        return "".join(_profile(cam, tok) for tok in st["profiles"])
    return ""


def extension_answer(op, req, cam, st):
    """Inner XML of the response element for the extension operations."""
    if op == "GetH265":
        return _el("ns1", "H265Status", st["h265"])
    if op == "SetH265":
        st["h265"] = _text(req, "H265Status") or ""
        return ""
    if op == "GetVideoFormat":
        return _el("ns1", "Mode", st["video_format"])
    if op == "SetVideoFormat":
        st["video_format"] = _text(req, "Mode") or ""
        return ""
    if op == "GetSnapshotConfiguration":
        return _el("ns1", "Frequency", str(st["snapshot_frequency"]))
    if op == "GetVMDRegions":
        return "".join('<ns1:VMDRegionParams token="R%d">%s</ns1:VMDRegionParams>' % (
            i, _el("ns2", "Enable", "true") + _el("ns2", "AreaX", str(i)) + _el("ns2", "AreaY", "0") +
            _el("ns2", "AreaW", "10") + _el("ns2", "AreaH", "10") + _el("ns2", "Sensitivity", "5"))
            for i in range(st.get("vmd_regions", 2)))
    if op == "GetCfgFile":
        return _el("ns1", "CfgFileUri", _el("ns2", "Uri", "http://%s/cfg.bin" % cam.ip))
    return ""


def envelope(body, maker, soap12=True, header=""):
    env = "http://www.w3.org/2003/05/soap-envelope" if soap12 else "http://schemas.xmlsoap.org/soap/envelope/"
    return ('<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="%s" '
            'xmlns:xsi="%s" xmlns:tt="%s" xmlns:tds="%s" xmlns:trt="%s" xmlns:ns1="%s" xmlns:ns2="%s" '
            'xmlns:ter="http://www.onvif.org/ver10/error">%s<SOAP-ENV:Body>%s</SOAP-ENV:Body>'
            '</SOAP-ENV:Envelope>') % (env, NS_XSI, NS_TT, NS_TDS, NS_TRT, ext_wsdl(maker),
                                      ext_schema(maker), header, body)


def fault(code, subcode, reason, soap12=True):
    """subcode: one QName, or a list of them, outermost first."""
    if soap12:
        subcodes = [subcode] if isinstance(subcode, str) else list(subcode or [])
        sub = ""
        for value in reversed(subcodes):
            sub = "<SOAP-ENV:Subcode><SOAP-ENV:Value>%s</SOAP-ENV:Value>%s</SOAP-ENV:Subcode>" % (value, sub)
        return ("<SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:%s</SOAP-ENV:Value>%s"
                "</SOAP-ENV:Code><SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"en\">%s</SOAP-ENV:Text>"
                "</SOAP-ENV:Reason></SOAP-ENV:Fault>") % (code, sub, escape(reason))
    return ("<SOAP-ENV:Fault><faultcode>SOAP-ENV:%s</faultcode><faultstring>%s</faultstring>"
            "</SOAP-ENV:Fault>") % (code, escape(reason))
