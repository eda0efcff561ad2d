/*
 * Reads the file in step with libcurl, counting down UploadCursor::left.
 */
#include "UploadCursor.h"

#include <curl/curl.h>

size_t UploadReadCallback(char* buffer, size_t size, size_t count, void* userData)
{
    auto* cursor = static_cast<UploadCursor*>(userData);
    size_t wanted = size * count;
    if (wanted == 0 || cursor->left <= 0)
        return 0;
    // For example, with 100 bytes left and 16384 wanted, only 100 are read.
    size_t n = static_cast<uint64_t>(cursor->left) < wanted ? static_cast<size_t>(cursor->left) : wanted;
    // A short read aborts the upload rather than ending the body early.
    if (!cursor->file || std::fread(buffer, 1, n, cursor->file) != n)
        return CURL_READFUNC_ABORT;
    cursor->left -= static_cast<int64_t>(n);
    return n;
}
