/*
 * Returns the text between an element's opening and closing tags, found by plain search: a
 * namespaced ":name" is tried before the bare name, the opening tag is bounded by the nearest '<'
 * before the match and the next '>' after it, and the closing tag is built with the same prefix.
 */
#include "XmlElement.h"

#include <string>

std::optional<std::string_view> ExtractXmlElement(std::string_view text, std::string_view name)
{
    if (name.empty())
        return std::nullopt;

    // A prefixed match ("x:Name") wins over a bare one; its position is the colon.
    std::string prefixed;
    prefixed.reserve(name.size() + 1);
    prefixed += ':';
    prefixed += name;
    size_t match = text.find(prefixed);
    bool hasPrefix = match != std::string_view::npos;
    if (!hasPrefix)
        match = text.find(name);
    if (match == std::string_view::npos)
        return std::nullopt;

    size_t open = text.rfind('<', match);
    size_t openEnd = text.find('>', match);
    if (open == std::string_view::npos || openEnd == std::string_view::npos)
        return std::nullopt;

    std::string closing = "</";
    if (hasPrefix) {
        // The prefix lies between '<' and the colon, so "<d:Types>" gives "d" and the closing tag
        // becomes "</d:Types>".
        closing.append(text.substr(open + 1, match - open - 1));
        closing += ':';
    }
    closing.append(name);
    closing += '>';

    size_t close = text.find(closing);
    size_t contentStart = openEnd + 1;
    // An element with empty content, such as "<a:X></a:X>", has its closing tag right at
    // contentStart and so counts as absent.
    if (close == std::string_view::npos || close <= contentStart)
        return std::nullopt;
    return text.substr(contentStart, close - contentStart);
}
