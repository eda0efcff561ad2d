"""Addresses of the simulator's interface: every camera answers from its own."""

import ipaddress
import socket
import subprocess

import guard


def prefix_for(ip):
    return 16 if ipaddress.ip_address(ip) in ipaddress.ip_network("169.254.0.0/16") else 24


class Interface:
    def __init__(self, name):
        self.name = name
        self.index = socket.if_nametoindex(name)
        self._added = set()

    def ensure_addresses(self, ips):
        """Adds the addresses that are not there yet, in one ip(8) call."""
        new = [ip for ip in ips if ip not in self._added]
        for ip in new:
            if not guard.allowed_address(ip):
                raise ValueError("address %s is outside the sandbox ranges" % ip)
        self._batch("add", new)
        self._added.update(new)

    def remove_addresses(self, ips):
        gone = [ip for ip in ips if ip in self._added]
        self._batch("del", gone)
        self._added.difference_update(gone)

    def _batch(self, verb, ips):
        if not ips:
            return
        batch = "".join("addr %s %s/%d dev %s\n" % (verb, ip, prefix_for(ip), self.name) for ip in ips)
        # -force: one address that is (or is not) there already must not stop the rest.
        subprocess.run(["ip", "-force", "-batch", "-"], input=batch.encode(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
