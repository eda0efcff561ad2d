/*
 * Keeps one stream per address, made by backends.create and freed through StopAndFree, which stops
 * a stream before releasing it. ReleaseStream leaves the entry in place with a null value, so
 * GetStream returns null for that address.
 */
#include "StreamManager.h"

#include "IOrvStream.h"

StreamManager::StreamManager(const StreamBackends& backends) : m_backends(backends) {}

StreamManager::~StreamManager()
{
    // Null entries are released streams and are skipped, so no stream is freed twice.
    for (auto& entry : m_streams)
        if (entry.second)
            StopAndFree(entry.second);
    m_streams.clear();
}

void StreamManager::StopAndFree(IOrvStream* stream)
{
    stream->Stop();
    if (m_backends.release)
        m_backends.release(stream);
}

IOrvStream* StreamManager::GetStream(const std::string& address)
{
    auto it = m_streams.find(address);
    return it == m_streams.end() ? nullptr : it->second;
}

IOrvStream* StreamManager::CreateStream(const std::string& address)
{
    // A released address reads as null here, so a new stream replaces the null entry.
    if (IOrvStream* held = GetStream(address))
        return held;
    // With no create function, or when create fails, nothing is stored.
    IOrvStream* stream = m_backends.create ? m_backends.create() : nullptr;
    if (stream)
        m_streams[address] = stream;
    return stream;
}

void StreamManager::ReleaseStream(const std::string& address)
{
    auto it = m_streams.find(address);
    if (it == m_streams.end() || !it->second)
        return;
    StopAndFree(it->second);
    it->second = nullptr;
}
