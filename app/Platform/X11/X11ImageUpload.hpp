#pragma once

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace grubin {

class X11Connection;

/// Puts 32-bit images into drawables of one depth. Where the server offers MIT-SHM and can
/// reach this process's memory, the pixels go through a shared segment and only a short request
/// crosses the socket; elsewhere (a remote display) they go as PutImage requests.
///
/// The segment is filled from its start onwards, image after image, and begun again when full: a
/// round. Before a half of it is written again, the server must have read the images put there in
/// the round before. The images that begin each half ask for a completion event (handed in by
/// whoever reads the connection's events), which says so half a round later; when it has not come
/// yet, a round trip does. Main thread only.
class X11ImageUpload {
public:
    /// The connection must outlive the upload. `capacity` is the size in bytes of the segment, enough for the largest image put at once;
    /// a larger image goes over the socket.
    X11ImageUpload(X11Connection& connection, std::uint8_t depth, std::size_t capacity);
    ~X11ImageUpload();
    X11ImageUpload(const X11ImageUpload&) = delete;
    X11ImageUpload& operator=(const X11ImageUpload&) = delete;

    /// Whether the pixels go through shared memory.
    bool sharesMemory() const { return segment_ != XCB_NONE; }
    /// A place for an image of `width` x `height` pixels, rows packed (4 bytes a pixel), to fill
    /// before `put`. Valid until the next call.
    std::uint8_t* image(int width, int height);
    /// Puts the image last handed out by `image` into `drawable` with its top-left at (x, y).
    void put(xcb_drawable_t drawable, xcb_gcontext_t gc, int x, int y);
    /// Whether a put had to wait for the server since the last call: the wait may have read
    /// events that the connection's reader has yet to handle.
    bool takeWaited() { return std::exchange(waited_, false); }
    /// Notes the server's completion of a put from this upload's segment; other events are ignored.
    void handleEvent(const xcb_generic_event_t& event);

private:
    void attach(std::size_t capacity);
    void detach();
    /// Waits until the server has read the image of sequence number `put` and all before it.
    void waitUntilRead(std::uint32_t put);
    void putOverSocket(xcb_drawable_t drawable, xcb_gcontext_t gc, int x, int y);

    X11Connection& connection_;
    std::uint8_t depth_;
    xcb_shm_seg_t segment_ = XCB_NONE;
    std::uint8_t completionEvent_ = 0;
    std::uint8_t* memory_ = nullptr;
    std::size_t capacity_ = 0;
    /// Where the next image goes in the segment.
    std::size_t used_ = 0;
    /// Whether the image handed out is the first to reach the second half.
    bool marksMiddle_ = false;
    /// Sequence numbers: the last put from the segment, the last one the server is known to have
    /// read, the last put of the round before, and the put that reached this round's second half.
    std::uint32_t lastPut_ = 0;
    std::uint32_t lastRead_ = 0;
    std::uint32_t roundEnd_ = 0;
    std::uint32_t middlePut_ = 0;
    /// The image handed out: its place in the segment, or in `scratch_` when it goes over the socket.
    int width_ = 0;
    int height_ = 0;
    bool inSegment_ = false;
    bool waited_ = false;
    std::size_t offset_ = 0;
    std::vector<std::uint8_t> scratch_;
};

} // namespace grubin
