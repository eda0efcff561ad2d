#pragma once

#include <string>

namespace camvane::test {

// True only inside a network namespace of the sandbox harness: the namespace is
// not the host's one (recorded by the harness) nor that of process 1, and every
// IPv4 address on every interface lies in the loopback, documentation or
// link-local ranges. Otherwise false, with the reason in *why.
bool InPrivateNetns(std::string* why);

// Aborts the process with a message unless InPrivateNetns().
void RequirePrivateNetns();

} // namespace camvane::test
