#!/usr/bin/env python3
"""Runs one command inside a private network sandbox.

    netsandbox.py [--camera-netns N] [--sim] [--sim-script FILE] -- COMMAND...

The sandbox is a user and network namespace of its own (the "tool" namespace,
where COMMAND runs) and N camera namespaces. All of them hang on one bridge in
the tool namespace, so the tool and every camera share one link, and multicast
is routed onto it. Only documentation and link-local addresses are used:

    tool namespace    br0  192.0.2.1/24   169.254.0.1/16
    camera ns k       eth0 192.0.2.(2+k)/24 169.254.0.(2+k)/16

With --sim the camera simulator (tests/camsim) runs in every camera namespace;
its control sockets are named in CAMVANE_SIM_CONTROLS (comma separated) and
CAMVANE_SIM_CONTROL (the first). Everything lives only as long as this process:
namespaces are tied to their processes, which die with it, pass or fail.

It works as root and as a normal user alike, since it always starts with
`unshare --user --map-root-user --net`.
"""

import argparse
import ctypes
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CAMSIM = os.path.join(os.path.dirname(HERE), "camsim", "camsim.py")
STAGE_ENV = "CAMVANE_SANDBOX_STAGE"
HOST_NETNS_ENV = "CAMVANE_HOST_NETNS"
PR_SET_PDEATHSIG = 1

TOOL_ADDRS = ["192.0.2.1/24", "169.254.0.1/16"]


def camera_addrs(k):
    return ["192.0.2.%d/24" % (2 + k), "169.254.0.%d/16" % (2 + k)]


def netns_inode(pid="self"):
    return os.stat("/proc/%s/ns/net" % pid).st_ino


def die_with_parent():
    """preexec_fn: a child of ours never outlives us."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def run(*cmd, netns_pid=None):
    if netns_pid is not None:
        cmd = ("nsenter", "--preserve-credentials", "-t", str(netns_pid), "-n", "--") + cmd
    subprocess.run(cmd, check=True)


def outer(argv):
    """Re-executes this script in a fresh user and network namespace."""
    if not shutil.which("unshare"):
        sys.exit("netsandbox: unshare (util-linux) is missing")
    env = dict(os.environ)
    env[STAGE_ENV] = "inner"
    env[HOST_NETNS_ENV] = str(netns_inode())
    cmd = ["unshare", "--user", "--map-root-user", "--net", "--fork", "--kill-child",
           "--", sys.executable, os.path.abspath(__file__)] + argv
    proc = subprocess.Popen(cmd, env=env)
    try:
        return proc.wait()
    except KeyboardInterrupt:
        proc.kill()
        return proc.wait()


def refuse_unless_private():
    host = os.environ.get(HOST_NETNS_ENV)
    mine = netns_inode()
    if host is None or str(mine) == host:
        sys.exit("netsandbox: refusing to run: not inside a network namespace of its own")
    try:
        if netns_inode(1) == mine:
            sys.exit("netsandbox: refusing to run: this is the namespace of process 1")
    except OSError:
        pass  # process 1 may be out of our sight; the recorded host namespace decides


class Sandbox:
    def __init__(self, camera_netns):
        self.camera_netns = camera_netns
        self.children = []
        self.camera_pids = []
        self.workdir = tempfile.mkdtemp(prefix="camvane-sandbox-")

    def spawn(self, cmd, **kw):
        proc = subprocess.Popen(cmd, preexec_fn=die_with_parent, **kw)
        self.children.append(proc)
        return proc

    def build(self):
        run("ip", "link", "set", "lo", "up")
        run("ip", "link", "add", "br0", "type", "bridge", "mcast_snooping", "0")
        for a in TOOL_ADDRS:
            run("ip", "addr", "add", a, "dev", "br0")
        run("ip", "link", "set", "br0", "up")
        run("ip", "route", "add", "224.0.0.0/4", "dev", "br0")
        mine = netns_inode()
        for k in range(self.camera_netns):
            holder = self.spawn(["unshare", "--net", "--", "sleep", "infinity"])
            deadline = time.monotonic() + 5
            while netns_inode(holder.pid) == mine:
                if time.monotonic() > deadline:
                    raise RuntimeError("camera namespace %d did not come up" % k)
                time.sleep(0.01)
            pid = holder.pid
            run("ip", "link", "add", "cam%d" % k, "type", "veth", "peer", "name", "eth0",
                "netns", str(pid))
            run("ip", "link", "set", "cam%d" % k, "master", "br0", "up")
            run("ip", "link", "set", "lo", "up", netns_pid=pid)
            run("ip", "link", "set", "eth0", "up", netns_pid=pid)
            for a in camera_addrs(k):
                run("ip", "addr", "add", a, "dev", "eth0", netns_pid=pid)
            run("ip", "route", "add", "224.0.0.0/4", "dev", "eth0", netns_pid=pid)
            self.camera_pids.append(pid)
        # Let the bridge ports leave their listening state before traffic flows.
        run("ip", "link", "set", "br0", "type", "bridge", "forward_delay", "0")

    def start_simulators(self, script):
        socks = []
        for k, pid in enumerate(self.camera_pids):
            sock = os.path.join(self.workdir, "sim%d.sock" % k)
            cmd = ["nsenter", "--preserve-credentials", "-t", str(pid), "-n", "--",
                   sys.executable, CAMSIM, "--control", sock, "--netns-index", str(k),
                   "--interface", "eth0", "--host-netns", os.environ[HOST_NETNS_ENV]]
            if script:
                cmd += ["--script", script]
            self.spawn(cmd)
            socks.append(sock)
        deadline = time.monotonic() + 15
        for sock in socks:
            while not os.path.exists(sock):
                if time.monotonic() > deadline:
                    raise RuntimeError("camera simulator did not start (%s)" % sock)
                for c in self.children:
                    if c.poll() is not None and c.returncode != 0:
                        raise RuntimeError("camera simulator exited with %d" % c.returncode)
                time.sleep(0.02)
        return socks

    def close(self):
        for c in self.children:
            if c.poll() is None:
                c.kill()
        for c in self.children:
            c.wait()
        shutil.rmtree(self.workdir, ignore_errors=True)


def inner(args):
    refuse_unless_private()
    box = Sandbox(args.camera_netns)
    try:
        box.build()
        env = dict(os.environ)
        env.pop(STAGE_ENV, None)
        env["CAMVANE_SANDBOX"] = json.dumps({
            "tool": [a.split("/")[0] for a in TOOL_ADDRS],
            "cameras": [[a.split("/")[0] for a in camera_addrs(k)] for k in range(args.camera_netns)],
        })
        if args.sim:
            socks = box.start_simulators(args.sim_script)
            env["CAMVANE_SIM_CONTROLS"] = ",".join(socks)
            env["CAMVANE_SIM_CONTROL"] = socks[0] if socks else ""
        return subprocess.run(args.command, env=env).returncode
    finally:
        box.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--camera-netns", type=int, default=1)
    parser.add_argument("--sim", action="store_true", help="run the camera simulator")
    parser.add_argument("--sim-script", help="camera script the simulator loads at start")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    argv = sys.argv[1:]
    args = parser.parse_args(argv)
    if args.command and args.command[0] == "--":
        args.command = args.command[1:]
    if not args.command:
        parser.error("no command given")
    if os.environ.get(STAGE_ENV) != "inner":
        return outer(argv)
    return inner(args)


if __name__ == "__main__":
    sys.exit(main())
