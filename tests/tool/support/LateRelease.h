#pragma once

#include <gtest/gtest.h>

#include <QWidget>

#include <chrono>
#include <string>
#include <thread>

#include "BatchWorker.h"
#include "FakeSdk.h"

// Releases a held operation of a camera from another thread once the tab's
// batch has been asked to stop, for cases whose GUI thread blocks until the
// call has returned. A stop that never comes releases it after 30 s, so that
// the case fails instead of hanging.
class LateRelease {
public:
    LateRelease(const QWidget& tab, fakesdk::Op op, std::string mac)
    {
        const BatchWorker* worker = tab.findChild<BatchWorker*>();
        EXPECT_NE(worker, nullptr);
        m_thread = std::thread([worker, op, mac] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (worker != nullptr && !worker->StopRequested() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            fakesdk::FindCamera(mac)->Release(op);
        });
    }
    ~LateRelease() { m_thread.join(); }

private:
    std::thread m_thread;
};
