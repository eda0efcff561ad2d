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

COMMAND starts only once the network is ready: every link up with its queue in
place and every bridge port forwarding, the addresses and the multicast routes
set, and (with --sim) every simulator answering on its control socket. A Probe
sent before that could be dropped unseen.

Neighbour (ARP) entries are fixed, not learned: each camera namespace holds one
for every tool address, and the tool namespace one for every address a camera
namespace holds, kept up to date as the simulator adds and drops addresses.
The kernel's table of learned entries is shared by every namespace of the
machine (gc_thresh3, 1024 by default); on a crowded machine it fills up and a
connection to a camera whose entry could not be made fails. Fixed entries do
not count against that limit.

It works as root and as a normal user alike, since it always starts with
`unshare --user --map-root-user --net`.
"""

import argparse
import ctypes
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CAMSIM = os.path.join(os.path.dirname(HERE), "camsim", "camsim.py")
STAGE_ENV = "CAMVANE_SANDBOX_STAGE"
HOST_NETNS_ENV = "CAMVANE_HOST_NETNS"
PR_SET_PDEATHSIG = 1

TOOL_ADDRS = ["192.0.2.1/24", "169.254.0.1/16"]
# Fixed, so that the camera namespaces' entries for the tool stay right
# whichever ports join the bridge (a bridge otherwise takes a port's MAC).
TOOL_MAC = "02:00:c0:00:02:01"
MULTICAST_ROUTE = "224.0.0.0/4"
READY_TIMEOUT_S = 60


def camera_addrs(k):
    return ["192.0.2.%d/24" % (2 + k), "169.254.0.%d/16" % (2 + k)]


def netns_inode(pid="self"):
    return os.stat("/proc/%s/ns/net" % pid).st_ino


def die_with_parent():
    """preexec_fn: a child of ours never outlives us."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def in_netns(cmd, netns_pid):
    if netns_pid is None:
        return tuple(cmd)
    return ("nsenter", "--preserve-credentials", "-t", str(netns_pid), "-n", "--") + tuple(cmd)


def run(*cmd, netns_pid=None):
    subprocess.run(in_netns(cmd, netns_pid), check=True)


def ip_json(*args, netns_pid=None):
    out = subprocess.run(in_netns(("ip", "-j") + args, netns_pid), check=True, stdout=subprocess.PIPE).stdout
    return json.loads(out or b"[]")


def link_unready(link):
    """Why a link cannot carry traffic yet, or None. The queue stays the
    dropping placeholder "noop" until the kernel has seen the carrier."""
    name = link.get("ifname")
    if link.get("operstate") != "UP":
        return "%s is %s" % (name, link.get("operstate"))
    if link.get("qdisc") in (None, "noop"):
        return "%s has no queue yet" % name
    port = link.get("linkinfo", {}).get("info_slave_data")
    if port is not None and port.get("state") != "forwarding":
        return "bridge port %s is %s" % (name, port.get("state"))
    return None


def addresses_missing(dev, wanted, netns_pid=None):
    held = set()
    for link in ip_json("addr", "show", "dev", dev, netns_pid=netns_pid):
        for a in link.get("addr_info", []):
            if a.get("family") == "inet" and not a.get("tentative"):
                held.add("%s/%s" % (a.get("local"), a.get("prefixlen")))
    return [a for a in wanted if a not in held]


def has_route(dev, dst, netns_pid=None):
    return any(r.get("dst") == dst for r in ip_json("route", "show", dst, "dev", dev, netns_pid=netns_pid))


class NeighbourKeeper:
    """Fixed tool-side neighbour entries for every IPv4 address of a camera
    namespace's eth0, following the addresses as they come and go."""

    def __init__(self):
        self._lock = threading.Lock()
        self._batch = subprocess.Popen(["ip", "-force", "-batch", "-"], stdin=subprocess.PIPE,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       preexec_fn=die_with_parent)
        self._monitors = []
        self._owner = {}  # address -> MAC of the camera namespace holding it

    def _send(self, changes, mac):
        with self._lock:
            text = "".join(self._line(verb, ip, mac) for verb, ip in changes)
            if text:
                self._batch.stdin.write(text.encode())
                self._batch.stdin.flush()

    def _line(self, verb, ip, mac):
        """Under self._lock. An address that went over to another camera
        namespace keeps the entry its new holder made."""
        if verb == "del":
            if self._owner.get(ip) != mac:
                return ""
            del self._owner[ip]
            return "neigh del %s dev br0\n" % ip
        self._owner[ip] = mac
        return "neigh replace %s lladdr %s dev br0 nud permanent\n" % (ip, mac)

    def follow(self, netns_pid, mac):
        """Starts following one camera namespace: its present addresses now,
        later ones as the kernel reports them."""
        mon = subprocess.Popen(in_netns(("ip", "-o", "-4", "monitor", "address", "dev", "eth0"), netns_pid),
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
        self._monitors.append(mon)
        threading.Thread(target=self._watch, args=(mon, mac), daemon=True).start()
        self.resync(netns_pid, mac)

    def resync(self, netns_pid, mac):
        changes = []
        for link in ip_json("addr", "show", "dev", "eth0", netns_pid=netns_pid):
            for a in link.get("addr_info", []):
                if a.get("family") == "inet":
                    changes.append(("add", a["local"]))
        self._send(changes, mac)

    def _watch(self, mon, mac):
        for raw in mon.stdout:
            words = raw.decode("utf-8", "replace").split()
            verb = "add"
            if words and words[0] == "Deleted":
                verb, words = "del", words[1:]
            if len(words) >= 4 and words[2] == "inet":
                try:
                    self._send([(verb, words[3].split("/")[0])], mac)
                except (OSError, ValueError):
                    return  # the sandbox is closing

    def close(self):
        for mon in self._monitors:
            if mon.poll() is None:
                mon.kill()
            mon.wait()
        try:
            self._batch.stdin.close()
        except OSError:
            pass
        self._batch.kill()
        self._batch.wait()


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


def simulator_answers(path):
    """True when the simulator behind the control socket answers a ping."""
    try:
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            s.settimeout(10)
            s.connect(path)
            s.sendall(b'{"cmd": "ping"}\n')
            answer = b""
            while not answer.endswith(b"\n"):
                chunk = s.recv(4096)
                if not chunk:
                    return False
                answer += chunk
        return json.loads(answer).get("ok") is True
    except (OSError, ValueError):
        return False


class Sandbox:
    def __init__(self, camera_netns):
        self.camera_netns = camera_netns
        self.children = []
        self.camera_pids = []
        self.camera_macs = []
        self.neighbours = None
        self.sockets = []
        self.workdir = tempfile.mkdtemp(prefix="camvane-sandbox-")

    def spawn(self, cmd, **kw):
        proc = subprocess.Popen(cmd, preexec_fn=die_with_parent, **kw)
        self.children.append(proc)
        return proc

    def build(self):
        run("ip", "link", "set", "lo", "up")
        run("ip", "link", "add", "br0", "address", TOOL_MAC, "type", "bridge", "mcast_snooping", "0")
        for a in TOOL_ADDRS:
            run("ip", "addr", "add", a, "dev", "br0")
        run("ip", "link", "set", "br0", "up")
        run("ip", "route", "add", MULTICAST_ROUTE, "dev", "br0")
        self.neighbours = NeighbourKeeper()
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
            run("ip", "route", "add", MULTICAST_ROUTE, "dev", "eth0", netns_pid=pid)
            for a in TOOL_ADDRS:
                run("ip", "neigh", "replace", a.split("/")[0], "lladdr", TOOL_MAC, "dev", "eth0",
                    "nud", "permanent", netns_pid=pid)
            mac = ip_json("link", "show", "dev", "eth0", netns_pid=pid)[0]["address"]
            self.neighbours.follow(pid, mac)
            self.camera_pids.append(pid)
            self.camera_macs.append(mac)
        # Let the bridge ports leave their listening state before traffic flows.
        run("ip", "link", "set", "br0", "type", "bridge", "forward_delay", "0")

    def unready(self):
        """What still keeps the network from carrying traffic, or None."""
        for link in ip_json("-d", "link", "show"):
            if link.get("ifname") == "br0" and not self.camera_pids:
                continue  # a bridge without ports never sees a carrier
            if link.get("ifname") != "lo" and link_unready(link):
                return link_unready(link)
        missing = addresses_missing("br0", TOOL_ADDRS)
        if missing:
            return "br0 lacks %s" % ", ".join(missing)
        if not has_route("br0", MULTICAST_ROUTE):
            return "no multicast route on br0"
        for k, pid in enumerate(self.camera_pids):
            for link in ip_json("-d", "link", "show", "dev", "eth0", netns_pid=pid):
                if link_unready(link):
                    return "camera namespace %d: %s" % (k, link_unready(link))
            missing = addresses_missing("eth0", camera_addrs(k), netns_pid=pid)
            if missing:
                return "camera namespace %d lacks %s" % (k, ", ".join(missing))
            if not has_route("eth0", MULTICAST_ROUTE, netns_pid=pid):
                return "camera namespace %d: no multicast route" % k
        for sock in self.sockets:
            if not simulator_answers(sock):
                return "the simulator at %s does not answer" % sock
        return None

    def wait_until_ready(self):
        deadline = time.monotonic() + READY_TIMEOUT_S
        while True:
            why = self.unready()
            if why is None:
                break
            if time.monotonic() > deadline:
                raise RuntimeError("the sandbox network is not ready after %d s: %s" % (READY_TIMEOUT_S, why))
            self.check_children()
            time.sleep(0.02)
        # Addresses a simulator added before its namespace was followed.
        for pid, mac in zip(self.camera_pids, self.camera_macs):
            self.neighbours.resync(pid, mac)

    def check_children(self):
        for c in self.children:
            if c.poll() is not None and c.returncode != 0:
                raise RuntimeError("%s exited with %d" % (c.args[-1] if c.args else "a helper", c.returncode))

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
        self.sockets = socks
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
        if self.neighbours is not None:
            self.neighbours.close()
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
        box.wait_until_ready()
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
