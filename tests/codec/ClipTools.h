#pragma once

// Test and benchmark helpers: clips made with ffmpeg at run time, ffmpeg's
// own decode as the reference, and H.265 streams cut into packets.

#include <cstdint>
#include <string>
#include <vector>

namespace decohub::test {

using Bytes = std::vector<uint8_t>;

// A fresh temporary folder, removed with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string Path(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Runs ffmpeg (-nostdin -y are added) and waits; true on exit 0. Only
// errors are shown, unless logPath is given: then ffmpeg's ordinary messages
// go to that file.
bool RunFfmpeg(const std::vector<std::string>& args, const std::string& logPath = "");

Bytes ReadFile(const std::string& path);
void WriteFile(const std::string& path, const Bytes& bytes);

// Encodes frames of lavfi's testsrc of the given size with libx265
// (ultrafast, one thread; x265Params are appended) into a raw Annex B
// stream. pixFmt is the encoder's input format.
bool MakeHevcClip(const std::string& path, int width, int height, int frames, const std::string& x265Params,
                  const std::string& pixFmt = "yuv420p");

// ffmpeg's own decode of any clip, as raw frames in pixFmt one after another.
Bytes DecodeWithFfmpeg(const std::string& clip, const std::string& pixFmt);

// The packets a camera would send: the leading parameter sets alone, then
// each access unit (its parameter sets, SEI and slices) as one packet.
std::vector<Bytes> SplitHevcPackets(const Bytes& stream);

// One 8-bit planar picture, tightly packed.
struct Picture {
    int width = 0;
    int height = 0;
    int chromaWidth = 0;
    int chromaHeight = 0;
    Bytes y, u, v;
};

// Frame number index of raw planar 8-bit frames (chroma subsampled by
// 1 << shiftX and 1 << shiftY, sizes rounded up), as ffmpeg writes them;
// shiftX < 0 means grey, one plane only.
Picture RawFrame(const Bytes& raw, int width, int height, int shiftX, int shiftY, int index);

// A picture handed over as plane pointers and strides, copied tight.
Picture CopyPlanes(const uint8_t* y, int strideY, const uint8_t* u, int strideU, const uint8_t* v, int strideV,
                   int width, int height, int chromaWidth, int chromaHeight);

} // namespace decohub::test
