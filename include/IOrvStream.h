#pragma once

#include <cstdint>
#include <string>

// Native window a stream draws into: an X11 window id (what QWidget::winId()
// gives). 0 means no window: the stream then decodes without drawing.
using OrvWindowHandle = uintptr_t;

// Results of the IOrvStream operations.
enum OrvStreamResult : int {
    ORV_STREAM_OK = 0,
    ORV_STREAM_E_ADDRESS = -1,  // not an rtsp/rtsps address, or not usable as one
    ORV_STREAM_E_NOT_OPEN = -2, // Play before a successful Open
    ORV_STREAM_E_BUSY = -3,     // Open while the stream plays
    ORV_STREAM_E_FAIL = -4,     // out of resources (no thread)
};

// One live RTSP stream. Made and freed only by StreamerFactory, so the
// destructor is protected and deliberately not virtual. Threads and blocking:
// include/THREADS.md.
class IOrvStream {
public:
    // Keeps the address and the credentials for the next Play. Never connects,
    // so it never blocks. Only rtsp:// and rtsps:// addresses are accepted; the
    // user name and password replace any user info written in the address.
    virtual int Open(std::string address, std::string userName, std::string password) = 0;
    // Starts connecting, decoding and drawing on the stream's thread and returns
    // at once; a stream that fails to connect just shows nothing. Play while
    // playing does nothing.
    virtual int Play() = 0;
    // Ends playback and waits for the stream's thread, also against a server
    // that stopped answering. A second Stop, or a Stop before Play, does
    // nothing.
    virtual int Stop() = 0;
    // Window for the pictures, scaled to its size at each picture; may be
    // changed while playing.
    virtual int SetPlayWindow(OrvWindowHandle window) = 0;

protected:
    ~IOrvStream() = default;
};
