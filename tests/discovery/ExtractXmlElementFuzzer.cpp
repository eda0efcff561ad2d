#include <cstddef>
#include <cstdint>
#include <string_view>

#include "XmlElement.h"

// Input: element name, a zero byte, then the text searched.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view all(reinterpret_cast<const char*>(data), size);
    size_t split = all.find('\0');
    std::string_view name = split == std::string_view::npos ? std::string_view("Types") : all.substr(0, split);
    std::string_view text = split == std::string_view::npos ? all : all.substr(split + 1);
    if (auto content = ExtractXmlElement(text, name)) {
        // The content must lie inside the text it was taken from.
        if (content->data() < text.data() || content->data() + content->size() > text.data() + text.size() ||
            content->empty())
            __builtin_trap();
    }
    return 0;
}
