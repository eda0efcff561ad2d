"""Control socket: JSON requests and answers, one per line, over a Unix socket.

A request is an object with "cmd"; the answer is an object with "ok" and,
on failure, "error". Services add commands of their own. The server lives in
the simulator; the client is what the Python tests drive it with."""

import json
import os
import socket


class ControlServer:
    def __init__(self, loop, path, commands):
        self._loop = loop
        self._commands = commands
        if os.path.exists(path):
            os.unlink(path)
        self._listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._listener.bind(path + ".tmp")
        self._listener.listen(16)
        # The harness waits for the path to appear: rename once we can accept.
        os.rename(path + ".tmp", path)
        self._buffers = {}
        loop.add_reader(self._listener, self._accept)

    def _accept(self, listener):
        conn, _ = listener.accept()
        self._buffers[conn] = b""
        self._loop.add_reader(conn, self._read)

    def _drop(self, conn):
        self._loop.remove_reader(conn)
        self._buffers.pop(conn, None)
        conn.close()

    def _read(self, conn):
        # A client may go away at any moment, even before reading its answer:
        # that ends its connection, never the simulator.
        try:
            data = conn.recv(1 << 20)
        except OSError:
            data = b""
        if not data:
            self._drop(conn)
            return
        buf = self._buffers[conn] + data
        while b"\n" in buf:
            line, buf = buf.split(b"\n", 1)
            if line.strip():
                try:
                    conn.sendall((json.dumps(self._handle(line)) + "\n").encode())
                except OSError:
                    self._drop(conn)
                    return
        self._buffers[conn] = buf

    def _handle(self, line):
        try:
            req = json.loads(line)
            handler = self._commands.get(req.get("cmd"))
            if handler is None:
                return {"ok": False, "error": "unknown command %r" % req.get("cmd")}
            answer = handler(req) or {}
            answer.setdefault("ok", True)
            return answer
        except Exception as exc:  # a bad request must not take the simulator down
            return {"ok": False, "error": "%s: %s" % (type(exc).__name__, exc)}


class ControlClient:
    """One connection to a simulator's control socket; path defaults to the
    sandbox's first simulator (CAMVANE_SIM_CONTROL)."""

    def __init__(self, path=None):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(os.environ["CAMVANE_SIM_CONTROL"] if path is None else path)
        self.file = self.sock.makefile("rwb")

    def call(self, cmd, **args):
        """Sends one request; fails unless the answer says ok."""
        self.file.write((json.dumps(dict(args, cmd=cmd)) + "\n").encode())
        self.file.flush()
        answer = json.loads(self.file.readline())
        assert answer.get("ok"), answer
        return answer

    def close(self):
        self.file.close()
        self.sock.close()
