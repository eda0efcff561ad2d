#pragma once

#include <cstdint>
#include <string>

namespace imagefile {

// Both take 32-bit BGRA pixels, top row first, width * 4 bytes per row, and
// report whether the whole file reached the disk.
bool WriteBmp(const std::string& path, const uint8_t* bgra, int width, int height);
bool WriteJpeg(const std::string& path, const uint8_t* bgra, int width, int height, int quality = 90);

} // namespace imagefile
