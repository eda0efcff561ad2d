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
        if not new:
            return
        batch = "".join("addr add %s/%d dev %s\n" % (ip, prefix_for(ip), self.name) for ip in new)
        # -force: an address that is already there is not an error worth stopping for.
        subprocess.run(["ip", "-force", "-batch", "-"], input=batch.encode(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        self._added.update(new)

    def remove_addresses(self, ips):
        gone = [ip for ip in ips if ip in self._added]
        if not gone:
            return
        batch = "".join("addr del %s/%d dev %s\n" % (ip, prefix_for(ip), self.name) for ip in gone)
        subprocess.run(["ip", "-force", "-batch", "-"], input=batch.encode(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        self._added.difference_update(gone)
