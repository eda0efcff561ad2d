// Fake streams behind the stream manager's backends.
#include "FakeStreamLayer.h"

#include <utility>

#include "FakeWorld.h"
#include "IOrvStream.h"

namespace fakesdk::detail {
namespace {

bool IsRtspAddress(const std::string& address)
{
    return address.rfind("rtsp://", 0) == 0 || address.rfind("rtsps://", 0) == 0;
}

class FakeStream final : public IOrvStream {
public:
    // The play-through pair is read once, here, and only when both functions are set; a layer set
    // later reaches only streams made after it.
    FakeStream() : m_name(NextStreamName())
    {
        CountStream(+1);
        const auto layer = StreamPlayThrough();
        if (layer.first != nullptr && layer.second != nullptr) {
            m_release = layer.second;
            m_inner = layer.first();
        }
    }
    // The inner stream is freed with the release function captured at construction, even if the
    // layer has since been changed or cleared.
    ~FakeStream()
    {
        if (m_inner != nullptr)
            m_release(m_inner);
        CountStream(-1);
    }
    FakeStream(const FakeStream&) = delete;
    FakeStream& operator=(const FakeStream&) = delete;

    const std::string& Name() const { return m_name; }

    int Open(std::string address, std::string userName, std::string password) override
    {
        // The call is logged before any check, so refused calls appear in the log too; the
        // password is always written as *** there.
        Log(m_name, "Open", Join({address, userName, "***"}));
        // The busy check comes first, so an Open while playing gives ORV_STREAM_E_BUSY even for a
        // non-RTSP address.
        if (m_playing)
            return ORV_STREAM_E_BUSY;
        if (!IsRtspAddress(address))
            return ORV_STREAM_E_ADDRESS;
        m_open = true;
        // The inner stream only sees an Open the fake accepted, and its return value becomes this
        // call's result.
        return m_inner ? m_inner->Open(std::move(address), std::move(userName), std::move(password)) : ORV_STREAM_OK;
    }

    int Play() override
    {
        Log(m_name, "Play");
        if (!m_open)
            return ORV_STREAM_E_NOT_OPEN;
        m_playing = true;
        return m_inner ? m_inner->Play() : ORV_STREAM_OK;
    }

    int Stop() override
    {
        Log(m_name, "Stop");
        // Stop always clears the playing flag and needs no Open, so a stream can be reopened after
        // any Stop.
        m_playing = false;
        return m_inner ? m_inner->Stop() : ORV_STREAM_OK;
    }

    int SetPlayWindow(OrvWindowHandle window) override
    {
        Log(m_name, "SetPlayWindow", std::to_string(window));
        return m_inner ? m_inner->SetPlayWindow(window) : ORV_STREAM_OK;
    }

private:
    const std::string m_name;
    bool m_open = false;
    bool m_playing = false;
    IOrvStream* m_inner = nullptr; // the stream that really plays, when a layer is set
    StreamReleaseFn m_release = nullptr;
};

IOrvStream* CreateStream()
{
    if (StreamCreationFails()) {
        Log("(none)", "CreateStreamInterface", "refused");
        return nullptr;
    }
    auto* stream = new FakeStream;
    Log(stream->Name(), "CreateStreamInterface");
    return stream;
}

void ReleaseStream(IOrvStream* stream)
{
    if (!stream)
        return;
    // The cast holds because CreateStream, the only producer paired with this function, makes
    // nothing but FakeStream objects.
    auto* fake = static_cast<FakeStream*>(stream);
    Log(fake->Name(), "ReleaseStreamInterface");
    delete fake;
}

} // namespace

// The stream manager calls these two functions where it would otherwise create and release streams
// of the real library.
StreamBackends FakeStreamBackends()
{
    StreamBackends backends;
    backends.create = &CreateStream;
    backends.release = &ReleaseStream;
    return backends;
}

} // namespace fakesdk::detail
