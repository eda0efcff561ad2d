/*
 * Draws one player's latest frame on one adapter. CreateDevice makes a software device whose back
 * buffer matches the frame size, along with the YUV shader and quad; RenderAndPresent converts the
 * frame, adds text and time overlays, and presents to each registered window. A device that
 * Present reports lost is recovered by CheckDevice at the start of the next render. Device
 * creation, reset and destruction all go through the AdapterMap lock. Callback and snapshot modes
 * skip the device and convert the frame to BGRA with the scaler.
 */
#include "AdapterRenderer.h"

#include <algorithm>
#include <cstring>

#include "AdapterMap.h"
#include "ImageFile.h"
#include "OverlayPlacement.h"
#include "WideText.h"

namespace ORVAVPLAY {

using softrender::kDeviceLost;
using softrender::kDeviceNotReset;
using softrender::kOk;

AdapterRenderer::AdapterRenderer(int adapter) : adapter_(adapter) {}

AdapterRenderer::~AdapterRenderer() { Release(); }

void AdapterRenderer::AddWindow(HWND window)
{
    // Duplicates are ignored, so each window is presented once per frame.
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end())
        windows_.push_back(window);
}

void AdapterRenderer::RemoveWindow(HWND window)
{
    // Removes every occurrence; a window not in the list leaves it unchanged.
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
}

bool AdapterRenderer::FrameFitsDevice() const
{
    // With no frame yet (width 0) this counts as fitting, so no recreation is forced; otherwise
    // the sizes must match exactly, e.g. a 1280x720 frame on a 1280x720 back buffer.
    return frame_.Width() == 0 || (frame_.Width() == bbWidth_ && frame_.Height() == bbHeight_);
}

void AdapterRenderer::Release()
{
    quad_.Release();
    label_.Release();
    glyphs_.Release();
    labelBuilt_ = glyphsBuilt_ = false;
    shader_ = CShaderYUV420();
    picture_.clear();
    picture_.shrink_to_fit();
    if (device_) {
        // The device is destroyed under the AdapterMap lock, serialised with every other device
        // creation and reset.
        std::lock_guard<std::mutex> lock(AdapterMap::Instance().Lock());
        device_.reset();
    }
    ready_ = false;
    deviceLost_ = false;
    bbWidth_ = bbHeight_ = 0;
}

int32_t AdapterRenderer::CreateDevice()
{
    // A device already in place is torn down first, so a second call recreates everything for the
    // current frame size.
    if (ready_)
        Release();
    softrender::SoftRenderSystem* system = AdapterMap::Instance().System();
    // Needs the system from AdapterMap::Ensure, a picture to size the back buffer, and at least
    // one window, whose top-level window goes into the present parameters.
    if (!system || !frame_.HasPicture() || windows_.empty())
        return softrender::kFail;
    params_ = softrender::PresentParams{frame_.Width(), frame_.Height(), system->Display().TopLevelOf(windows_[0])};
    int32_t rc;
    {
        std::lock_guard<std::mutex> lock(AdapterMap::Instance().Lock());
        rc = system->CreateDevice(adapter_, params_, &device_);
    }
    // Every failure path calls Release, so no partial device, shader or quad survives and ready_
    // stays false.
    if (rc != kOk) {
        Release();
        return rc;
    }
    if (shader_.Create(*device_) != kOk) {
        Release();
        return softrender::kFail;
    }
    rc = quad_.Restore(device_.get(), params_.backBufferWidth, params_.backBufferHeight);
    if (rc != kOk) {
        Release();
        return rc;
    }
    bbWidth_ = params_.backBufferWidth;
    bbHeight_ = params_.backBufferHeight;
    ready_ = true;
    return kOk;
}

bool AdapterRenderer::CheckDevice()
{
    if (!deviceLost_)
        return true;
    // Reached only after Present reported a lost device. Still lost means skip this frame and try
    // again next call; not reset means the quad and overlay resources are released before the
    // reset and restored after it.
    const int32_t level = device_->TestCooperativeLevel();
    if (level == kDeviceLost)
        return false;
    if (level == kDeviceNotReset) {
        quad_.Release();
        label_.Release();
        glyphs_.Release();
        if (AdapterMap::Instance().Reset(*device_, params_) != kOk)
            return false;
    }
    // Reached both after a reset and when the device came back without needing one; the quad is
    // restored either way.
    if (quad_.Restore(device_.get(), bbWidth_, bbHeight_) != kOk)
        return false;
    // The label comes back with the text and font it had, whatever the item
    // says now: those are taken only when the label is first built.
    if (labelBuilt_)
        labelBuilt_ = FindOverlay(overlays_, OVERLAY_TEXT) && label_.Rebuild(device_.get()) == kOk;
    if (glyphsBuilt_)
        glyphsBuilt_ = glyphs_.Build(device_.get()) == kOk;
    deviceLost_ = false;
    return true;
}

void AdapterRenderer::UpdateOverlays()
{
    const OverlayItem* text = FindOverlay(overlays_, OVERLAY_TEXT);
    if (text && !labelBuilt_) {
        // The text and font are taken only here; later edits show once the item was gone for a frame.
        labelBuilt_ = label_.Build(device_.get(), Utf16ToUtf32(text->text, 128), text->font) == kOk;
    } else if (!text && labelBuilt_) {
        label_.Release();
        labelBuilt_ = false;
    }
    const OverlayItem* time = FindOverlay(overlays_, OVERLAY_TIME);
    if (time && !glyphsBuilt_) {
        // The height comes from the time item only when the glyphs are first built.
        glyphs_.SetHeight(time->font.lfHeight);
        glyphsBuilt_ = glyphs_.Build(device_.get()) == kOk;
    } else if (!time && glyphsBuilt_) {
        glyphs_.Release();
        glyphsBuilt_ = false;
    }
}

void AdapterRenderer::DrawOverlays(HWND window, uint32_t* target)
{
    const int W = bbWidth_, H = bbHeight_;
    // Opaque ARGB from the item's colour, e.g. red 255, green 128, blue 0 gives 0xFFFF8000.
    auto colourOf = [](const OverlayItem& i) {
        return 0xFF000000u | (uint32_t(i.red) << 16) | (uint32_t(i.green) << 8) | i.blue;
    };
    if (labelBuilt_ && label_.Built()) {
        const OverlayItem* text = FindOverlay(overlays_, OVERLAY_TEXT);
        softrender::WindowRect wr;
        // The label keeps its size on screen however the picture is stretched;
        // a window without a usable size is taken as unstretched.
        double sx = 1.0, sy = 1.0;
        if (device_->GetWindowRect(window, &wr) && wr.width > 0 && wr.height > 0) {
            // A 1920-wide back buffer shown in a 960-wide window gives sx 2, so the label is drawn
            // twice as wide in the buffer and ends up at texture size on screen.
            sx = static_cast<double>(W) / wr.width;
            sy = static_cast<double>(H) / wr.height;
        }
        const int w = static_cast<int>(sx * label_.TextureWidth()), h = static_cast<int>(sy * label_.TextureHeight());
        const LabelPlace p = PlaceLabel(text->anchor, text->x, text->y, W, H, w, h);
        label_.Draw(target, W, H, TextLabel::Rect{p.left, p.top, p.left + w, p.top + h}, colourOf(*text));
    }
    if (glyphsBuilt_ && glyphs_.Built()) {
        const OverlayItem* time = FindOverlay(overlays_, OVERLAY_TIME);
        // Formatted from the frame's timestamp with the item's text, at most 128 characters; an
        // empty result draws nothing.
        const std::u32string shown = FormatFrameTime(frame_.Frame().time, time->text, 128);
        if (!shown.empty()) {
            int w = 0, h = 0;
            glyphs_.Measure(shown, &w, &h);
            const LabelPlace p = PlaceLabel(time->anchor, time->x, time->y, W, H, w, h);
            glyphs_.Draw(target, W, H, p.left, p.top, colourOf(*time), shown);
        }
    }
}

int32_t AdapterRenderer::RenderAndPresent()
{
    // A device that is still lost makes this frame fail without drawing.
    if (!ready_ || !CheckDevice())
        return softrender::kFail;
    UpdateOverlays();
    quad_.Upload(frame_.Frame());
    uint32_t* back = device_->BackBuffer();
    const bool overlays = labelBuilt_ || glyphsBuilt_;
    if (!overlays) {
        // Nothing is drawn per window: one conversion serves them all.
        quad_.Draw(shader_, back, bbWidth_);
    } else {
        // The clean converted frame is kept apart because each window's overlays are scaled by
        // that window's own size.
        picture_.resize(static_cast<size_t>(bbWidth_) * bbHeight_);
        quad_.Draw(shader_, picture_.data(), bbWidth_);
    }
    for (HWND window : windows_) {
        if (overlays) {
            // Four bytes per 32-bit pixel; this restores the back buffer to the bare picture
            // before this window's overlays.
            std::memcpy(back, picture_.data(), picture_.size() * 4);
            DrawOverlays(window, back);
        }
        // The remaining windows are skipped and kOk is still returned; CheckDevice handles the
        // loss on the next render.
        if (device_->Present(window) == kDeviceLost) {
            deviceLost_ = true;
            break;
        }
    }
    return kOk;
}

bool AdapterRenderer::ConvertFrame(std::vector<uint8_t>* bgra)
{
    // Sized and zeroed to width x height x 4 even without a picture (then empty), e.g. 640x480
    // gives 1,228,800 bytes.
    bgra->assign(static_cast<size_t>(frame_.Width()) * frame_.Height() * 4, 0);
    return frame_.HasPicture() && scaler_.Convert(frame_.Frame(), bgra->data());
}

void AdapterRenderer::DeliverRgb()
{
    std::vector<uint8_t> bgra;
    if (ConvertFrame(&bgra) && callback_)
        callback_(bgra.data(), static_cast<int>(bgra.size()), frame_.Width(), frame_.Height(), user_);
}

HRESULT AdapterRenderer::Snapshot(const std::string& path)
{
    // No picture yet is success with no file written.
    if (!frame_.HasPicture())
        return S_OK;
    std::vector<uint8_t> bgra;
    if (!ConvertFrame(&bgra))
        return E_FAIL;
    // The format follows the path: "bmp" anywhere in it (lower case) gives BMP.
    const bool bmp = path.find("bmp") != std::string::npos;
    const bool written = bmp ? imagefile::WriteBmp(path, bgra.data(), frame_.Width(), frame_.Height())
                             : imagefile::WriteJpeg(path, bgra.data(), frame_.Width(), frame_.Height());
    return written ? S_OK : E_FAIL;
}

} // namespace ORVAVPLAY
