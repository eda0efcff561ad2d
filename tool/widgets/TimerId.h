#pragma once

#include <QObject>

// Stops the object's timer recorded in timerId, if one runs, and clears the id.
inline void StopTimer(QObject& object, int& timerId)
{
    if (timerId != 0) {
        object.killTimer(timerId);
        timerId = 0;
    }
}
