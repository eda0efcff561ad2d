#pragma once

// ORVAVPlayer: plays decoded video (planar YUV 4:2:0) into windows and 8 kHz
// 16-bit mono PCM to the default sound output. Obtain one IAVPlayer from
// AVPLAYERFacotry and push MediaFrame records into it through IOutputStream.

#include <cstdint>
#include <vector>

#include "ExportMacros.h"

namespace ORVAVPLAY {

using HRESULT = int32_t;
using HWND = unsigned long; // an X11 window id

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_NOT_AVAILABLE = 1; // no display to draw on, or the window was never added
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

// One frame; the caller owns it and its buffers, which need to stay valid only
// during the call that receives them.
struct MediaFrame {
    int32_t kind; // 0 video, 1 audio
    uint8_t* planeY;
    uint8_t* planeU; // half width, half height
    uint8_t* planeV; // half width, half height
    uint8_t* plane3; // not interpreted
    int32_t strideY; // a video frame with 0 here is ignored
    int32_t strideU;
    int32_t strideV;
    int32_t stride3; // copied, not interpreted
    int32_t reserved1[5];
    uint8_t* pcmData; // signed 16-bit mono samples
    int32_t pcmBytes;
    int32_t reserved2[2];
    int32_t width;
    int32_t height;
    double time; // seconds since 1970-01-01 00:00 UTC
};

// 32-bit BGRA pixels, top row first, width * 4 bytes per row; valid only
// during the call.
typedef void (*RgbFrameCallback)(const void* pixels, int bytes, int width, int height, void* user);

// The font of a text overlay, laid out like the Windows LOGFONTW record.
struct LOGFONTW {
    int32_t lfHeight; // < 0: character height in pixels; > 0: cell height; 0: default
    int32_t lfWidth;
    int32_t lfEscapement;
    int32_t lfOrientation;
    int32_t lfWeight; // 700 and above is bold
    uint8_t lfItalic;
    uint8_t lfUnderline;
    uint8_t lfStrikeOut;
    uint8_t lfCharSet;
    uint8_t lfOutPrecision;
    uint8_t lfClipPrecision;
    uint8_t lfQuality;
    uint8_t lfPitchAndFamily;
    char16_t lfFaceName[32]; // UTF-16, NUL-terminated; empty: the default face
};

enum OverlayType { OVERLAY_TEXT = 0, OVERLAY_TIME = 1 };

enum OverlayAnchor {
    ANCHOR_BOTTOM_LEFT = 0,
    ANCHOR_MIDDLE_LEFT = 1,
    ANCHOR_TOP_LEFT = 2,
    ANCHOR_BOTTOM_CENTER = 3,
    ANCHOR_CENTER = 4,
    ANCHOR_TOP_CENTER = 5,
    ANCHOR_BOTTOM_RIGHT = 6,
    ANCHOR_MIDDLE_RIGHT = 7,
    ANCHOR_TOP_RIGHT = 8, // any other value places the item at (x, y)
};

struct OverlayItem {
    int32_t type;       // OverlayType; other values are never drawn
    int32_t enabled;    // non-zero: the item is used
    char16_t text[128]; // UTF-16, NUL-terminated; for OVERLAY_TIME a wcsftime format
    int32_t x;          // left edge in picture pixels for an explicit place
    int32_t y;          // top edge in picture pixels for an explicit place
    int32_t anchor;     // OverlayAnchor
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    LOGFONTW font;
};

// The interfaces below are reached only through pointers that the player
// hands out; their destructors are protected so that no caller deletes
// through them (the player is destroyed by DumpAVPlayer). Where a slot holds
// a virtual destructor, it keeps its place in the table.

class IMediaControl {
public:
    virtual HRESULT Reserved0(int32_t value) = 0;
    virtual HRESULT Reserved1(int32_t value) = 0;

protected:
    ~IMediaControl() = default;
};

class IAudioControl : public IMediaControl {
public:
    virtual HRESULT GetMute(int* mute) = 0;
    virtual HRESULT SetMute(int mute) = 0;
    virtual HRESULT Reserved4(int32_t value) = 0;
    virtual HRESULT Reserved5(int32_t value) = 0;

protected:
    ~IAudioControl() = default;
};

class IControllable {
public:
    virtual HRESULT Play() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;

protected:
    ~IControllable() = default;
};

class IPlayer : public IControllable {
protected:
    virtual ~IPlayer() = default;

public:
    virtual HRESULT AddWindow(HWND window) = 0;
    virtual HRESULT RemoveWindow(HWND window) = 0;
    virtual HRESULT ClearWindows() = 0;
    virtual HRESULT Reserved(int32_t value) = 0;
    virtual HRESULT GetControl(IMediaControl** control) = 0;
    virtual HRESULT GetMediaType(int* type) = 0;
};

class IVideoPlayer : public IPlayer {
public:
    // Saves the current picture: BMP when the path contains "bmp", else JPEG.
    virtual HRESULT Snapshot(const wchar_t* path) = 0;
    virtual void SetOverlays(const std::vector<OverlayItem>& items) = 0;

protected:
    ~IVideoPlayer() override = default;
};

class IAudioPlayer : public IPlayer {
public:
    // A slot of its own, distinct from IPlayer::Reserved.
    virtual HRESULT Reserved(uint32_t value) = 0;
    using IPlayer::Reserved;

protected:
    ~IAudioPlayer() override = default;
};

class IPlayFrame {
protected:
    virtual ~IPlayFrame() = default;

public:
    virtual HRESULT PlayFrame(const MediaFrame* frame) = 0;
    virtual void SetFrameCallback(RgbFrameCallback, void*) {}
    virtual void SetFrameCallbackMode(bool) {}
};

class IAVPlayer : public IControllable {
public:
    virtual HRESULT AddWindow(HWND window) = 0;
    virtual HRESULT RemoveWindow(HWND window) = 0;
    virtual HRESULT ClearWindows() = 0;
    virtual HRESULT Reserved(int32_t value) = 0;
    // 0: the video player, 1: the audio player.
    virtual HRESULT GetPlayer(int index, IPlayer** player) = 0;
    virtual HRESULT StopVideo() = 0;
    // The callback runs on the render thread; it must not call into the player.
    virtual void SetFrameCallback(RgbFrameCallback callback, void* user) = 0;
    virtual void SetFrameCallbackMode(bool on) = 0;

protected:
    ~IAVPlayer() = default;
};

class IDestroyable {
protected:
    virtual ~IDestroyable() = default;

public:
    virtual HRESULT Destroy() = 0;
};

class IOutputStream {
public:
    virtual HRESULT Output(const MediaFrame* frame) = 0;

protected:
    ~IOutputStream() = default;
};

class CAMVANE_EXPORT AVPLAYERFacotry {
public:
    // A new player, or null when it cannot be made.
    static IAVPlayer* ProduceAVPlayer();
    // Destroys a player made by ProduceAVPlayer; null does nothing.
    static void DumpAVPlayer(IAVPlayer* player);
};

} // namespace ORVAVPLAY
