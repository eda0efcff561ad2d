#pragma once

#include <QImage>

#include <memory>
#include <string>

#include "TestProcess.h"

// The RTSP test server on loopback, playing a clip made for the run: its left
// half red, its right half blue, so that a picture in the program's video
// area is told from an empty one. Every request needs Digest authentication
// with the given account. The clip goes in a new folder under `parent`,
// removed when the server goes.
class LiveVideoServer {
public:
    LiveVideoServer(int port, const std::string& user, const std::string& password, const std::string& parent = "/tmp");
    ~LiveVideoServer();
    LiveVideoServer(const LiveVideoServer&) = delete;
    LiveVideoServer& operator=(const LiveVideoServer&) = delete;

    bool Ready() const { return m_ready; }

private:
    std::string m_folder;
    std::unique_ptr<streamtest::TestProcess> m_server;
    bool m_ready = false;
};

// True when `shot` shows the clip: red on the left, blue on the right.
bool ShowsLiveClip(const QImage& shot);
