#pragma once

#include <QTest>

#include "CameraCall.h"

// A tab's camera call runs on a worker and shows its result when the answer
// has come back: waits until no such call is in flight any more and its
// result (message boxes included) has been shown. Uploads are not waited for.
inline bool WaitForCameraCalls(int limitMs = 30000)
{
    return QTest::qWaitFor([] { return CameraCall::Running() == 0; }, limitMs);
}
