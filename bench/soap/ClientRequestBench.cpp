// Client CPU time per SOAP request against a simulated camera: a fresh client
// (one gSOAP context), its WS-Security token, one call, the client destroyed.
// Needs the sandbox and the simulator:
//   python3 tests/sandbox/netsandbox.py --camera-netns 1 --sim -- build/bin/soap_client_bench --benchmark_filter=ExtensionSweep
// One benchmark per sandbox: the thousands of connections of one run leave
// sockets in TIME_WAIT, and the kernel's port search then shows up in the
// next benchmark's CPU time.
#include "ExtensionSweep.h"
#include "OnvifDeviceClient.h"
#include "OnvifExtensionClient.h"
#include "SandboxGuard.h"
#include "SimControl.h"
#include "camvane_settings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

const char kCamera[] = "192.0.2.10";
const std::string kDevice = std::string("http://") + kCamera + "/onvif/device_service";
const std::string kExtension = std::string("http://") + kCamera + "/onvif/extension_service";

void GetCapabilities(benchmark::State& state)
{
    const bool token = state.range(0) != 0;
    for (auto _ : state) {
        OnvifDeviceClient c;
        if (token) {
            c.SetUserName("admin");
            c.SetPassword("admin");
        }
        ServiceAddresses a;
        if (c.GetCapabilities(kDevice.c_str(), &a) != 0 && token)
            state.SkipWithError("GetCapabilities failed");
    }
    state.SetItemsProcessed(state.iterations());
}

void ExtensionSweep(benchmark::State& state)
{
    auto cases = sdk_soap_test::AllExtensionOperations();
    for (auto _ : state) {
        for (auto& op : cases) {
            OnvifExtensionClient c;
            c.SetUserName("admin");
            c.SetPassword("admin");
            c.Prepare(kExtension.c_str(), 2, 2, 5);
            if (op.call(*c.proxy()) != 0)
                state.SkipWithError(op.op);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cases.size()));
}

} // namespace

// Per-request CPU: the items/s column; 1/that is the time of one request.
BENCHMARK(GetCapabilities)->Arg(1)->Arg(0)->MinTime(1.0);
BENCHMARK(ExtensionSweep)->MinTime(1.0);

int main(int argc, char** argv)
{
    camvane::test::RequirePrivateNetns();
    camvane::test::SimControl sim;
    // The account admin/admin; without a token the camera answers with its fault.
    sim.SetCameras(
        nlohmann::json::array({{{"ip", kCamera}, {"soap", {{"maker_url", CAMVANE_MAKER_URL}, {"auth", true}}}}}));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
