// The player object as a caller sees it: routing by kind, the two players, the
// audio control, and video without a display while audio still plays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <type_traits>

#include "AVPlayer.h"
#include "AudioPlayer.h"
#include "GatedSink.h"
#include "PlayerTestSupport.h"
#include "ScratchDir.h"
#include "VideoPlayer.h"

using namespace playertest;
using namespace ORVAVPLAY;

namespace {

// No caller can delete the player, or anything it hands out, through an
// interface pointer: only DumpAVPlayer destroys.
template <typename... Interfaces>
constexpr bool NoneDestructible()
{
    // The fold expression is true only if no listed interface is destructible, so the assertion
    // fails to compile as soon as any one of them gains an accessible destructor.
    return (!std::is_destructible_v<Interfaces> && ...);
}
static_assert(NoneDestructible<IMediaControl, IAudioControl, IControllable, IPlayer, IVideoPlayer, IAudioPlayer,
                               IPlayFrame, IAVPlayer, IDestroyable, IOutputStream>());
// The virtual destructors keep their slots.
static_assert(std::has_virtual_destructor_v<IPlayer> && std::has_virtual_destructor_v<IPlayFrame> &&
              std::has_virtual_destructor_v<IDestroyable>);

// Kind 1 sends the frame to the audio player. The frame points into pcm, so pcm must outlive every
// Output of it.
MediaFrame AudioFrame(std::vector<uint8_t>& pcm)
{
    MediaFrame f{};
    f.kind = 1;
    f.pcmData = pcm.data();
    f.pcmBytes = static_cast<int32_t>(pcm.size());
    return f;
}

AudioPlayer* AudioOf(AVPlayer& p)
{
    IPlayer* player = nullptr;
    EXPECT_EQ(p.GetPlayer(1, &player), S_OK);
    // The cast goes through IAudioPlayer so that the pointer is adjusted along that base before
    // the downcast.
    return static_cast<AudioPlayer*>(static_cast<IAudioPlayer*>(player));
}

bool Drained(AudioPlayer* a)
{
    // Polls at most 500 times, 10 ms apart, which is about 5 s. A false result means blocks were
    // still queued.
    for (int i = 0; i < 500; ++i) {
        if (a->WaveOut().Queued() == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

TEST(PlayerObjects, RoutingPlayersAndResultCodes)
{
    auto screen = UseMemoryScreen(1);
    auto sink = UseGatedSink(true);
    AVPlayer av;
    IPlayer* video = nullptr;
    IPlayer* audio = nullptr;
    ASSERT_EQ(av.GetPlayer(0, &video), S_OK);
    ASSERT_EQ(av.GetPlayer(1, &audio), S_OK);
    int type = -1;
    EXPECT_EQ(video->GetMediaType(&type), S_OK);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(audio->GetMediaType(&type), S_OK);
    EXPECT_EQ(type, 1);
    // The sentinel shows that a refused kind (2) leaves the out-pointer unchanged.
    IPlayer* untouched = reinterpret_cast<IPlayer*>(0x1);
    EXPECT_EQ(av.GetPlayer(2, &untouched), E_INVALIDARG);
    EXPECT_EQ(untouched, reinterpret_cast<IPlayer*>(0x1));
    MediaFrame odd{};
    odd.kind = 2;
    EXPECT_EQ(av.Output(&odd), E_FAIL);
    EXPECT_EQ(av.RemoveWindow(1234), S_NOT_AVAILABLE);
    IMediaControl* control = nullptr;
    EXPECT_EQ(video->GetControl(&control), E_FAIL);
    EXPECT_EQ(video->Pause(), E_NOTIMPL);
    EXPECT_EQ(audio->Play(), E_NOTIMPL);
    // The int32_t overload reached through IPlayer is not implemented; the uint32_t one reached
    // through IAudioPlayer succeeds.
    EXPECT_EQ(audio->Reserved(int32_t{5}), E_NOTIMPL);
    EXPECT_EQ(static_cast<IAudioPlayer*>(audio)->Reserved(uint32_t{5}), S_OK);
    EXPECT_EQ(av.Play(), S_OK);
    MediaFrame zero{};
    EXPECT_EQ(av.Output(&zero), S_OK); // video with stride 0: ignored
}

TEST(PlayerObjects, MuteClosesTheDeviceAndUnmuteReopensIt)
{
    auto screen = UseMemoryScreen(1);
    auto sink = UseGatedSink(true);
    AVPlayer av;
    AudioPlayer* audio = AudioOf(av);
    IMediaControl* mc = nullptr;
    ASSERT_EQ(audio->GetControl(&mc), S_OK);
    auto* control = static_cast<IAudioControl*>(mc);
    int muted = -1;
    EXPECT_EQ(control->GetMute(&muted), S_OK);
    EXPECT_EQ(muted, 0); // ready as soon as the player exists
    // 1600 bytes are accepted and 3201 are refused below, while the ALSA test's 3200-byte blocks
    // pass, so 3201 is just past the largest block.
    std::vector<uint8_t> pcm(1600, 7);
    MediaFrame f = AudioFrame(pcm);
    EXPECT_EQ(av.Output(&f), S_OK);
    EXPECT_EQ(control->SetMute(1), S_OK);
    control->GetMute(&muted);
    EXPECT_EQ(muted, 1);
    // While muted the device is closed, so output fails until unmuted.
    EXPECT_EQ(av.Output(&f), E_FAIL);
    EXPECT_EQ(control->SetMute(0), S_OK);
    EXPECT_EQ(av.Output(&f), S_OK);
    std::vector<uint8_t> big(3201, 1);
    MediaFrame tooBig = AudioFrame(big);
    EXPECT_EQ(av.Output(&tooBig), E_FAIL);
    EXPECT_EQ(control->Reserved0(0), E_NOTIMPL);
    EXPECT_EQ(control->Reserved5(0), E_NOTIMPL);
    EXPECT_EQ(audio->Stop(), S_OK);
    EXPECT_EQ(av.Output(&f), E_FAIL);
}

TEST(PlayerObjects, StopVideoThenNewWindowDrawsThere)
{
    auto screen = UseMemoryScreen(1);
    auto sink = UseGatedSink(true);
    screen->AddWindow(1, 0, 8, 8);
    screen->AddWindow(2, 0, 8, 8);
    AVPlayer av;
    ASSERT_EQ(av.AddWindow(1), S_OK);
    YuvImage img(8, 8, 126, 128, 128);
    ASSERT_EQ(av.Output(&img.frame), S_OK);
    ASSERT_TRUE(screen->WaitForPresents(1, 1, 5000));
    EXPECT_EQ(av.StopVideo(), S_OK);
    ASSERT_EQ(av.AddWindow(2), S_OK);
    ASSERT_EQ(av.Output(&img.frame), S_OK);
    ASSERT_TRUE(screen->WaitForPresents(2, 1, 5000));
    // After StopVideo, window 1 kept its single present: the new frame went only to window 2.
    EXPECT_EQ(screen->PresentCount(1), 1u);
}

// The real ALSA library, its default device pointed at a file by a
// configuration of this test's own.
TEST(PlayerObjects, AudioReachesAlsaByteForByteWithoutADisplay)
{
    const std::string dir = playertest::ScratchDir();
    const std::string raw = dir + "player_audio.raw", conf = dir + "player_asound.conf";
    // Removed first, so a file left by an earlier run cannot pass the comparison.
    std::remove(raw.c_str());
    {
        std::ofstream c(conf);
        // The default PCM writes the raw bytes to the file, and the null slave keeps anything from
        // being heard.
        c << "pcm.!default { type file slave.pcm \"nowhere\" file \"" << raw << "\" format \"raw\" }\n"
          << "pcm.nowhere { type null }\n";
    }
    setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
    // Clearing the factory drops the gated sink, so the real ALSA path is used.
    waveout::SetPcmSinkFactory(nullptr);
    UseNoDisplay();

    std::vector<uint8_t> played;
    {
        AVPlayer av;
        // Without a display every video call answers S_NOT_AVAILABLE, yet audio below still plays.
        EXPECT_EQ(av.AddWindow(42), S_NOT_AVAILABLE);
        IPlayer* video = nullptr;
        av.GetPlayer(0, &video);
        EXPECT_EQ(static_cast<IVideoPlayer*>(video)->Snapshot(L"/tmp/x.bmp"), S_NOT_AVAILABLE);
        YuvImage img(8, 8, 126, 128, 128);
        EXPECT_EQ(av.Output(&img.frame), S_NOT_AVAILABLE);
        AudioPlayer* audio = AudioOf(av);
        for (int i = 0; i < 20; ++i) {
            // Sizes alternate 3200 and 1234 bytes, and the pattern i * 31 + k * 7 differs from
            // block to block, so a lost, repeated or reordered block shows in the file.
            std::vector<uint8_t> pcm(i % 2 ? 3200 : 1234);
            for (size_t k = 0; k < pcm.size(); ++k)
                pcm[k] = static_cast<uint8_t>(i * 31 + k * 7);
            MediaFrame f = AudioFrame(pcm);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            // Output refuses while the device is full, so this retries until the device takes the
            // block, or gives up after 30 s.
            while (av.Output(&f) != S_OK) {
                ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the sound device took no block";
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            played.insert(played.end(), pcm.begin(), pcm.end());
        }
        // Drained inside the scope, so destroying av closes the device before the file is read.
        ASSERT_TRUE(Drained(audio));
    }
    std::ifstream in(raw, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(file.size(), played.size());
    EXPECT_TRUE(file == played);
}
