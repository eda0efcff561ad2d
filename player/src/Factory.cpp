#include <new>

#include "AVPlayer.h"

namespace ORVAVPLAY {

IAVPlayer* AVPLAYERFacotry::ProduceAVPlayer() { return new (std::nothrow) AVPlayer; }

void AVPLAYERFacotry::DumpAVPlayer(IAVPlayer* player)
{
    if (player)
        delete static_cast<IDestroyable*>(static_cast<AVPlayer*>(player));
}

} // namespace ORVAVPLAY
