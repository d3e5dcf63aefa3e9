#include "Platform/X11/X11ImageUpload.hpp"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Platform/X11/X11Connection.hpp"
#include "Platform/X11/X11Reply.hpp"

namespace grubin {

X11ImageUpload::X11ImageUpload(X11Connection& connection, std::uint8_t depth, std::size_t capacity)
    : connection_(connection), depth_(depth) {
    attach(capacity);
}

X11ImageUpload::~X11ImageUpload() { detach(); }

void X11ImageUpload::attach(std::size_t capacity) {
    xcb_connection_t* c = connection_.get();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_shm_id);
    if (!extension || !extension->present || capacity == 0) return;
    const int id = ::shmget(IPC_PRIVATE, capacity, IPC_CREAT | 0600);
    if (id < 0) return;
    void* memory = ::shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        ::shmctl(id, IPC_RMID, nullptr);
        return;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    // The server refuses a segment it cannot reach (a remote display) or may not read.
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_shm_attach_checked(c, segment, static_cast<std::uint32_t>(id), 1));
    // Both sides hold it now: it goes away when the last of them lets go, even after a crash.
    ::shmctl(id, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        ::shmdt(memory);
        return;
    }
    segment_ = segment;
    memory_ = static_cast<std::uint8_t*>(memory);
    capacity_ = capacity;
    completionEvent_ = static_cast<std::uint8_t>(extension->first_event + XCB_SHM_COMPLETION);
}

void X11ImageUpload::detach() {
    if (segment_ == XCB_NONE) return;
    // The server may still be reading: the segment outlives our mapping there until it detaches.
    xcb_shm_detach(connection_.get(), segment_);
    connection_.flush();
    ::shmdt(memory_);
    segment_ = XCB_NONE;
    memory_ = nullptr;
}

std::uint8_t* X11ImageUpload::image(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    const std::size_t bytes = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    inSegment_ = sharesMemory() && bytes <= capacity_;
    if (!inSegment_) {
        scratch_.resize(bytes);
        return scratch_.data();
    }
    const std::size_t middle = capacity_ / 2;
    if (used_ + bytes > capacity_) {
        // The first half's images of the round that ends were all put by the one that reached the
        // middle; an image larger than the half needs every one read.
        waitUntilRead(used_ > middle && bytes <= middle ? middlePut_ : lastPut_);
        roundEnd_ = lastPut_;
        used_ = 0;
    }
    marksMiddle_ = used_ <= middle && used_ + bytes > middle;
    if (marksMiddle_) {
        // The second half's images of the round before were all put before it ended.
        waitUntilRead(roundEnd_);
        middlePut_ = lastPut_;
    }
    offset_ = used_;
    used_ += bytes;
    return memory_ + offset_;
}

void X11ImageUpload::put(xcb_drawable_t drawable, xcb_gcontext_t gc, int x, int y) {
    if (width_ == 0 || height_ == 0) return;
    if (!inSegment_) {
        putOverSocket(drawable, gc, x, y);
        return;
    }
    const auto width = static_cast<std::uint16_t>(width_);
    const auto height = static_cast<std::uint16_t>(height_);
    // Only the two images that begin a half say when the server has read them: each event costs
    // the server a write and this process a wake-up, and two a round tell enough.
    const bool asksCompletion = offset_ == 0 || marksMiddle_;
    const xcb_void_cookie_t cookie =
        xcb_shm_put_image(connection_.get(), drawable, gc, width, height, 0, 0, width, height,
                          static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), depth_,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, asksCompletion ? 1 : 0, segment_,
                          static_cast<std::uint32_t>(offset_));
    lastPut_ = cookie.sequence;
    if (marksMiddle_) middlePut_ = cookie.sequence;
}

void X11ImageUpload::handleEvent(const xcb_generic_event_t& event) {
    if (segment_ == XCB_NONE || (event.response_type & 0x7f) != completionEvent_) return;
    const auto& completion = reinterpret_cast<const xcb_shm_completion_event_t&>(event);
    if (completion.shmseg != segment_) return;
    if (isSequenceAtOrAfter(event.full_sequence, lastRead_)) lastRead_ = event.full_sequence;
}

void X11ImageUpload::waitUntilRead(std::uint32_t put) {
    if (isSequenceAtOrAfter(lastRead_, put)) return;
    // The server handles requests in order: once it answers a later one, it has read the segment.
    connection_.sync();
    lastRead_ = lastPut_;
    waited_ = true;
}

void X11ImageUpload::putOverSocket(xcb_drawable_t drawable, xcb_gcontext_t gc, int x, int y) {
    xcb_connection_t* c = connection_.get();
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
    // Requests stay under the server's limit, with room for the request's header.
    const std::size_t maximumBytes = static_cast<std::size_t>(xcb_get_maximum_request_length(c)) * 4 - 64;
    const int rowsPerRequest = std::max(1, static_cast<int>(std::min<std::size_t>(maximumBytes / rowBytes, 1 << 14)));
    for (int top = 0; top < height_; top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, height_ - top);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc, static_cast<std::uint16_t>(width_),
                      static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y + top), 0, depth_,
                      static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(rows)),
                      scratch_.data() + rowBytes * static_cast<std::size_t>(top));
    }
}

} // namespace grubin
