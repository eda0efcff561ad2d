"""The simulator multicasts and answers as cameras: it must never do so on a
real network. It runs only inside a namespace that is not the host's."""

import ipaddress
import os
import sys

ALLOWED = [ipaddress.ip_network(n) for n in
           ("127.0.0.0/8", "192.0.2.0/24", "198.51.100.0/24", "203.0.113.0/24", "169.254.0.0/16")]


def allowed_address(text):
    addr = ipaddress.ip_address(text)
    return any(addr in net for net in ALLOWED)


def refuse_unless_private(host_netns):
    mine = os.stat("/proc/self/ns/net").st_ino
    if host_netns is None or str(mine) == str(host_netns):
        sys.exit("camsim: refusing to run outside a private network namespace")
    try:
        if os.stat("/proc/1/ns/net").st_ino == mine:
            sys.exit("camsim: refusing to run in the namespace of process 1")
    except OSError:
        pass
