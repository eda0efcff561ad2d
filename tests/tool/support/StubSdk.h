#pragma once

#include <set>
#include <string>

// A tiny stand-in for the SDK's factory, linked into the tool's tests until the
// fake SDK takes its place: only the device manager's found-model list is real.
void SetStubFoundModels(const std::set<std::string>& models);
