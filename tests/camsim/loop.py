"""A small single-threaded event loop: readable sockets and one-shot timers."""

import heapq
import itertools
import selectors
import time


class Loop:
    def __init__(self):
        self._sel = selectors.DefaultSelector()
        self._timers = []
        self._seq = itertools.count()
        self.running = True

    def add_reader(self, sock, callback):
        self._sel.register(sock, selectors.EVENT_READ, callback)

    def remove_reader(self, sock):
        try:
            self._sel.unregister(sock)
        except (KeyError, ValueError):
            pass

    def call_later(self, delay_s, callback, *args):
        heapq.heappush(self._timers, (time.monotonic() + delay_s, next(self._seq), callback, args))

    def run(self):
        while self.running:
            timeout = 1.0
            if self._timers:
                timeout = max(0.0, min(timeout, self._timers[0][0] - time.monotonic()))
            for key, _ in self._sel.select(timeout):
                key.data(key.fileobj)
            now = time.monotonic()
            while self._timers and self._timers[0][0] <= now:
                _, _, callback, args = heapq.heappop(self._timers)
                callback(*args)
