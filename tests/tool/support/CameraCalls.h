#pragma once

#include <QTest>

#include "WorkInFlight.h"

// A tab's camera call runs on a worker and shows its result when the answer
// has come back: waits until no call is in flight any more and its result
// (message boxes included) has been shown.
inline bool WaitForCameraCalls(int limitMs = 30000)
{
    return QTest::qWaitFor([] { return WorkInFlight::Instance().Count() == 0; }, limitMs);
}
