#!/usr/bin/env python3
"""Camera simulator: plays many cameras at once in one network namespace.

Started by tests/sandbox/netsandbox.py inside a camera namespace; tests drive
it through its control socket (see control.py). Commands of its own:

    ping                      -> {}
    cameras  {cameras: [...]} replaces the cameras (see cameras.py)
    add_cameras {cameras: [...]}
    reset                     no cameras, empty logs

and each service's commands (wsdiscovery.py: discovery_log, discovery_clear;
soap.py: soap_log, soap_state, soap_clear;
assign.py: assign_log, assign_key, assign_clear;
mdns.py: mdns_log, mdns_clear; rtsp.py: rtsp_log, rtsp_clear).
"""

import argparse
import json
import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import guard  # noqa: E402
from cameras import Registry  # noqa: E402
from control import ControlServer  # noqa: E402
from loop import Loop  # noqa: E402
from netif import Interface  # noqa: E402
from wsdiscovery import WsDiscovery  # noqa: E402
from soap import SoapService  # noqa: E402
from assign import AssignService  # noqa: E402
from mdns import Mdns  # noqa: E402
from rtsp import RtspService  # noqa: E402

SERVICES = [WsDiscovery, SoapService, AssignService, Mdns, RtspService]


class Simulator:
    def __init__(self, args):
        self.seed = args.seed
        self.netns_index = args.netns_index
        self.loop = Loop()
        self.interface = Interface(args.interface)
        self.registry = Registry(self.interface)
        self.services = [cls(self) for cls in SERVICES]
        self.registry.services = self.services
        commands = {"ping": lambda req: {},
                    "cameras": lambda req: {"count": self.registry.replace(req.get("cameras", []))},
                    "add_cameras": lambda req: {"count": self.registry.add(req.get("cameras", []))},
                    "reset": self._reset}
        for s in self.services:
            commands.update(s.commands())
        self.commands = commands

    def _reset(self, req):
        self.registry.replace([])
        for s in self.services:
            for name, handler in s.commands().items():
                if name.endswith("_clear"):
                    handler({})
        return {}

    def warn(self, text):
        print("camsim[%d]: %s" % (self.netns_index, text), file=sys.stderr, flush=True)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--control", required=True, help="Unix socket path for the control channel")
    p.add_argument("--interface", default="eth0")
    p.add_argument("--netns-index", type=int, default=0)
    p.add_argument("--host-netns", help="inode of the host's network namespace")
    p.add_argument("--script", help="JSON file: cameras to load at start (per namespace index)")
    p.add_argument("--seed", type=int, default=None)
    args = p.parse_args()
    guard.refuse_unless_private(args.host_netns)

    sim = Simulator(args)
    if args.script:
        with open(args.script) as f:
            script = json.load(f)
        per_ns = script.get("namespaces", [script.get("cameras", [])])
        if args.netns_index < len(per_ns):
            sim.registry.replace(per_ns[args.netns_index])
    ControlServer(sim.loop, args.control, sim.commands)
    signal.signal(signal.SIGTERM, lambda *_: setattr(sim.loop, "running", False))
    sim.loop.run()


if __name__ == "__main__":
    main()
