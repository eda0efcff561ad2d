// Fake streams behind the stream manager's backends.
#include "FakeStreamLayer.h"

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
    FakeStream() : m_name(NextStreamName()) { CountStream(+1); }
    ~FakeStream() { CountStream(-1); }
    FakeStream(const FakeStream&) = delete;
    FakeStream& operator=(const FakeStream&) = delete;

    const std::string& Name() const { return m_name; }

    int Open(std::string address, std::string userName, std::string) override
    {
        Log(m_name, "Open", Join({address, userName, "***"}));
        if (m_playing)
            return ORV_STREAM_E_BUSY;
        if (!IsRtspAddress(address))
            return ORV_STREAM_E_ADDRESS;
        m_open = true;
        return ORV_STREAM_OK;
    }

    int Play() override
    {
        Log(m_name, "Play");
        if (!m_open)
            return ORV_STREAM_E_NOT_OPEN;
        m_playing = true;
        return ORV_STREAM_OK;
    }

    int Stop() override
    {
        Log(m_name, "Stop");
        m_playing = false;
        return ORV_STREAM_OK;
    }

    int SetPlayWindow(OrvWindowHandle window) override
    {
        Log(m_name, "SetPlayWindow", std::to_string(window));
        return ORV_STREAM_OK;
    }

private:
    const std::string m_name;
    bool m_open = false;
    bool m_playing = false;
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
    auto* fake = static_cast<FakeStream*>(stream);
    Log(fake->Name(), "ReleaseStreamInterface");
    delete fake;
}

} // namespace

StreamBackends FakeStreamBackends()
{
    StreamBackends backends;
    backends.create = &CreateStream;
    backends.release = &ReleaseStream;
    return backends;
}

} // namespace fakesdk::detail
