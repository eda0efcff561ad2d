"""Answers of hostile cameras: too large to hold, or too slow to wait for.

A SOAP script (see soap.py) may hold:

    flood {element, bytes}  the response element holds <element> with `bytes`
                            bytes of text ("A"); the answer is made while it
                            is sent, as fast as the client reads it. With
                            gzip true it goes out compressed: a few hundred
                            kilobytes that inflate to `bytes`.
    trickle_ms N            the answer one byte every N ms

Both are streamed from the simulator's loop without blocking it; a client that
closes its end ends the stream.
"""

import zlib

MARK = "\x00FLOOD\x00"  # where the filler goes, in the envelope text
PIECE = 1 << 16
FILLER = b"A" * PIECE


def flood_inner(script):
    """The response element's content: the flooded element, filler marked."""
    element = script["flood"].get("element", "Filler")
    return "<%s>%s</%s>" % (element, MARK, element)


def _plain_pieces(head, size, tail):
    yield head
    left = size
    while left > 0:
        n = min(left, PIECE)
        yield FILLER[:n]
        left -= n
    yield tail


def flood_body(text, script):
    """(length, pieces) of the answer body: `text` with the filler at MARK."""
    head, tail = (part.encode("utf-8") for part in text.split(MARK, 1))
    size = int(script["flood"]["bytes"])
    if not script.get("gzip"):
        return len(head) + size + len(tail), _plain_pieces(head, size, tail)
    # The compressed form is small: made at once, without the inflated text.
    packer = zlib.compressobj(9, zlib.DEFLATED, 16 + zlib.MAX_WBITS)  # gzip framing
    out = [packer.compress(piece) for piece in _plain_pieces(head, size, tail)]
    out.append(packer.flush())
    data = b"".join(out)
    return len(data), iter([data[i:i + PIECE] for i in range(0, len(data), PIECE)])


def trickle(data):
    """The answer one byte at a time."""
    return (data[i:i + 1] for i in range(len(data)))


def stream(loop, conn, pieces, pause_s=0.0):
    """Sends the pieces in turn, pause_s apart (0: as fast as the peer reads),
    from loop timers on the connection's non-blocking socket; closes at the
    end, or when sending fails because the peer went away."""
    pending = [b""]

    def step():
        if conn.closed:
            return
        if not pending[0]:
            piece = next(pieces, None)
            if piece is None:
                conn.close()
                return
            pending[0] = piece
        try:
            sent = conn.sock.send(pending[0])
        except (BlockingIOError, InterruptedError):
            sent = 0
        except OSError:
            conn.close()
            return
        pending[0] = pending[0][sent:]
        if pending[0]:
            loop.call_later(0.005 if sent == 0 else 0.0, step)  # the peer's buffer is full
        else:
            loop.call_later(pause_s, step)

    step()
