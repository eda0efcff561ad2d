#include "FirmwareFile.h"

#include "WidePath.h"

#include <sys/stat.h>

bool FirmwareFile::Open(const std::wstring& path)
{
    m_file.reset();
    m_length = 0;
    std::string name;
    if (!orv::upload::WidePathToUtf8(path, &name))
        return false;
    std::unique_ptr<FILE, Closer> file(std::fopen(name.c_str(), "rb"));
    if (!file)
        return false;
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0)
        return false; // a directory or device has no length to send, an empty file nothing
    m_file = std::move(file);
    m_length = static_cast<int64_t>(info.st_size);
    return true;
}
