#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// A firmware file opened for an upload: a regular file with at least one
// byte. It is read while it is sent, so an upload takes no more memory for a
// large file than for a small one.
class FirmwareFile {
public:
    // False when the path names no file that can be opened and read, names a
    // directory or device, or names an empty file: nothing worth asking a
    // camera to enter upgrade mode for.
    bool Open(const std::wstring& path);

    FILE* handle() const { return m_file.get(); }
    // The length found when opened: exactly this many bytes are sent.
    int64_t length() const { return m_length; }

private:
    struct Closer {
        void operator()(FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<FILE, Closer> m_file;
    int64_t m_length = 0;
};
