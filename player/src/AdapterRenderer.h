#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FrameCopy.h"
#include "GlyphFont.h"
#include "ORVAVPlayer.h"
#include "ScalerLibrary.h"
#include "ShaderYuv420.h"
#include "SoftRender.h"
#include "TextLabel.h"
#include "YuvQuad.h"

namespace ORVAVPLAY {

// One player's drawing on one adapter: a device whose back buffer has the
// frame's size, presented into every window of the adapter. Used under the
// player lock only.
class AdapterRenderer {
public:
    explicit AdapterRenderer(int adapter);
    ~AdapterRenderer();

    int Adapter() const { return adapter_; }
    bool Ready() const { return ready_; }
    int BackBufferWidth() const { return bbWidth_; }
    int BackBufferHeight() const { return bbHeight_; }
    const std::vector<HWND>& Windows() const { return windows_; }
    bool HasWindows() const { return !windows_.empty(); }
    void AddWindow(HWND window);
    void RemoveWindow(HWND window);
    void ClearWindowList() { windows_.clear(); }

    FrameCopy& Frame() { return frame_; }
    // Whether the frame copy can be drawn by the current device as it is.
    bool FrameFitsDevice() const;

    int32_t CreateDevice();
    int32_t RenderAndPresent();
    void Release();

    void SetOverlays(const std::vector<OverlayItem>& items) { overlays_ = items; }
    void SetCallback(RgbFrameCallback callback, void* user)
    {
        callback_ = callback;
        user_ = user;
    }
    // Callback mode: the frame as BGRA to the callback instead of drawing.
    void DeliverRgb();
    // 0 when there was no picture to save or the file was written; E_FAIL when
    // a picture could not be saved.
    HRESULT Snapshot(const std::string& utf8Path);

    // For tests: what the overlays are built from.
    const TextLabel& Label() const { return label_; }
    const GlyphFont& Glyphs() const { return glyphs_; }
    softrender::SoftDevice* Device() { return device_.get(); }

private:
    bool CheckDevice();
    void UpdateOverlays();
    void DrawOverlays(HWND window, uint32_t* target);
    bool ConvertFrame(std::vector<uint8_t>* bgra);

    int adapter_;
    std::unique_ptr<softrender::SoftDevice> device_;
    softrender::PresentParams params_;
    YuvQuad quad_;
    CShaderYUV420 shader_;
    int bbWidth_ = 0, bbHeight_ = 0;
    bool ready_ = false;
    bool deviceLost_ = false;
    bool labelBuilt_ = false;
    bool glyphsBuilt_ = false;
    std::vector<HWND> windows_;
    FrameCopy frame_;
    std::vector<OverlayItem> overlays_;
    TextLabel label_;
    GlyphFont glyphs_;
    ScalerLibrary scaler_;
    RgbFrameCallback callback_ = nullptr;
    void* user_ = nullptr;
    std::vector<uint32_t> picture_; // the converted frame, when overlays need a clean copy per window
};

} // namespace ORVAVPLAY
