#pragma once

#include <optional>
#include <string>

// The prefix length (1 to 32) of a subnet mask written as a dotted IPv4
// address whose one bits are contiguous from the top, such as "255.255.255.0";
// nothing for any other text ("255.255.255", "255.0.255.0", "192.0.2.300",
// "0.0.0.0"), so that no guess is ever sent to a camera.
std::optional<int> ContiguousMaskPrefix(const std::string& mask);
