#pragma once

#include <cstdint>
#include <string>

#include "ORVAVPlayer.h"

namespace ORVAVPLAY {

// libswscale, loaded when first needed: from the folder of the player's own
// library file first, then from the system's search path.
class ScalerLibrary {
public:
    ~ScalerLibrary();
    // Loads the library and looks up its three functions once; true when the
    // library and its context function were found.
    bool Bind();
    // The frame as BGRA (top row first, width * 4 bytes a row) into dst, which
    // holds width * height * 4 zeroed bytes. Without the scaling function the
    // zeroed buffer counts as converted.
    bool Convert(const MediaFrame& frame, uint8_t* dst);

    // The file name looked for in both places (libswscale.so.6 unless changed).
    static void SetFileName(const std::string& name);

private:
    void* module_ = nullptr;
    void* getContext_ = nullptr;
    void* scale_ = nullptr;
    void* freeContext_ = nullptr;
    bool tried_ = false;
};

} // namespace ORVAVPLAY
