#pragma once

#include <gtest/gtest.h>

#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "BatchWorker.h"
#include "FakeSdk.h"

// Releases a held operation of a camera from another thread once a condition
// holds, for cases whose GUI thread blocks until the call has returned. A
// condition that never comes releases it after 30 s, so that the case fails
// instead of hanging.
class LateRelease {
public:
    LateRelease(std::function<bool()> ready, fakesdk::Op op, std::string mac)
        : m_thread([this, ready = std::move(ready), op, mac] {
              const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
              while (!ready() && std::chrono::steady_clock::now() < deadline) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
              m_inTime = ready();
              fakesdk::FindCamera(mac)->Release(op);
          })
    {
    }
    // Once the tab's batch has been asked to stop.
    LateRelease(const QWidget& tab, fakesdk::Op op, std::string mac)
        : LateRelease(StopAsked(tab.findChild<BatchWorker*>()), op, std::move(mac))
    {
    }
    ~LateRelease() { Join(); }

    // Waits for the release; true when the condition came before the deadline.
    bool Join()
    {
        if (m_thread.joinable()) {
            m_thread.join();
        }
        return m_inTime;
    }

private:
    static std::function<bool()> StopAsked(const BatchWorker* worker)
    {
        EXPECT_NE(worker, nullptr);
        return [worker] { return worker == nullptr || worker->StopRequested(); };
    }

    std::atomic<bool> m_inTime{false};
    std::thread m_thread;
};
