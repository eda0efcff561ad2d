#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Where the read callback of one transfer stands in the file.
struct UploadCursor {
    FILE* file = nullptr;
    int64_t left = 0; // bytes still to send
};

// libcurl read callback: reads up to size * count bytes of the file at the
// cursor and counts them off; 0 ends the body. A file that ends before its
// length was sent aborts the transfer: it must not go out cut or padded.
size_t UploadReadCallback(char* buffer, size_t size, size_t count, void* cursor);
