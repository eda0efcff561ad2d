#!/usr/bin/env python3
"""The sandbox hands over a network that carries traffic from its first
moment, and fixed neighbour entries that follow the simulators' addresses.

Runs inside netsandbox.py with two camera namespaces and the simulator (see
CMakeLists.txt)."""

import json
import os
import socket
import subprocess
import sys
import time
import unittest

# The simulator's control client lives beside the simulator.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "camsim"))

from control import ControlClient  # noqa: E402

TOOL_ADDRS = {"192.0.2.1/24", "169.254.0.1/16"}
DEADLINE_S = 30


def ip_json(*args):
    return json.loads(subprocess.run(("ip", "-j") + args, check=True, stdout=subprocess.PIPE).stdout or b"[]")


def network_state():
    """What the tool namespace shows: links, br0's addresses, br0's routes."""
    links = {l["ifname"]: l for l in ip_json("-d", "link", "show")}
    addrs = set()
    for link in ip_json("addr", "show", "dev", "br0"):
        for a in link.get("addr_info", []):
            if a.get("family") == "inet":
                addrs.add("%s/%s" % (a["local"], a["prefixlen"]))
    routes = {r.get("dst") for r in ip_json("route", "show", "dev", "br0")}
    return links, addrs, routes


# Taken before anything else runs: the state the command was started in.
AT_START = network_state()


def permanent_neighbours():
    """Address -> MAC of br0's fixed neighbour entries."""
    return {n["dst"]: n.get("lladdr") for n in ip_json("neigh", "show", "dev", "br0")
            if "PERMANENT" in n.get("state", [])}


def learned_neighbours():
    return {n["dst"] for n in ip_json("neigh", "show", "dev", "br0")
            if "PERMANENT" not in n.get("state", []) and n.get("dst", "").count(".") == 3}


def wait_for(predicate, deadline_s=DEADLINE_S):
    end = time.monotonic() + deadline_s
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    return predicate()


class NetworkAtStart(unittest.TestCase):
    def test_links_addresses_and_routes_are_in_place(self):
        links, addrs, routes = AT_START
        ports = [l for name, l in links.items() if name.startswith("cam")]
        self.assertEqual(len(ports), 2, sorted(links))
        for link in [links["br0"]] + ports:
            self.assertEqual(link.get("operstate"), "UP", link["ifname"])
            self.assertNotIn(link.get("qdisc"), (None, "noop"), link["ifname"])
        for port in ports:
            self.assertEqual(port["linkinfo"]["info_slave_data"]["state"], "forwarding", port["ifname"])
        self.assertTrue(TOOL_ADDRS <= addrs, addrs)
        self.assertIn("224.0.0.0/4", routes)


class FixedNeighbours(unittest.TestCase):
    # Cameras in both namespaces, on both of the sandbox's subnets.
    CASES = [
        ("first namespace", 0, "192.0.2.40"),
        ("second namespace", 1, "192.0.2.41"),
        ("link-local", 1, "169.254.7.9"),
    ]

    def setUp(self):
        paths = os.environ["CAMVANE_SIM_CONTROLS"].split(",")
        self.assertEqual(len(paths), 2)
        self.sims = [ControlClient(p) for p in paths]
        for sim in self.sims:
            sim.call("reset")

    def tearDown(self):
        for sim in self.sims:
            sim.call("reset")
            sim.close()

    def place(self):
        for k, sim in enumerate(self.sims):
            sim.call("cameras", cameras=[{"ip": ip} for _, ns, ip in self.CASES if ns == k])

    def test_every_camera_address_gets_a_fixed_entry_for_its_own_namespace(self):
        self.place()
        macs = {}
        for _, ns, ip in self.CASES:
            fixed = wait_for(lambda: ip in permanent_neighbours() and permanent_neighbours()) or {}
            self.assertIn(ip, fixed, "no fixed entry for %s" % ip)
            macs.setdefault(ns, set()).add(fixed[ip])
        # One MAC per namespace, and the two namespaces' differ.
        self.assertEqual([len(m) for m in macs.values()], [1, 1])
        self.assertNotEqual(macs[0], macs[1])

    def test_talking_to_the_cameras_learns_no_entry(self):
        self.place()
        for name, _, ip in self.CASES:
            self.assertTrue(wait_for(lambda: ip in permanent_neighbours()), name)
            with socket.create_connection((ip, 80), timeout=10) as s:
                s.sendall(b"GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                self.assertTrue(s.recv(100).startswith(b"HTTP/1.1 "), name)
        addresses = {ip for _, _, ip in self.CASES}
        self.assertEqual(learned_neighbours() & addresses, set())


if __name__ == "__main__":
    if "CAMVANE_SIM_CONTROLS" not in os.environ:
        sys.exit("sandbox_test: run inside tests/sandbox/netsandbox.py --camera-netns 2 --sim")
    unittest.main(verbosity=2)
