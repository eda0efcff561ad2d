// Linked into every sandboxed test binary: no case may run, and so no datagram
// may leave, unless the process is inside the sandbox's own network namespace.
#include <gtest/gtest.h>

#include "SandboxGuard.h"

namespace {

class SandboxEnvironment : public ::testing::Environment {
public:
    void SetUp() override { camvane::test::RequirePrivateNetns(); }
};

[[maybe_unused]] auto* const g_sandboxEnvironment = ::testing::AddGlobalTestEnvironment(new SandboxEnvironment);

} // namespace
