"""Which cameras a WS-Discovery Probe or Resolve is for.

A Probe names Types (QNames, resolved with the namespaces the message
declares) and Scopes (URIs, compared by the rule its MatchBy names, RFC 3986
by default). A camera answers only when it has every type and, for every
scope asked, a scope that matches it. A Resolve names one endpoint address."""

import io
from urllib.parse import unquote, urlsplit
import xml.etree.ElementTree as ET

NS_SOAP = "http://www.w3.org/2003/05/soap-envelope"
NS_WSA = "http://schemas.xmlsoap.org/ws/2004/08/addressing"
NS_WSD = "http://schemas.xmlsoap.org/ws/2005/04/discovery"
NS_DN = "http://www.onvif.org/ver10/network/wsdl"
NS_TDS = "http://www.onvif.org/ver10/device/wsdl"
RFC3986 = NS_WSD + "/rfc3986"
STRCMP0 = NS_WSD + "/strcmp0"
# Prefixes of the types a camera announces (its "types" text).
ANNOUNCED_PREFIXES = {"dn": NS_DN, "tds": NS_TDS}


class Message:
    """A parsed Probe or Resolve: kind, message_id, types (set of (uri, name)),
    scopes (list), match_by, address (Resolve). None when it is neither."""

    @staticmethod
    def parse(data):
        prefixes = {}
        try:
            events = ET.iterparse(io.BytesIO(data), events=("start-ns", "end"))
            root = None
            for event, item in events:
                if event == "start-ns":
                    prefixes.setdefault(item[0], item[1])  # first declaration wins
                else:
                    root = item
        except ET.ParseError:
            return None
        body = root.find("{%s}Body" % NS_SOAP) if root is not None else None
        if body is None:
            return None
        msg = Message()
        mid = root.find("{%s}Header/{%s}MessageID" % (NS_SOAP, NS_WSA))
        msg.message_id = (mid.text or "").strip() if mid is not None else None
        probe = body.find("{%s}Probe" % NS_WSD)
        resolve = body.find("{%s}Resolve" % NS_WSD)
        if probe is not None:
            msg.kind = "probe"
            types = probe.find("{%s}Types" % NS_WSD)
            msg.types = set(resolve_qnames(types.text if types is not None else "", prefixes))
            scopes = probe.find("{%s}Scopes" % NS_WSD)
            msg.scopes = (scopes.text or "").split() if scopes is not None else []
            msg.match_by = (scopes.get("MatchBy") if scopes is not None else None) or RFC3986
            return msg
        if resolve is not None:
            msg.kind = "resolve"
            address = resolve.find("{%s}EndpointReference/{%s}Address" % (NS_WSA, NS_WSA))
            msg.address = (address.text or "").strip() if address is not None else ""
            return msg
        return None


def resolve_qnames(text, prefixes):
    """(namespace, local name) of each QName; an unknown prefix resolves to none."""
    out = []
    for qname in (text or "").split():
        prefix, _, local = qname.rpartition(":")
        out.append((prefixes.get(prefix), local))
    return out


def camera_types(types_text):
    return set(resolve_qnames(types_text, ANNOUNCED_PREFIXES))


def _segments(path):
    return [unquote(s) for s in path.split("/") if s != ""]


def scope_matches(asked, held, rule):
    """Whether the camera's scope `held` matches the Probe's scope `asked`."""
    if rule == STRCMP0:
        return asked == held
    if rule != RFC3986:
        return False  # a rule we do not know matches nothing
    a, h = urlsplit(asked), urlsplit(held)
    if a.scheme.lower() != h.scheme.lower() or a.netloc.lower() != h.netloc.lower():
        return False
    # The asked path must be a whole-segment prefix of the held one.
    sa, sh = _segments(a.path), _segments(h.path)
    return sh[:len(sa)] == sa


def probe_wants(msg, types, scopes):
    """Whether a camera with these types and scopes answers the Probe."""
    if not msg.types <= types:
        return False
    return all(any(scope_matches(s, held, msg.match_by) for held in scopes) for s in msg.scopes)
