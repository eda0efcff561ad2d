// Decode speed of Decohub against ffmpeg's own single-threaded decode of the
// same 1080p clips (ffmpeg -threads 1 -i clip -f null -), as a ratio of
// frames per second measured in one run. Goal: 0.95 or more.
// Usage: decohub_decode_bench [frames per clip, default 120]

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ClipTools.h"
#include "Decohub.h"

using decohub::test::Bytes;

namespace {

int g_frames = 120;
constexpr int kRuns = 5;

struct Result {
    double decohubFps = 0;
    double ffmpegFps = 0;
};

void CountPicture(const DecodedFrame* frame, void* user) { *static_cast<int*>(user) += frame->kind == 0; }

// One run: every packet through a fresh decoder.
double DecohubFps(CodecType type, const std::vector<Bytes>& packets, int* pictures)
{
    IDecoder* decoder = Decohub::CreateDecoder(type);
    int count = 0;
    decoder->SetCallback(CountPicture, &count);
    const auto start = std::chrono::steady_clock::now();
    for (const Bytes& p : packets) {
        const EncodedPacket packet{p.data(), static_cast<int32_t>(p.size()), 0};
        decoder->Decode(&packet);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Decohub::ReleaseDecoder(decoder, type);
    *pictures = count;
    return seconds > 0 ? count / seconds : 0;
}

// One run of ffmpeg, by its own account of the decoding time (-benchmark
// rtime), which leaves out its start-up.
double FfmpegFps(const std::string& clip, const std::string& log, int frames)
{
    if (!decohub::test::RunFfmpeg({"-benchmark", "-threads", "1", "-i", clip, "-f", "null", "-"}, log))
        return 0;
    std::ifstream in(log);
    std::string line;
    double rtime = 0;
    while (std::getline(in, line)) {
        const size_t at = line.find("rtime=");
        if (at != std::string::npos)
            rtime = std::stod(line.substr(at + 6));
    }
    return rtime > 0 ? frames / rtime : 0;
}

// JPEGs of an MJPEG stream made by ffmpeg: each ends at its EOI marker
// (ffmpeg writes no thumbnails, and scan data never holds FF D9).
std::vector<Bytes> SplitJpegs(const Bytes& stream)
{
    std::vector<Bytes> out;
    size_t begin = 0;
    for (size_t i = 0; i + 1 < stream.size(); ++i) {
        if (stream[i] == 0xFF && stream[i + 1] == 0xD9) {
            out.emplace_back(stream.begin() + static_cast<ptrdiff_t>(begin),
                             stream.begin() + static_cast<ptrdiff_t>(i + 2));
            begin = i + 2;
        }
    }
    return out;
}

bool Report(const char* name, CodecType type, const std::string& clip, const std::vector<Bytes>& packets,
            const std::string& log)
{
    // Runs alternate, so that load from elsewhere falls on both alike; the
    // best of each counts.
    int pictures = 0;
    double ours = 0;
    double theirs = 0;
    for (int run = 0; run < kRuns; ++run) {
        ours = std::max(ours, DecohubFps(type, packets, &pictures));
        theirs = std::max(theirs, FfmpegFps(clip, log, g_frames));
    }
    if (pictures != g_frames || ours <= 0 || theirs <= 0) {
        std::printf("%-26s failed (pictures %d, decohub %.1f fps, ffmpeg %.1f fps)\n", name, pictures, ours, theirs);
        return false;
    }
    const double ratio = ours / theirs;
    std::printf("%-26s decohub %7.1f fps  ffmpeg %7.1f fps  ratio %.3f  %s\n", name, ours, theirs, ratio,
                ratio >= 0.95 ? "ok" : "BELOW 0.95");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        g_frames = std::max(10, std::atoi(argv[1]));
    decohub::test::ScratchDir dir;
    const std::string log = dir.Path("ffmpeg.log");
    bool ok = true;

    const std::string hevc = dir.Path("1080p.hevc");
    if (!decohub::test::MakeHevcClip(hevc, 1920, 1080, g_frames, "bframes=0:keyint=30")) {
        std::printf("could not make the H.265 clip\n");
        return 1;
    }
    ok &= Report("H.265 1920x1080", CODEC_TYPE_H265, hevc,
                 decohub::test::SplitHevcPackets(decohub::test::ReadFile(hevc)), log);

    for (const char* format : {"yuvj420p", "yuvj422p"}) {
        const std::string mjpeg = dir.Path(std::string("1080p-") + format + ".mjpeg");
        if (!decohub::test::RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25", "-frames:v",
                                       std::to_string(g_frames), "-pix_fmt", format, "-q:v", "4", "-f", "mjpeg",
                                       mjpeg})) {
            std::printf("could not make the MJPEG clip\n");
            return 1;
        }
        ok &= Report((std::string("MJPEG 1920x1080 ") + format).c_str(), CODEC_TYPE_MJPEG, mjpeg,
                     SplitJpegs(decohub::test::ReadFile(mjpeg)), log);
    }
    return ok ? 0 : 1;
}
