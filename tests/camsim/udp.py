"""UDP plumbing the multicast services share: a socket joined to a group on
the simulator's interface, receiving with TTL and destination, and sending
from a camera's own address."""

import socket
import struct

IP_RECVTTL = getattr(socket, "IP_RECVTTL", 12)
IP_PKTINFO = getattr(socket, "IP_PKTINFO", 8)


def group_socket(group, port, ifindex, sndbuf=None):
    """Bound to INADDR_ANY:port (a socket bound to a unicast address never sees
    the group) and joined to the group on one interface."""
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    if sndbuf:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, sndbuf)
    s.bind(("", port))
    mreq = struct.pack("=4s4si", socket.inet_aton(group), b"\0" * 4, ifindex)
    s.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, mreq)
    s.setsockopt(socket.IPPROTO_IP, IP_RECVTTL, 1)
    s.setsockopt(socket.IPPROTO_IP, IP_PKTINFO, 1)
    return s


def receive(sock):
    """One datagram: (data, sender address, sender port, TTL, destination)."""
    data, anc, _flags, (src, sport) = sock.recvmsg(65536, 256)
    ttl, dst = None, None
    for level, kind, value in anc:
        if level == socket.IPPROTO_IP and kind == socket.IP_TTL:
            ttl = struct.unpack("=i", value[:4])[0]
        elif level == socket.IPPROTO_IP and kind == IP_PKTINFO:
            dst = socket.inet_ntoa(value[8:12])
    return data, src, sport, ttl, dst


def send_from(sock, payload, source_ip, to, ifindex=0):
    """Sends payload to `to` (address, port) from one of our addresses."""
    pktinfo = struct.pack("=i4s4s", ifindex, socket.inet_aton(source_ip), b"\0" * 4)
    sock.sendmsg([payload], [(socket.IPPROTO_IP, IP_PKTINFO, pktinfo)], 0, to)
