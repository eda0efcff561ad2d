/*
 * Implements DisplayBackend over an XCB connection: it lists RandR monitors, locates windows and
 * presents 32-bit pictures. XcbConnection holds the connection, a graphics context and the
 * shared-memory segments. SharedSurface back buffers keep it alive through a shared_ptr and
 * unregister themselves when destroyed. Present copies nothing itself when given a registered back
 * buffer of the window's size. Otherwise it stretches into a shared staging segment or, without
 * shared memory, into a heap buffer sent in bands of rows. The segment map and staging buffers are
 * only used with the connection mutex held.
 */
#include "XcbDisplay.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace softrender {
namespace {

// XCB replies are allocated with malloc, so Reply releases them with free at scope end.
template <typename T>
struct FreeReply {
    void operator()(T* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

struct Rect {
    long x, y, w, h;
};

// The intersection area, zero when the rectangles do not meet: {0,0,100,100} and {50,50,100,100}
// give 50 × 50 = 2500.
long Overlap(const Rect& a, const Rect& b)
{
    long w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    long h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return (w > 0 && h > 0) ? w * h : 0;
}

// The squared distance between centres, enough for comparing: centres (50,50) and (150,50) give
// 10000.
long CentreDistance(const Rect& a, const Rect& b)
{
    long dx = (a.x + a.w / 2) - (b.x + b.w / 2), dy = (a.y + a.h / 2) - (b.y + b.h / 2);
    return dx * dx + dy * dy;
}

// A shared-memory segment attached to the X server.
struct Segment {
    xcb_shm_seg_t id = 0;
    void* addr = nullptr;
    size_t size = 0;
};

// The connection and what lives on it, shared by the display and the back
// buffers it handed out (which may outlive it): the last owner disconnects.
struct XcbConnection {
    xcb_connection_t* conn = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_gcontext_t gc = 0;
    // Cleared by any failed Attach and never set again.
    bool shmUsable = false;
    std::mutex mutex;                           // guards everything below
    // Keyed by mapped address, so Present can tell a back buffer from the pointer alone.
    std::map<const void*, Segment> backBuffers; // by address: presented without a copy
    Segment staging;                            // for pictures that are stretched or not shared
    std::vector<uint32_t> stagingHeap;          // the same without shared memory

    XcbConnection(xcb_connection_t* c, xcb_screen_t* s) : conn(c), screen(s)
    {
        gc = xcb_generate_id(conn);
        // One GC on the root window, used for every put into windows of the root depth.
        xcb_create_gc(conn, gc, screen->root, 0, nullptr);
        Reply<xcb_shm_query_version_reply_t> shm(
            xcb_shm_query_version_reply(conn, xcb_shm_query_version(conn), nullptr));
        // Shared memory is used only when the server answers the version query.
        shmUsable = shm != nullptr;
    }

    ~XcbConnection()
    {
        // Back-buffer segments are detached by SharedSurface, which holds a reference, so only
        // staging is left here.
        Detach(&staging);
        xcb_free_gc(conn, gc);
        xcb_disconnect(conn);
    }

    // A fresh segment of bytes, attached; false (and shared memory given up)
    // when the system or the server refuses.
    bool Attach(size_t bytes, Segment* out)
    {
        // Mode 0600 limits the segment to this user.
        int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0)
            return shmUsable = false;
        void* addr = shmat(id, nullptr, 0);
        // shmat reports failure as (void*)-1, not null.
        if (addr == reinterpret_cast<void*>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return shmUsable = false;
        }
        xcb_shm_seg_t seg = xcb_generate_id(conn);
        // Waiting on the checked attach confirms the server holds the segment before its id is
        // removed.
        xcb_generic_error_t* err = xcb_request_check(conn, xcb_shm_attach_checked(conn, seg, id, 0));
        // Once the server holds it, the segment goes away with the last user.
        shmctl(id, IPC_RMID, nullptr);
        if (err) {
            std::free(err);
            shmdt(addr);
            return shmUsable = false;
        }
        *out = Segment{seg, addr, bytes};
        return true;
    }

    void Detach(Segment* s)
    {
        // An empty segment is skipped, so staging may be detached before it was ever attached.
        if (!s->addr)
            return;
        // Checked, so that the server has let go before the memory goes.
        std::free(xcb_request_check(conn, xcb_shm_detach_checked(conn, s->id)));
        shmdt(s->addr);
        *s = Segment{};
    }
};

// A back buffer in shared memory: presenting it into a window of its size
// costs the server one copy and us none.
class SharedSurface : public Surface {
public:
    SharedSurface(std::shared_ptr<XcbConnection> c, const Segment& s) : c_(std::move(c)), segment_(s) {}
    ~SharedSurface() override
    {
        // Locked because Present reads backBuffers and Detach uses the connection.
        std::lock_guard<std::mutex> lock(c_->mutex);
        c_->backBuffers.erase(segment_.addr);
        c_->Detach(&segment_);
    }
    uint32_t* Pixels() override { return static_cast<uint32_t*>(segment_.addr); }

private:
    std::shared_ptr<XcbConnection> c_;
    Segment segment_;
};

class XcbDisplay : public DisplayBackend {
public:
    // Monitors are read once, here; later changes to the layout are not seen.
    explicit XcbDisplay(std::shared_ptr<XcbConnection> c) : c_(std::move(c)), conn_(c_->conn), screen_(c_->screen)
    {
        LoadMonitors();
    }

    std::vector<MonitorId> Monitors() override
    {
        std::vector<MonitorId> out;
        // Ids are 1-based, because 0 is what MonitorOfWindow returns for none.
        for (size_t i = 0; i < monitors_.size(); ++i)
            out.push_back(i + 1);
        return out;
    }

    AdapterCaps Caps(int) override { return AdapterCaps{}; }

    std::unique_ptr<Surface> NewSurface(int adapter, int width, int height) override
    {
        {
            std::lock_guard<std::mutex> lock(c_->mutex);
            Segment s;
            // Four bytes per pixel, e.g. 1920 × 1080 needs 8,294,400 bytes; a failure clears
            // shmUsable, so later calls skip this.
            if (c_->shmUsable && c_->Attach(static_cast<size_t>(width) * height * 4, &s)) {
                c_->backBuffers[s.addr] = s;
                return std::make_unique<SharedSurface>(c_, s);
            }
        }
        // The base class's surface is used after the lock is released.
        return DisplayBackend::NewSurface(adapter, width, height);
    }

    MonitorId MonitorOfWindow(WindowId window) override
    {
        Rect r;
        if (!WindowArea(window, &r))
            return 0;
        size_t best = 0;
        long bestArea = 0;
        for (size_t i = 0; i < monitors_.size(); ++i) {
            long a = Overlap(r, monitors_[i]);
            // A strict comparison, so on equal overlap the earlier monitor wins.
            if (a > bestArea)
                bestArea = a, best = i;
        }
        // A window on no monitor goes to the one whose centre is nearest.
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
        // Climbs at most 64 levels and stops at the child of the root; a failed query returns the
        // window reached so far.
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
        // Geometry is asked for on every call, so the picture follows the window's current size.
        Reply<xcb_get_geometry_reply_t> geo(xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, win), nullptr));
        if (!geo)
            return PresentStatus::Failed;
        // Only windows of the root depth, the depth the GC was made for, are drawn.
        if (geo->depth != screen_->root_depth)
            return PresentStatus::Failed;
        const int ww = geo->width, wh = geo->height;
        // Nothing to draw counts as success.
        if (ww <= 0 || wh <= 0 || width <= 0 || height <= 0)
            return PresentStatus::Ok;

        std::lock_guard<std::mutex> lock(c_->mutex);
        xcb_void_cookie_t last;
        auto shared = c_->backBuffers.find(bgra);
        // The back buffer is used in place only when its size matches the window exactly.
        if (shared != c_->backBuffers.end() && ww == width && wh == height) {
            // The back buffer is already where the server reads from.
            last = PutShared(win, shared->second, ww, wh, geo->depth);
        } else {
            const size_t bytes = static_cast<size_t>(ww) * wh * 4;
            // Staging only grows; if the new Attach fails, shmUsable drops and the heap path is
            // taken.
            if (c_->shmUsable && c_->staging.size < bytes) {
                c_->Detach(&c_->staging);
                c_->Attach(bytes, &c_->staging);
            }
            if (c_->shmUsable && c_->staging.addr) {
                Stretch(bgra, width, height, static_cast<uint32_t*>(c_->staging.addr), ww, wh);
                last = PutShared(win, c_->staging, ww, wh, geo->depth);
            } else {
                c_->stagingHeap.resize(static_cast<size_t>(ww) * wh);
                Stretch(bgra, width, height, c_->stagingHeap.data(), ww, wh);
                last = PutPlain(win, c_->stagingHeap.data(), ww, wh, geo->depth);
            }
        }
        // Waiting for the answer also makes the shared memory free to reuse.
        xcb_generic_error_t* err = xcb_request_check(conn_, last);
        if (err) {
            std::free(err);
            return PresentStatus::Failed;
        }
        // A broken connection is reported as a lost device rather than a failure.
        return xcb_connection_has_error(conn_) ? PresentStatus::DeviceLost : PresentStatus::Ok;
    }

private:
    xcb_void_cookie_t PutShared(xcb_window_t win, const Segment& s, int w, int h, uint8_t depth)
    {
        return xcb_shm_put_image_checked(conn_, win, c_->gc, w, h, 0, 0, w, h, 0, 0, depth, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                         0, s.id, 0);
    }

    // Plain requests are bounded in size: the picture goes in bands of rows.
    xcb_void_cookie_t PutPlain(xcb_window_t win, const uint32_t* pixels, int w, int h, uint8_t depth)
    {
        // The limit is in 4-byte units, less 64 bytes for the request itself: 65535 units give
        // 262,076 bytes, and 1920-pixel rows of 7680 bytes give 34 rows per band.
        const size_t maxBytes = static_cast<size_t>(xcb_get_maximum_request_length(conn_)) * 4 - 64;
        // At least one row per band, even when a single row exceeds the limit.
        const int rows = static_cast<int>(std::max<size_t>(1, maxBytes / (static_cast<size_t>(w) * 4)));
        xcb_void_cookie_t last{};
        // Only the last band's cookie is returned, and Present waits on it.
        for (int y = 0; y < h; y += rows) {
            const int n = std::min(rows, h - y);
            last = xcb_put_image_checked(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, win, c_->gc, w, n, 0, y, 0, depth,
                                         static_cast<uint32_t>(n) * w * 4,
                                         reinterpret_cast<const uint8_t*>(pixels + static_cast<size_t>(y) * w));
        }
        return last;
    }

    void LoadMonitors()
    {
        // Version 1.5 is asked for because GetMonitors needs it.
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
        // Without RandR monitors the whole screen counts as one monitor.
        if (monitors_.empty())
            monitors_.push_back(Rect{0, 0, screen_->width_in_pixels, screen_->height_in_pixels});
    }

    bool WindowArea(WindowId window, Rect* r)
    {
        const xcb_window_t win = static_cast<xcb_window_t>(window);
        // Both requests go out before either reply is awaited, so one round trip serves both.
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
        // Same size needs no scaling, only a copy.
        if (sw == dw && sh == dh) {
            std::memcpy(dst, src, static_cast<size_t>(sw) * sh * 4);
            return;
        }
        std::vector<int> cols(dw);
        for (int x = 0; x < dw; ++x)
            cols[x] = static_cast<int>(static_cast<long>(x) * sw / dw);
        for (int y = 0; y < dh; ++y) {
            // The source row is picked the same way, as y × sh / dh.
            const uint32_t* s = src + static_cast<size_t>(static_cast<long>(y) * sh / dh) * sw;
            uint32_t* d = dst + static_cast<size_t>(y) * dw;
            for (int x = 0; x < dw; ++x)
                d[x] = s[cols[x]];
        }
    }

    std::shared_ptr<XcbConnection> c_;
    xcb_connection_t* conn_;
    xcb_screen_t* screen_;
    std::vector<Rect> monitors_;
};

} // namespace

std::unique_ptr<DisplayBackend> ConnectXcbDisplay()
{
    int screenNum = 0;
    // A null name lets XCB use the usual display setting and report its screen number.
    xcb_connection_t* conn = xcb_connect(nullptr, &screenNum);
    if (!conn || xcb_connection_has_error(conn)) {
        if (conn)
            xcb_disconnect(conn);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    // Walks the setup's screen list to the screen that the connection named.
    for (int i = 0; i < screenNum && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(conn);
        return nullptr;
    }
    return std::make_unique<XcbDisplay>(std::make_shared<XcbConnection>(conn, it.data));
}

} // namespace softrender
