#include "XcbDisplay.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace softrender {
namespace {

template <typename T>
struct FreeReply {
    void operator()(T* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

struct Rect {
    long x, y, w, h;
};

long Overlap(const Rect& a, const Rect& b)
{
    long w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    long h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return (w > 0 && h > 0) ? w * h : 0;
}

long CentreDistance(const Rect& a, const Rect& b)
{
    long dx = (a.x + a.w / 2) - (b.x + b.w / 2), dy = (a.y + a.h / 2) - (b.y + b.h / 2);
    return dx * dx + dy * dy;
}

class XcbDisplay : public DisplayBackend {
public:
    XcbDisplay(xcb_connection_t* conn, xcb_screen_t* screen) : conn_(conn), screen_(screen)
    {
        LoadMonitors();
        gc_ = xcb_generate_id(conn_);
        xcb_create_gc(conn_, gc_, screen_->root, 0, nullptr);
        Reply<xcb_shm_query_version_reply_t> shm(
            xcb_shm_query_version_reply(conn_, xcb_shm_query_version(conn_), nullptr));
        shmUsable_ = shm != nullptr;
    }

    ~XcbDisplay() override
    {
        DropShm();
        xcb_free_gc(conn_, gc_);
        xcb_disconnect(conn_);
    }

    std::vector<MonitorId> Monitors() override
    {
        std::vector<MonitorId> out;
        for (size_t i = 0; i < monitors_.size(); ++i)
            out.push_back(i + 1);
        return out;
    }

    AdapterCaps Caps(int) override { return AdapterCaps{}; }

    MonitorId MonitorOfWindow(WindowId window) override
    {
        Rect r;
        if (!WindowArea(window, &r))
            return 0;
        size_t best = 0;
        long bestArea = 0;
        for (size_t i = 0; i < monitors_.size(); ++i) {
            long a = Overlap(r, monitors_[i]);
            if (a > bestArea)
                bestArea = a, best = i;
        }
        if (bestArea == 0) {
            long bestDist = -1;
            for (size_t i = 0; i < monitors_.size(); ++i) {
                long d = CentreDistance(r, monitors_[i]);
                if (bestDist < 0 || d < bestDist)
                    bestDist = d, best = i;
            }
        }
        return monitors_.empty() ? 0 : best + 1;
    }

    WindowId TopLevelOf(WindowId window) override
    {
        for (int depth = 0; depth < 64; ++depth) {
            Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(conn_, xcb_query_tree(conn_, static_cast<xcb_window_t>(window)), nullptr));
            if (!tree || tree->parent == XCB_NONE || tree->parent == tree->root)
                break;
            window = tree->parent;
        }
        return window;
    }

    bool GetWindowRect(WindowId window, WindowRect* rect) override
    {
        Rect r;
        if (!WindowArea(window, &r))
            return false;
        *rect = WindowRect{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
        return true;
    }

    PresentStatus Present(int, WindowId window, const uint32_t* bgra, int width, int height) override
    {
        const xcb_window_t win = static_cast<xcb_window_t>(window);
        Reply<xcb_get_geometry_reply_t> geo(xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, win), nullptr));
        if (!geo)
            return PresentStatus::Failed;
        if (geo->depth != screen_->root_depth)
            return PresentStatus::Failed;
        const int ww = geo->width, wh = geo->height;
        if (ww <= 0 || wh <= 0 || width <= 0 || height <= 0)
            return PresentStatus::Ok;

        std::lock_guard<std::mutex> lock(mutex_);
        const size_t bytes = static_cast<size_t>(ww) * wh * 4;
        uint32_t* target = nullptr;
        if (shmUsable_ && EnsureShm(bytes)) {
            target = static_cast<uint32_t*>(shmAddr_);
        } else {
            staging_.resize(static_cast<size_t>(ww) * wh);
            target = staging_.data();
        }
        Stretch(bgra, width, height, target, ww, wh);
        xcb_void_cookie_t last;
        if (target == shmAddr_) {
            last = xcb_shm_put_image_checked(conn_, win, gc_, ww, wh, 0, 0, ww, wh, 0, 0, geo->depth,
                                             XCB_IMAGE_FORMAT_Z_PIXMAP, 0, shmSeg_, 0);
        } else {
            // Plain requests are bounded in size: send the picture in bands of rows.
            const size_t maxBytes = static_cast<size_t>(xcb_get_maximum_request_length(conn_)) * 4 - 64;
            int rows = static_cast<int>(std::max<size_t>(1, maxBytes / (static_cast<size_t>(ww) * 4)));
            for (int y = 0; y < wh; y += rows) {
                int n = std::min(rows, wh - y);
                last = xcb_put_image_checked(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, win, gc_, ww, n, 0, y, 0, geo->depth,
                                             static_cast<uint32_t>(n) * ww * 4,
                                             reinterpret_cast<const uint8_t*>(target + static_cast<size_t>(y) * ww));
            }
        }
        // Waiting for the answer also makes the shared segment free to reuse.
        xcb_generic_error_t* err = xcb_request_check(conn_, last);
        if (err) {
            std::free(err);
            return PresentStatus::Failed;
        }
        return xcb_connection_has_error(conn_) ? PresentStatus::DeviceLost : PresentStatus::Ok;
    }

private:
    void LoadMonitors()
    {
        Reply<xcb_randr_query_version_reply_t> ver(
            xcb_randr_query_version_reply(conn_, xcb_randr_query_version(conn_, 1, 5), nullptr));
        if (ver && (ver->major_version > 1 || ver->minor_version >= 5)) {
            Reply<xcb_randr_get_monitors_reply_t> mons(
                xcb_randr_get_monitors_reply(conn_, xcb_randr_get_monitors(conn_, screen_->root, 1), nullptr));
            if (mons) {
                for (auto it = xcb_randr_get_monitors_monitors_iterator(mons.get()); it.rem;
                     xcb_randr_monitor_info_next(&it)) {
                    monitors_.push_back(Rect{it.data->x, it.data->y, it.data->width, it.data->height});
                }
            }
        }
        if (monitors_.empty())
            monitors_.push_back(Rect{0, 0, screen_->width_in_pixels, screen_->height_in_pixels});
    }

    bool WindowArea(WindowId window, Rect* r)
    {
        const xcb_window_t win = static_cast<xcb_window_t>(window);
        auto gc = xcb_get_geometry(conn_, win);
        auto tc = xcb_translate_coordinates(conn_, win, screen_->root, 0, 0);
        Reply<xcb_get_geometry_reply_t> geo(xcb_get_geometry_reply(conn_, gc, nullptr));
        Reply<xcb_translate_coordinates_reply_t> pos(xcb_translate_coordinates_reply(conn_, tc, nullptr));
        if (!geo || !pos)
            return false;
        *r = Rect{pos->dst_x, pos->dst_y, geo->width, geo->height};
        return true;
    }

    static void Stretch(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh)
    {
        if (sw == dw && sh == dh) {
            std::memcpy(dst, src, static_cast<size_t>(sw) * sh * 4);
            return;
        }
        std::vector<int> cols(dw);
        for (int x = 0; x < dw; ++x)
            cols[x] = static_cast<int>(static_cast<long>(x) * sw / dw);
        for (int y = 0; y < dh; ++y) {
            const uint32_t* s = src + static_cast<size_t>(static_cast<long>(y) * sh / dh) * sw;
            uint32_t* d = dst + static_cast<size_t>(y) * dw;
            for (int x = 0; x < dw; ++x)
                d[x] = s[cols[x]];
        }
    }

    bool EnsureShm(size_t bytes)
    {
        if (shmAddr_ && shmSize_ >= bytes)
            return true;
        DropShm();
        int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0)
            return shmUsable_ = false;
        void* addr = shmat(id, nullptr, 0);
        if (addr == reinterpret_cast<void*>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return shmUsable_ = false;
        }
        xcb_shm_seg_t seg = xcb_generate_id(conn_);
        xcb_generic_error_t* err = xcb_request_check(conn_, xcb_shm_attach_checked(conn_, seg, id, 0));
        // Once the server holds it, the segment goes away with the last user.
        shmctl(id, IPC_RMID, nullptr);
        if (err) {
            std::free(err);
            shmdt(addr);
            return shmUsable_ = false;
        }
        shmSeg_ = seg;
        shmAddr_ = addr;
        shmSize_ = bytes;
        return true;
    }

    void DropShm()
    {
        if (!shmAddr_)
            return;
        xcb_shm_detach(conn_, shmSeg_);
        xcb_flush(conn_);
        shmdt(shmAddr_);
        shmAddr_ = nullptr;
        shmSize_ = 0;
    }

    xcb_connection_t* conn_;
    xcb_screen_t* screen_;
    xcb_gcontext_t gc_ = 0;
    std::vector<Rect> monitors_;
    std::mutex mutex_; // guards the staging buffer and the shared segment
    std::vector<uint32_t> staging_;
    bool shmUsable_ = false;
    xcb_shm_seg_t shmSeg_ = 0;
    void* shmAddr_ = nullptr;
    size_t shmSize_ = 0;
};

} // namespace

std::unique_ptr<DisplayBackend> ConnectXcbDisplay()
{
    int screenNum = 0;
    xcb_connection_t* conn = xcb_connect(nullptr, &screenNum);
    if (!conn || xcb_connection_has_error(conn)) {
        if (conn)
            xcb_disconnect(conn);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (int i = 0; i < screenNum && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(conn);
        return nullptr;
    }
    return std::make_unique<XcbDisplay>(conn, it.data);
}

} // namespace softrender
