/*
 * Helpers that run the ffmpeg executable as a child process and deal with the files and streams it
 * makes. RunFfmpeg spawns the binary named by DECOHUB_FFMPEG and waits for it to finish.
 * MakeHevcClip and DecodeWithFfmpeg are built on it and write files whose bytes ReadFile loads,
 * and ScratchDir gives those files a folder that is deleted with its object. SplitHevcPackets cuts
 * a raw Annex B stream into per-access-unit packets. RawFrame and CopyPlanes both yield tightly
 * packed Picture values, the first from ffmpeg's raw output and the second from strided plane
 * pointers, so the two can be compared byte for byte.
 */
#include "ClipTools.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

// The parent's environment, handed unchanged to the spawned ffmpeg.
extern char** environ;

namespace decohub::test {

ScratchDir::ScratchDir()
{
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern has to be a writable buffer;
    // std::string::data() gives one.
    std::string pattern = (std::filesystem::temp_directory_path() / "decohub-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    // Only reached when mkdtemp succeeded, so path_ always names a folder this object created.
    path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    // The error_code overload keeps remove_all from throwing out of the destructor; a folder that
    // cannot be removed is left behind without notice.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

bool RunFfmpeg(const std::vector<std::string>& args, const std::string& logPath)
{
    // Fixed options go before the caller's: -v error keeps ffmpeg quiet unless a log file is
    // given, -nostdin stops it reading the terminal, and -y lets it overwrite outputs.
    std::vector<std::string> all = {DECOHUB_FFMPEG, "-v", logPath.empty() ? "error" : "info", "-nostdin", "-y"};
    all.insert(all.end(), args.begin(), args.end());
    // argv points into the strings held by all, so all must stay alive and unchanged until
    // posix_spawn has returned.
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    // posix_spawn needs the argument list to end with a null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!logPath.empty())
        posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // posix_spawn, unlike posix_spawnp, does not search PATH, so DECOHUB_FFMPEG has to be a path
    // to the executable.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    // Waiting for this exact pid means the call returns only after ffmpeg has exited.
    if (waitpid(pid, &status, 0) != pid)
        return false;
    // A child killed by a signal is not WIFEXITED, so it counts as a failure just like a nonzero
    // exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file that cannot be opened reads as empty Bytes, which is indistinguishable from an empty
// file.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Any existing file is truncated; a failed open or write is not reported.
void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool MakeHevcClip(const std::string& path, int width, int height, int frames, const std::string& x265Params,
                  const std::string& pixFmt)
{
    // One encoder thread: libx265 corrupts its heap on tiny frames when its
    // thread pool is sized for two cores, and one thread keeps clips the same.
    std::string params = "log-level=error:pools=1:frame-threads=1";
    // The caller's parameters are appended after the fixed ones, joined by the ':' separator x265
    // uses.
    if (!x265Params.empty())
        params += ":" + x265Params;
    return RunFfmpeg({"-f", "lavfi", "-i",
                      "testsrc=size=" + std::to_string(width) + "x" + std::to_string(height) + ":rate=25", "-frames:v",
                      std::to_string(frames), "-pix_fmt", pixFmt, "-c:v", "libx265", "-preset", "ultrafast",
                      "-x265-params", params, "-f", "hevc", path});
}

Bytes DecodeWithFfmpeg(const std::string& clip, const std::string& pixFmt)
{
    // The raw output is written next to the clip, with the pixel format in its name, so decodes of
    // one clip to different formats do not collide.
    const std::string out = clip + "." + pixFmt + ".raw";
    // -fps_mode passthrough writes each decoded frame once, so frame n of the output is the n-th
    // picture in display order.
    if (!RunFfmpeg({"-i", clip, "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", pixFmt, out}))
        return {};
    return ReadFile(out);
}

std::vector<Bytes> SplitHevcPackets(const Bytes& stream)
{
    // Start of each NAL unit's start code, and of its header.
    struct Nal {
        size_t begin;
        size_t header;
    };
    std::vector<Nal> nals;
    // Every 00 00 01 marks a start code; a zero just before it is counted as part of a four-byte
    // start code, and i += 2 plus the loop's ++i resumes right after the 01.
    for (size_t i = 0; i + 3 <= stream.size(); ++i) {
        if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1) {
            const size_t begin = (i > 0 && stream[i - 1] == 0) ? i - 1 : i;
            nals.push_back({begin, i + 3});
            i += 2;
        }
    }
    std::vector<Bytes> packets;
    Bytes current;
    bool currentHasSlice = false;
    bool currentOnlyParameterSets = false;
    for (size_t n = 0; n < nals.size(); ++n) {
        // A NAL unit runs up to the start of the next start code, including any leading zero byte
        // of it, or to the end of the stream.
        const size_t end = n + 1 < nals.size() ? nals[n + 1].begin : stream.size();
        const size_t h = nals[n].header;
        // The two header bytes and the first byte after them must all be present; a shorter NAL
        // unit is left out of every packet.
        if (h + 3 > end)
            continue;
        // The NAL type is bits 1 to 6 of the first header byte; types below 32 are slices, and for
        // them the top bit of the byte after the header is first_slice_segment_in_pic_flag.
        const int type = (stream[h] >> 1) & 0x3F;
        const bool slice = type < 32;
        const bool firstSlice = slice && (stream[h + 2] & 0x80);
        const bool parameterSet = type >= 32 && type <= 34;
        // Parameter sets (VPS, SPS, PPS), type 35 and type 39 open a new access unit, as does a
        // first slice segment of a picture.
        const bool startsUnit = parameterSet || type == 35 || type == 39 || firstSlice;
        // A packet is closed when it already holds a slice and a new access unit begins, or when
        // it is the leading run of parameter sets and something else arrives. Example: VPS SPS PPS
        // SEI slice VPS... gives [VPS SPS PPS], [SEI slice], and then a new packet starting at the
        // second VPS.
        if (!current.empty() && ((currentHasSlice && startsUnit) || (currentOnlyParameterSets && !parameterSet))) {
            packets.push_back(std::move(current));
            current.clear();
            currentHasSlice = false;
        }
        if (current.empty())
            currentOnlyParameterSets = parameterSet && packets.empty();
        else if (!parameterSet)
            currentOnlyParameterSets = false;
        currentHasSlice = currentHasSlice || slice;
        current.insert(current.end(), stream.begin() + static_cast<ptrdiff_t>(nals[n].begin),
                       stream.begin() + static_cast<ptrdiff_t>(end));
    }
    if (!current.empty())
        packets.push_back(std::move(current));
    return packets;
}

namespace {

// Rounds value / 2^shift up, relying on the right shift of a negative number rounding toward minus
// infinity: for 45 and 1, -45 >> 1 is -23, giving 23.
int CeilShift(int value, int shift) { return -((-value) >> shift); }

} // namespace

Picture RawFrame(const Bytes& raw, int width, int height, int shiftX, int shiftY, int index)
{
    Picture p;
    p.width = width;
    p.height = height;
    // A negative shiftX means a grey source: both chroma sizes are 0, so u and v stay empty and a
    // frame is the luma plane alone.
    const bool grey = shiftX < 0;
    p.chromaWidth = grey ? 0 : CeilShift(width, shiftX);
    p.chromaHeight = grey ? 0 : CeilShift(height, shiftY);
    const size_t luma = static_cast<size_t>(width) * height;
    const size_t chroma = static_cast<size_t>(p.chromaWidth) * p.chromaHeight;
    const size_t frame = luma + 2 * chroma;
    // Frames are laid out back to back with the same size; for 46x26 in 4:2:0 that is 1196 luma
    // bytes plus two 23x13 chroma planes of 299 bytes each, 1794 bytes per frame.
    const size_t at = frame * static_cast<size_t>(index);
    // An index beyond the decoded frames yields an empty Picture with width 0, which will not
    // match any real picture.
    if (raw.size() < at + frame)
        return Picture{};
    const auto base = raw.begin() + static_cast<ptrdiff_t>(at);
    p.y.assign(base, base + static_cast<ptrdiff_t>(luma));
    p.u.assign(base + static_cast<ptrdiff_t>(luma), base + static_cast<ptrdiff_t>(luma + chroma));
    p.v.assign(base + static_cast<ptrdiff_t>(luma + chroma), base + static_cast<ptrdiff_t>(frame));
    return p;
}

Picture CopyPlanes(const uint8_t* y, int strideY, const uint8_t* u, int strideU, const uint8_t* v, int strideV,
                   int width, int height, int chromaWidth, int chromaHeight)
{
    Picture p;
    p.width = width;
    p.height = height;
    p.chromaWidth = chromaWidth;
    p.chromaHeight = chromaHeight;
    // Copies only w bytes of each of h rows, dropping whatever padding lies between the row width
    // and the stride.
    auto copy = [](Bytes* out, const uint8_t* plane, int stride, int w, int h) {
        for (int row = 0; row < h; ++row)
            out->insert(out->end(), plane + static_cast<ptrdiff_t>(row) * stride,
                        plane + static_cast<ptrdiff_t>(row) * stride + w);
    };
    copy(&p.y, y, strideY, width, height);
    copy(&p.u, u, strideU, chromaWidth, chromaHeight);
    copy(&p.v, v, strideV, chromaWidth, chromaHeight);
    return p;
}

} // namespace decohub::test
