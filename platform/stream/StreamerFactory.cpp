#include "StreamerFactory.h"

#include <new>

#include "OrvStream.h"

IOrvStream* StreamerFactory::CreateStreamInterface() { return new (std::nothrow) orvstream::OrvStream; }

void StreamerFactory::ReleaseStreamInterface(IOrvStream* stream)
{
    // Every IOrvStream comes from CreateStreamInterface; the destructor stops it.
    delete static_cast<orvstream::OrvStream*>(stream);
}
