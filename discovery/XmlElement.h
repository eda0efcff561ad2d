#pragma once

#include <optional>
#include <string_view>

// Finds an element by plain text search, whatever its namespace prefix, and
// returns its content as it stands (no entity decoding). Absent when the
// element, its tags or a non-empty content cannot be found. The result views
// into `text`.
std::optional<std::string_view> ExtractXmlElement(std::string_view text, std::string_view name);
