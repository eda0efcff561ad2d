// Decode speed of Decohub against libavcodec itself, side by side in one run:
// the same packets through an in-process libavcodec decoder (one thread, the
// decoder's own output planes, nothing copied) and through Decohub's exported
// decoder, with ffmpeg's single-threaded decode of the same file beside them
// (ffmpeg -threads 1 -i clip -f null -, by its own -benchmark account).
// Rounds are interleaved; minimum and median of each count, and every run
// must give every frame. For MJPEG layouts other than 4:2:0 the repack to
// 4:2:0 is also timed on its own, as a share of libavcodec's decode: over
// pictures in turn that no cache holds (as the exported decoder's would be,
// were they not just decoded), over one picture again and again (warm),
// on each instruction set, and beside the least any repack can cost there,
// one read of every source byte and one write of every output byte. The
// in-process decoder also runs a second time as a contender of its own: its
// ratio to itself is the noise of the machine, against which the others read.
//
// Usage: decohub_decode_bench [frames per clip, default 60] [rounds, default 25] [clip name filter]
// (a release build; pinning helps: taskset -c 3 build/bin/decohub_decode_bench)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
}

#include "ClipTools.h"
#include "Decohub.h"
#include "Interleaved.h"
#include "JpegWriter.h"
#include "components/ChromaRepack.h"
#include "components/MjpegLibrary.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using decohub::test::Bytes;
using Clock = std::chrono::steady_clock;

namespace {

int g_frames = 60;
int g_rounds = 25;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void CountPicture(const DecodedFrame* frame, void* user) { *static_cast<int*>(user) += frame->kind == 0; }

// Every packet through a fresh Decohub decoder; -1 unless every frame came.
double DecohubRun(CodecType type, const std::vector<Bytes>& packets)
{
    const auto start = Clock::now();
    IDecoder* decoder = Decohub::CreateDecoder(type);
    int count = 0;
    decoder->SetCallback(CountPicture, &count);
    for (const Bytes& p : packets) {
        const EncodedPacket packet{p.data(), static_cast<int32_t>(p.size()), 0};
        decoder->Decode(&packet);
    }
    Decohub::ReleaseDecoder(decoder, type);
    const double t = Since(start);
    return count == g_frames ? t : -1;
}

// Packets as libavcodec wants them (padded, reference-counted), made once.
struct AvPackets {
    std::vector<AVPacket*> list;
    explicit AvPackets(const std::vector<Bytes>& packets)
    {
        for (const Bytes& p : packets) {
            AVPacket* pkt = av_packet_alloc();
            av_new_packet(pkt, static_cast<int>(p.size()));
            std::copy(p.begin(), p.end(), pkt->data);
            list.push_back(pkt);
        }
    }
    ~AvPackets()
    {
        for (AVPacket* p : list)
            av_packet_free(&p);
    }
};

// The same packets through libavcodec on this thread, as Decohub sets it up;
// each picture is received and let go.
double LibavcodecRun(AVCodecID id, const AvPackets& packets)
{
    const auto start = Clock::now();
    AVCodecContext* ctx = avcodec_alloc_context3(avcodec_find_decoder(id));
    ctx->thread_count = 1;
    ctx->thread_type = 0;
    AVFrame* frame = av_frame_alloc();
    int count = 0;
    if (avcodec_open2(ctx, avcodec_find_decoder(id), nullptr) == 0) {
        for (AVPacket* p : packets.list) {
            if (avcodec_send_packet(ctx, p) < 0)
                continue;
            while (avcodec_receive_frame(ctx, frame) == 0) {
                ++count;
                av_frame_unref(frame);
            }
        }
    }
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    const double t = Since(start);
    return count == g_frames ? t : -1;
}

// ffmpeg's own decoding time (-benchmark rtime, which leaves out its start-up).
double FfmpegRun(const std::string& clip, const std::string& log)
{
    if (!decohub::test::RunFfmpeg({"-benchmark", "-threads", "1", "-i", clip, "-f", "null", "-"}, log))
        return -1;
    std::ifstream in(log);
    std::string line;
    double rtime = -1;
    int frames = 0;
    while (std::getline(in, line)) {
        const size_t at = line.find("rtime=");
        if (at != std::string::npos)
            rtime = std::stod(line.substr(at + 6));
        const size_t f = line.rfind("frame=");
        if (f != std::string::npos)
            frames = std::atoi(line.c_str() + f + 6);
    }
    return frames == g_frames ? rtime : -1;
}

// The chroma planes of a decoded picture as the repack reads them, and the
// 4:2:0 planes it makes.
struct ChromaJob {
    const AVFrame* frame;
    decohub::ChromaSource u, v;
    int srcWidth;
    int dstWidth, dstHeight;
};

ChromaJob ChromaJobOf(const AVFrame& f)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f.format));
    const int sx = desc->log2_chroma_w, sy = desc->log2_chroma_h, rows = AV_CEIL_RSHIFT(f.height, sy);
    return {&f,
            {f.data[1], f.linesize[1], rows, sx, sy},
            {f.data[2], f.linesize[2], rows, sx, sy},
            AV_CEIL_RSHIFT(f.width, sx),
            f.width / 2,
            (f.height + 1) / 2};
}

// Bytes the repack of one picture reads and writes.
size_t BytesRead(const ChromaJob& j) { return 2 * static_cast<size_t>(j.srcWidth) * j.u.height; }
size_t BytesWritten(const ChromaJob& j) { return 2 * static_cast<size_t>(j.dstWidth) * j.dstHeight; }

// Puts a picture's chroma planes out of every cache, so that the repack
// reads them from memory.
void Evict(const ChromaJob& j)
{
#if defined(__SSE2__)
    for (const decohub::ChromaSource* plane : {&j.u, &j.v})
        for (int row = 0; row < plane->height; ++row) {
            const uint8_t* p = plane->data + static_cast<ptrdiff_t>(row) * plane->stride;
            for (int x = 0; x < j.srcWidth; x += 64)
                _mm_clflush(p + x);
            _mm_clflush(p + j.srcWidth - 1);
        }
    _mm_mfence();
#else
    static_cast<void>(j);
#endif
}

// g_frames repacks of the pictures in turn, each one's time alone; cold:
// each picture evicted from the caches before it (not timed).
double TimedRepacks(const std::vector<ChromaJob>& jobs, bool cold, const std::function<bool(const ChromaJob&)>& repack)
{
    double total = 0;
    for (int i = 0; i < g_frames; ++i) {
        const ChromaJob& j = jobs[static_cast<size_t>(i) % jobs.size()];
        if (cold)
            Evict(j);
        const auto start = Clock::now();
        if (!repack(j))
            return -1;
        total += Since(start);
    }
    return total;
}

// The exported decoder's repack of one picture.
struct PackPlanar {
    std::vector<uint8_t> planes;
    decohub::MjpegOutput out;
    bool operator()(const ChromaJob& j) { return decohub::PackPlanar420(*j.frame, &planes, &out); }
};

// Both chroma planes on one instruction set.
struct RepackOnPath {
    decohub::RepackPath path;
    std::vector<uint8_t> out;
    bool operator()(const ChromaJob& j)
    {
        out.resize(BytesWritten(j));
        const size_t plane = out.size() / 2;
        decohub::RepackChromaWith(path, j.u, out.data(), j.dstWidth, j.dstHeight);
        decohub::RepackChromaWith(path, j.v, out.data() + plane, j.dstWidth, j.dstHeight);
        return true;
    }
};

// The exported decoder's repack right after libavcodec decoded the picture,
// as it runs in Decohub (the decode is not timed).
double RepackAfterDecodeRun(const AvPackets& packets, PackPlanar& pack)
{
    AVCodecContext* ctx = avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_MJPEG));
    ctx->thread_count = 1;
    ctx->thread_type = 0;
    AVFrame* frame = av_frame_alloc();
    double total = 0;
    int count = 0;
    bool ok = avcodec_open2(ctx, avcodec_find_decoder(AV_CODEC_ID_MJPEG), nullptr) == 0;
    for (size_t i = 0; ok && i < packets.list.size() && count < g_frames; ++i) {
        if (avcodec_send_packet(ctx, packets.list[i]) < 0)
            continue;
        while (ok && avcodec_receive_frame(ctx, frame) == 0) {
            const auto start = Clock::now();
            ok = pack(ChromaJobOf(*frame));
            total += Since(start);
            ++count;
            av_frame_unref(frame);
        }
    }
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return ok && count == g_frames ? total : -1;
}

// A few decoded pictures to repack (distinct memory, as a stream has).
std::vector<AVFrame*> DecodeSome(const AvPackets& packets, size_t count)
{
    std::vector<AVFrame*> out;
    AVCodecContext* ctx = avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_MJPEG));
    ctx->thread_count = 1;
    avcodec_open2(ctx, avcodec_find_decoder(AV_CODEC_ID_MJPEG), nullptr);
    for (size_t i = 0; i < packets.list.size() && out.size() < count; ++i) {
        avcodec_send_packet(ctx, packets.list[i]);
        AVFrame* f = av_frame_alloc();
        if (avcodec_receive_frame(ctx, f) == 0)
            out.push_back(f);
        else
            av_frame_free(&f);
    }
    avcodec_free_context(&ctx);
    return out;
}

std::string g_only; // clips whose name contains it; all when empty

bool Compare(const char* name, CodecType type, AVCodecID id, const std::string& clip, const std::vector<Bytes>& packets,
             const std::string& log, bool repacks)
{
    if (std::string(name).find(g_only) == std::string::npos)
        return true;
    std::printf("%s, %d frames, %d rounds:\n", name, g_frames, g_rounds);
    if (static_cast<int>(packets.size()) < g_frames) {
        std::printf("  the clip has %zu packets, not %d\n", packets.size(), g_frames);
        return false;
    }
    const AvPackets avPackets(packets);
    std::vector<AVFrame*> pictures = repacks ? DecodeSome(avPackets, 8) : std::vector<AVFrame*>();
    if (repacks && pictures.empty()) {
        std::printf("  no picture to repack\n");
        return false;
    }
    benchsupport::Interleaved bench;
    std::vector<double> decodeTimes;
    bench.Add("libavcodec in-process", [&] {
        const double t = LibavcodecRun(id, avPackets);
        decodeTimes.push_back(t);
        return t;
    });
    bench.Add("Decohub", [&] { return DecohubRun(type, packets); });
    bench.Add("libavcodec in-process, again", [&] { return LibavcodecRun(id, avPackets); });
    bench.Add("ffmpeg -threads 1", [&] { return FfmpegRun(clip, log); });
    // Every repack contender's times, round by round, for its share of each
    // round's decode.
    std::map<std::string, std::vector<double>> repackTimes;
    std::vector<ChromaJob> jobs;
    for (const AVFrame* f : pictures)
        jobs.push_back(ChromaJobOf(*f));
    std::vector<std::pair<std::string, std::function<double()>>> repackRuns;
    if (repacks) {
        PackPlanar pack;
        repackRuns.emplace_back("repack to 4:2:0 alone",
                                [&jobs, pack]() mutable { return TimedRepacks(jobs, true, std::ref(pack)); });
        repackRuns.emplace_back("repack, pictures in turn",
                                [&jobs, pack]() mutable { return TimedRepacks(jobs, false, std::ref(pack)); });
        repackRuns.emplace_back("repack, warm caches", [&jobs, pack]() mutable {
            return TimedRepacks({jobs.front()}, false, std::ref(pack));
        });
        repackRuns.emplace_back("repack just after decoding",
                                [&avPackets, pack]() mutable { return RepackAfterDecodeRun(avPackets, pack); });
        for (decohub::RepackPath path : {decohub::RepackPath::Sse2, decohub::RepackPath::Avx2})
            if (SimdPathAvailable(path))
                repackRuns.emplace_back(std::string("repack on ") + SimdPathName(path),
                                        [&jobs, onPath = RepackOnPath{path, {}}]() mutable {
                                            return TimedRepacks(jobs, true, std::ref(onPath));
                                        });
    }
    for (auto& run : repackRuns)
        bench.Add(run.first, [&run, &repackTimes] {
            const double t = run.second();
            repackTimes[run.first].push_back(t);
            return t;
        });
    const bool ok = bench.Run(g_rounds);
    for (AVFrame* f : pictures)
        av_frame_free(&f);
    if (!ok) {
        std::printf("  a run failed or lost frames\n");
        return false;
    }
    bench.Print("ms/frame", 1000.0 / g_frames);
    bench.PrintRatio("Decohub", "libavcodec in-process");
    bench.PrintPairedRatio("Decohub", "libavcodec in-process");
    bench.PrintRatio("libavcodec in-process, again", "libavcodec in-process");
    bench.PrintPairedRatio("libavcodec in-process, again", "libavcodec in-process");
    bench.PrintRatio("libavcodec in-process", "ffmpeg -threads 1");
    if (!repackRuns.empty()) {
        const benchsupport::Stats d = bench.Of("libavcodec in-process");
        std::printf("  share of libavcodec's decode (min/min, median/median, median of the rounds' own):\n");
        for (const auto& run : repackRuns) {
            const benchsupport::Stats r = bench.Of(run.first);
            std::vector<double> shares;
            for (size_t i = 0; i < decodeTimes.size(); ++i)
                shares.push_back(repackTimes[run.first][i] / decodeTimes[i]);
            std::sort(shares.begin(), shares.end());
            std::printf("    %-28s min %5.1f %%  median %5.1f %%  round by round %5.1f %%\n",
                        run.first == "repack to 4:2:0 alone" ? "repack alone (cold caches)" : run.first.c_str(),
                        100 * r.min / d.min, 100 * r.median / d.median, 100 * shares[shares.size() / 2]);
        }
        const double read = static_cast<double>(BytesRead(jobs.front())),
                     written = static_cast<double>(BytesWritten(jobs.front()));
        const double coldMin = bench.Of("repack to 4:2:0 alone").min / g_frames;
        std::printf("  cold: chroma read from memory; in turn: 8 pictures taken in turn, as they come after the "
                    "other contenders; warm: one picture again and again\n"
                    "  bytes per picture: %.2f MB read, %.2f MB written; the cold repack moves them at %.1f GB/s; "
                    "the fastest repack uses %s\n",
                    read / 1e6, written / 1e6, (read + written) / coldMin / 1e9, SimdPathName(FastestSimdPath()));
    }
    return true;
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

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        g_frames = std::max(10, std::atoi(argv[1]));
    if (argc > 2)
        g_rounds = std::max(20, std::atoi(argv[2]));
    if (argc > 3)
        g_only = argv[3];
    decohub::test::ScratchDir dir;
    const std::string log = dir.Path("ffmpeg.log");
    bool ok = true;

    const std::string hevc = dir.Path("1080p.hevc");
    if (!decohub::test::MakeHevcClip(hevc, 1920, 1080, g_frames, "bframes=0:keyint=30")) {
        std::printf("could not make the H.265 clip\n");
        return 1;
    }
    ok &= Compare("H.265 1920x1080", CODEC_TYPE_H265, AV_CODEC_ID_HEVC, hevc,
                  decohub::test::SplitHevcPackets(decohub::test::ReadFile(hevc)), log, false);

    for (const char* format : {"yuvj420p", "yuvj422p", "yuvj444p"}) {
        const std::string mjpeg = dir.Path(std::string("1080p-") + format + ".mjpeg");
        if (!decohub::test::RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25", "-frames:v",
                                       std::to_string(g_frames), "-pix_fmt", format, "-q:v", "4", "-f", "mjpeg",
                                       mjpeg})) {
            std::printf("could not make the MJPEG clip\n");
            return 1;
        }
        ok &= Compare((std::string("MJPEG 1920x1080 ") + format).c_str(), CODEC_TYPE_MJPEG, AV_CODEC_ID_MJPEG, mjpeg,
                      SplitJpegs(decohub::test::ReadFile(mjpeg)), log, std::string(format) != "yuvj420p");
    }
    // ffmpeg's encoder does not write 4:1:1: one libjpeg picture, repeated.
    const Bytes picture411 = decohub::test::WriteJpeg(1920, 1080, 4, 1, false);
    const std::vector<Bytes> packets411(static_cast<size_t>(g_frames), picture411);
    Bytes stream411;
    for (const Bytes& p : packets411)
        stream411.insert(stream411.end(), p.begin(), p.end());
    const std::string mjpeg411 = dir.Path("1080p-yuvj411p.mjpeg");
    decohub::test::WriteFile(mjpeg411, stream411);
    ok &= Compare("MJPEG 1920x1080 yuvj411p", CODEC_TYPE_MJPEG, AV_CODEC_ID_MJPEG, mjpeg411, packets411, log, true);
    return ok ? 0 : 1;
}
