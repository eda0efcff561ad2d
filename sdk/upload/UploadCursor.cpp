#include "UploadCursor.h"

#include <cstring>

size_t UploadReadCallback(char* buffer, size_t size, size_t count, void* userData)
{
    auto* cursor = static_cast<UploadCursor*>(userData);
    size_t wanted = size * count;
    if (wanted == 0 || cursor->left <= 0)
        return 0;
    size_t n = static_cast<uint64_t>(cursor->left) < wanted ? static_cast<size_t>(cursor->left) : wanted;
    std::memcpy(buffer, cursor->next, n);
    cursor->next += n;
    cursor->left -= static_cast<int64_t>(n);
    return n;
}
