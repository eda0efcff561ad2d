#include <new>

#include "AVPlayer.h"

namespace ORVAVPLAY {

IAVPlayer* AVPLAYERFacotry::ProduceAVPlayer() { return new (std::nothrow) AVPlayer; }

void AVPLAYERFacotry::DumpAVPlayer(IAVPlayer* player)
{
    // Every IAVPlayer handed out is an AVPlayer; its destructor is the one
    // that the IDestroyable slot holds.
    delete static_cast<AVPlayer*>(player);
}

} // namespace ORVAVPLAY
