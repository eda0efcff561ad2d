/*
 * Loads libswscale at run time and uses it to turn a YUV 4:2:0 frame into BGRA of the same size.
 * The library file name is process-wide and guarded by a mutex. Bind resolves the library once per
 * instance, and Convert calls Bind first, so the first conversion does the loading.
 */
#include "ScalerLibrary.h"

#include <dlfcn.h>

#include <mutex>

extern "C" {
#include <libswscale/swscale.h>
}

#include "DebugOutput.h"

namespace ORVAVPLAY {
namespace {
std::mutex g_nameMutex;
std::string g_fileName = "libswscale.so.6";

std::string FileName()
{
    std::lock_guard<std::mutex> lock(g_nameMutex);
    return g_fileName;
}

// The folder of the file that holds this code (the player library), with a
// trailing slash.
std::string OwnFolder()
{
    Dl_info info{};
    // dladdr on a function of this file reports the path of the loaded object that contains it.
    if (!dladdr(reinterpret_cast<void*>(&OwnFolder), &info) || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

using GetContextFn = decltype(&sws_getContext);
using ScaleFn = decltype(&sws_scale);
using FreeContextFn = decltype(&sws_freeContext);
} // namespace

void ScalerLibrary::SetFileName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(g_nameMutex);
    g_fileName = name;
}

ScalerLibrary::~ScalerLibrary()
{
    if (module_)
        dlclose(module_);
}

bool ScalerLibrary::Bind()
{
    // The outcome of the first attempt is kept: after a failed load, later calls fail without
    // trying again.
    if (tried_)
        return module_ && getContext_;
    tried_ = true;
    const std::string name = FileName();
    const std::string local = OwnFolder() + name;
    DebugOutput(local);
    module_ = dlopen(local.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A bare name has the loader search the system's folders.
    if (!module_ && name.find('/') == std::string::npos)
        module_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module_) {
        DebugOutput("handle is null");
        return false;
    }
    getContext_ = dlsym(module_, "sws_getContext");
    DebugOutput(getContext_ ? "getcontext success" : "getcontext failed");
    scale_ = dlsym(module_, "sws_scale");
    DebugOutput(scale_ ? "get scale success" : "get scale failed");
    DebugOutput("sws_freeContext");
    freeContext_ = dlsym(module_, "sws_freeContext");
    // Only the context function decides success; Convert handles a missing scale or free function.
    return getContext_ != nullptr;
}

bool ScalerLibrary::Convert(const MediaFrame& f, uint8_t* dst)
{
    if (!Bind())
        return false;
    auto getContext = reinterpret_cast<GetContextFn>(getContext_);
    auto scale = reinterpret_cast<ScaleFn>(scale_);
    auto freeContext = reinterpret_cast<FreeContextFn>(freeContext_);
    // A context is made and freed on every call, and the source and output sizes match, so only
    // the pixel format changes.
    SwsContext* ctx = getContext(f.width, f.height, AV_PIX_FMT_YUV420P, f.width, f.height, AV_PIX_FMT_BGRA,
                                 SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!ctx)
        return false;
    bool ok = true;
    if (scale) {
        const uint8_t* const src[4] = {f.planeY, f.planeU, f.planeV, f.plane3};
        const int srcStride[4] = {f.strideY, f.strideU, f.strideV, f.stride3};
        uint8_t* const out[4] = {dst, nullptr, nullptr, nullptr};
        // The output is one packed plane of 4 bytes per pixel; for example, a width of 640 gives
        // 2560-byte rows.
        const int outStride[4] = {f.width * 4, 0, 0, 0};
        if (scale(ctx, src, srcStride, 0, f.height, out, outStride) < 0) {
            DebugOutput("m_pScale return value is less than 0");
            ok = false;
        }
    }
    if (freeContext)
        freeContext(ctx);
    return ok;
}

} // namespace ORVAVPLAY
