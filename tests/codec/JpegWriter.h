#pragma once

// JPEGs in layouts that ffmpeg's own encoder does not make (grey, 4:1:1,
// 4:4:0), written with libjpeg from a fixed colour pattern.

#include "ClipTools.h"

namespace decohub::test {

// lumaH x lumaV are the luma sampling factors (chroma is 1 x 1); grey makes
// a one-component JPEG.
Bytes WriteJpeg(int width, int height, int lumaH, int lumaV, bool grey);

} // namespace decohub::test
