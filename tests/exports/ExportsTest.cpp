// Each shared library exports its interface and nothing else: no internal
// class, no standard-library template instantiated inside it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "DynamicSymbols.h"

namespace exportstest {
namespace {

// One built shared library: name is the key into Interfaces and the test's name, and path is the
// file that is read.
struct SharedLibrary {
    const char* name;
    const char* path;
};
#include "SharedLibraries.inc"

// Lets gtest print a parameter by its library name in test names and messages.
void PrintTo(const SharedLibrary& lib, std::ostream* os) { *os << lib.name; }

struct Interface {
    std::vector<std::string> exports;
    // The SDK also hands the shared gSOAP runtime the callbacks that it
    // resolves from its user (the fault and header serializers, the namespace
    // table): they are exported because that runtime cannot work otherwise.
    bool gsoapCallbacks = false;
};

const std::map<std::string, Interface>& Interfaces()
{
    // Exports are compared against demangled names as ReadDynamicSymbols yields them, so C++
    // functions are written with their parameter lists and the C factories bare.
    static const std::map<std::string, Interface> kInterfaces = {
        {"Decohub",
         {{"Decohub::CreateDecoder(CodecType)", "Decohub::CreateAudioEncoder(CodecType)",
           "Decohub::ReleaseDecoder(IDecoder*, CodecType)",
           "Decohub::ReleaseAudioEncoder(IAudioEncoder*, CodecType)"}}},
        {"ORVAVPlayer",
         {{"ORVAVPLAY::AVPLAYERFacotry::ProduceAVPlayer()",
           "ORVAVPLAY::AVPLAYERFacotry::DumpAVPlayer(ORVAVPLAY::IAVPlayer*)"}}},
        {"OrvCameraSDK", {{"OrvandelCameraSDKFactory::GetOrvCameraSDK()"}, true}},
        {"Probemux", {{"CreateONIFDiscoverObject"}}},
        {"Zeroscan", {{"CreateDiscoverObject"}}},
        {"Stream",
         {{"StreamerFactory::CreateStreamInterface()", "StreamerFactory::ReleaseStreamInterface(IOrvStream*)"}}},
    };
    return kInterfaces;
}

class ExportsOf : public ::testing::TestWithParam<SharedLibrary> {};

TEST_P(ExportsOf, ExactlyItsInterface)
{
    const SharedLibrary lib = GetParam();
    auto known = Interfaces().find(lib.name);
    ASSERT_NE(known, Interfaces().end()) << lib.name << " has no list of exports here";
    const Interface& interface = known->second;
    const DynamicSymbols symbols = ReadDynamicSymbols(lib.path);
    ASSERT_TRUE(symbols.ok) << "cannot read " << lib.path;

    // symbols.defined is a set, so count is 0 or 1: each listed export must be present.
    for (const std::string& name : interface.exports)
        EXPECT_EQ(symbols.defined.count(name), 1u) << lib.name << " does not export " << name;

    std::set<std::string> allowed(interface.exports.begin(), interface.exports.end());
    if (interface.gsoapCallbacks) {
        // The runtime's undefined symbols are what it expects its user to supply, so every one of
        // them is allowed here.
        const DynamicSymbols runtime = ReadDynamicSymbols(kGsoapRuntime);
        ASSERT_TRUE(runtime.ok) << "cannot read " << kGsoapRuntime;
        allowed.insert(runtime.needed.begin(), runtime.needed.end());
    }
    std::vector<std::string> excess;
    // Linker-made names are left out of the excess.
    for (const std::string& name : symbols.defined)
        if (!allowed.count(name) && !IsLinkerSymbol(name))
            excess.push_back(name);

    std::string shown;
    // At most 20 names are shown, while the message still gives the full count.
    for (size_t i = 0; i < excess.size() && i < 20; ++i)
        shown += "\n  " + excess[i];
    EXPECT_TRUE(excess.empty()) << lib.name << " exports " << excess.size()
                                << " symbols beyond its interface:" << shown;
}

// Makes one test per library, named after it through the lambda so a failure shows which library
// it was.
INSTANTIATE_TEST_SUITE_P(SharedLibraries, ExportsOf, ::testing::ValuesIn(kSharedLibraries),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace exportstest
