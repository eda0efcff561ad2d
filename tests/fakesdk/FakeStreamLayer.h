#pragma once

#include "StreamManager.h"

namespace fakesdk::detail {

// The stream layer under the real stream manager: logged streams that keep
// the Stream library's rules (Open takes rtsp and rtsps addresses only, Play
// needs an Open, Open while playing is refused) and draw nothing, unless
// they play through a real stream layer (SetStreamsPlayThrough).
StreamBackends FakeStreamBackends();

} // namespace fakesdk::detail
