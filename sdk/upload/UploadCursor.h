#pragma once

#include <cstddef>
#include <cstdint>

// Where the read callback of one transfer stands in the file's copy.
struct UploadCursor {
    const char* next = nullptr;
    int64_t left = 0;
};

// libcurl read callback: hands out up to size * count bytes from the cursor
// and advances it; 0 ends the body.
size_t UploadReadCallback(char* buffer, size_t size, size_t count, void* cursor);
