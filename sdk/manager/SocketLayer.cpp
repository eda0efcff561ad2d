/*
 * One atomic flag, set by start and cleared by stop, is all this does.
 */
#include "SocketLayer.h"

#include <atomic>

namespace {
std::atomic<bool> g_socketLayerStarted{false};
} // namespace

bool StartSocketLayer()
{
    g_socketLayerStarted.store(true);
    return true;
}

void StopSocketLayer() { g_socketLayerStarted.store(false); }
