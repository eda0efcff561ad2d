"""TCP listeners the camera services share: one per camera address."""

import socket


def listener(sim, what, ip, port, backlog):
    """A non-blocking socket listening on ip:port, or None (the reason warned)."""
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        s.bind((ip, port))
    except OSError as exc:
        sim.warn("%s: cannot listen on %s:%d: %s" % (what, ip, port, exc))
        s.close()
        return None
    s.listen(backlog)
    s.setblocking(False)
    return s
