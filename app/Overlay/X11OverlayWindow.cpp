#include "Overlay/X11OverlayWindow.hpp"

#include <xcb/shape.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>

#include "Foundation/NumericCast.hpp"
#include "Platform/X11/X11Connection.hpp"
#include "Overlay/X11OverlayDisplay.hpp"

namespace grubin {

namespace {

/// Shape rectangles sent per request.
constexpr std::size_t shapeBatch = 4096;

/// A colour channel without its premultiplication by alpha, rounded: `[alpha][value]`. Only
/// the shown alphas, from `shapeOpaqueFrom` up, are kept; below it a pixel lies outside the shape.
using UnpremultiplyTable = std::array<std::array<std::uint8_t, 256>, 256 - shapeOpaqueFrom>;

// Nothing to destroy at exit: the ending after a lost display still draws, from an exit handler
// that runs after the destructors of statics made before it.
static_assert(std::is_trivially_destructible_v<UnpremultiplyTable>);

const UnpremultiplyTable& unpremultiplyTable() {
    static const UnpremultiplyTable table = [] {
        UnpremultiplyTable made{};
        for (std::uint32_t alpha = shapeOpaqueFrom; alpha < 256; ++alpha) {
            for (std::uint32_t value = 0; value < 256; ++value) {
                made[alpha - shapeOpaqueFrom][value] =
                    static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (value * 255u + alpha / 2) / alpha));
            }
        }
        return made;
    }();
    return table;
}

std::int16_t windowCoordinate(double value) { return saturatingCast<std::int16_t>(std::round(value)); }
std::uint16_t windowExtent(double value) { return std::max<std::uint16_t>(1, saturatingCast<std::uint16_t>(std::round(value))); }

} // namespace

X11OverlayWindow::X11OverlayWindow(std::shared_ptr<X11OverlayDisplay> display, const DisplayScreen& screen)
    : display_(std::move(display)), rootRect_(screen.rootGeometry()) {
    create();
    compositorChanged_ = display_->compositorChanged().connect([this] { remake(); });
}

X11OverlayWindow::~X11OverlayWindow() {
    compositorChanged_.reset();
    destroy();
    display_->connection().flush();
}

void X11OverlayWindow::create() {
    X11Connection& connection = display_->connection();
    xcb_connection_t* c = connection.get();
    isComposited_ = display_->hasCompositor() && display_->argbVisual().has_value();
    depth_ = isComposited_ ? 32 : connection.screen().root_depth;
    gc_ = XCB_NONE;
    makePicture();
    window_ = xcb_generate_id(c);
    const std::int16_t x = windowCoordinate(rootRect_.x);
    const std::int16_t y = windowCoordinate(rootRect_.y);
    if (isComposited_) {
        // Values in the order of their mask bits.
        const std::uint32_t values[] = {pixmap_, 0, 1, display_->argbColormap()};
        xcb_create_window(c, depth_, window_, connection.root(), x, y, pictureWidth_, pictureHeight_, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, *display_->argbVisual(),
                          XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP, values);
    } else {
        // No background: painted from a pixmap through the shape as clip, every exposed rectangle
        // would walk every rectangle of the shape. The overlay answers exposures itself.
        const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 1, XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, connection.root(), x, y, pictureWidth_, pictureHeight_, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        // The next shape is drawn up on a window that is never shown, then set on this one in
        // one request.
        shapeDraft_ = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, shapeDraft_, connection.root(), x, y, pictureWidth_, pictureHeight_, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        // Nothing shows until a picture gives the window its shape.
        showNothing();
    }
    // Every click goes through to the window below.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window_, 0, 0, 0, nullptr);
    constexpr std::string_view windowClass("grubin-overlay\0Grubin\0", 22);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(windowClass.size()), windowClass.data());
    // Compositors are asked not to unredirect the display under it.
    const std::uint32_t keepRedirected = 2;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, connection.internAtom("_NET_WM_BYPASS_COMPOSITOR"),
                        XCB_ATOM_CARDINAL, 32, 1, &keepRedirected);
    display_->enroll(window_, this);
    connection.flush();
}

void X11OverlayWindow::makePicture() {
    X11Connection& connection = display_->connection();
    xcb_connection_t* c = connection.get();
    pictureWidth_ = windowExtent(rootRect_.width);
    pictureHeight_ = windowExtent(rootRect_.height);
    pixmap_ = xcb_generate_id(c);
    xcb_create_pixmap(c, depth_, pixmap_, connection.root(), pictureWidth_, pictureHeight_);
    if (gc_ == XCB_NONE) {
        // Its foreground stays 0: transparent, or black outside any shape.
        gc_ = xcb_generate_id(c);
        const std::uint32_t noExposures = 0;
        xcb_create_gc(c, gc_, pixmap_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    }
    const xcb_rectangle_t whole{0, 0, pictureWidth_, pictureHeight_};
    xcb_poly_fill_rectangle(c, pixmap_, gc_, 1, &whole);
    upload_ = std::make_unique<X11ImageUpload>(connection, depth_,
                                               std::size_t{pictureWidth_} * std::size_t{pictureHeight_} * 4);
}

void X11OverlayWindow::destroy() {
    if (window_ == XCB_NONE) return;
    xcb_connection_t* c = display_->connection().get();
    display_->withdraw(window_);
    upload_.reset();
    xcb_free_gc(c, gc_);
    xcb_destroy_window(c, window_);
    if (shapeDraft_ != XCB_NONE) xcb_destroy_window(c, shapeDraft_);
    xcb_free_pixmap(c, pixmap_);
    window_ = XCB_NONE;
    shapeDraft_ = XCB_NONE;
    pixmap_ = XCB_NONE;
    gc_ = XCB_NONE;
}

void X11OverlayWindow::remake() {
    if (isClosed_) return;
    const bool wasMapped = isMapped_;
    const bool wasCleared = isCleared_;
    destroy();
    isMapped_ = false;
    create();
    if (!wasMapped) return;
    show();
    if (picture_ && !wasCleared) {
        const PixelRect whole{0, 0, picture_->width(), picture_->height()};
        present(*picture_, std::span(&whole, 1));
    }
}

void X11OverlayWindow::show() {
    if (isClosed_) return;
    xcb_connection_t* c = display_->connection().get();
    if (!isMapped_) {
        // What it showed when ordered out is stale: it maps with nothing, and the next picture
        // is shown whole.
        showNothing();
        isCleared_ = true;
    }
    xcb_map_window(c, window_);
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    isMapped_ = true;
    display_->connection().flush();
}

void X11OverlayWindow::hide() {
    if (!isMapped_) return;
    xcb_unmap_window(display_->connection().get(), window_);
    isMapped_ = false;
    display_->connection().flush();
}

bool X11OverlayWindow::isUnobscured() const {
    if (showsOverFullScreenApps_) return true;
    const auto& fullScreen = display_->activeFullScreen();
    if (!fullScreen) return true;
    const bool covers = fullScreen->x <= rootRect_.x && fullScreen->y <= rootRect_.y &&
                        fullScreen->right() >= rootRect_.right() && fullScreen->bottom() >= rootRect_.bottom();
    return !covers;
}

PixelRect X11OverlayWindow::clipped(const PixelRect& rect) const {
    if (!picture_) return {};
    return rect.intersected(PixelRect{0, 0, picture_->width(), picture_->height()});
}

void X11OverlayWindow::present(const Bitmap& picture, std::span<const PixelRect> damage) {
    picture_ = &picture;
    // A server that has gone takes nothing more; its limits read as zero.
    if (isClosed_ || !isMapped_ || display_->connection().hasFailed()) return;
    areas_.clear();
    if (isCleared_) {
        isCleared_ = false;
        areas_.push_back(PixelRect{0, 0, picture.width(), picture.height()});
    } else {
        for (const auto& rect : damage) {
            const PixelRect area = clipped(rect);
            if (!area.isEmpty()) areas_.push_back(area);
        }
    }
    if (areas_.empty()) return;
    // The new picture first, where nothing shows it yet; then the shape; then the damage,
    // gained pixels and those that stayed, copied to the window.
    for (const PixelRect& area : areas_) put(picture, area);
    if (!isComposited_) reshape(picture, areas_);
    for (const PixelRect& area : areas_) showPicture(area);
    display_->connection().flush();
    if (upload_->takeWaited()) display_->drain();
}

void X11OverlayWindow::showPicture(const PixelRect& area) {
    xcb_copy_area(display_->connection().get(), pixmap_, window_, gc_, static_cast<std::int16_t>(area.left),
                  static_cast<std::int16_t>(area.top), static_cast<std::int16_t>(area.left),
                  static_cast<std::int16_t>(area.top), static_cast<std::uint16_t>(area.width),
                  static_cast<std::uint16_t>(area.height));
}

void X11OverlayWindow::handleEvent(const xcb_generic_event_t& event) {
    if (upload_) upload_->handleEvent(event);
    if ((event.response_type & 0x7f) != XCB_EXPOSE) return;
    const auto& expose = reinterpret_cast<const xcb_expose_event_t&>(event);
    if (expose.window != window_ || isClosed_ || !isMapped_) return;
    const PixelRect exposed{expose.x, expose.y, expose.width, expose.height};
    // What the last reshape uncovered lies within the areas shown right after it. The server
    // tells many such pieces as one rectangle around them all, so that is what they are held to.
    if (expose.sequence == reshapeSequence_) {
        PixelRect shown;
        for (const PixelRect& area : areas_) shown = shown.united(area);
        if (shown.intersected(exposed) == exposed) return;
    }
    showPicture(exposed);
    display_->connection().flush();
}

void X11OverlayWindow::clear() {
    if (isClosed_) return;
    isCleared_ = true;
    showNothing();
    if (isComposited_) xcb_clear_area(display_->connection().get(), 0, window_, 0, 0, 0, 0);
    display_->connection().flush();
}

void X11OverlayWindow::showNothing() {
    xcb_connection_t* c = display_->connection().get();
    if (!isComposited_) {
        for (const xcb_window_t shaped : {shapeDraft_, window_}) {
            xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, shaped, 0, 0, 0,
                                 nullptr);
        }
        return;
    }
    const xcb_rectangle_t whole{0, 0, pictureWidth_, pictureHeight_};
    xcb_poly_fill_rectangle(c, pixmap_, gc_, 1, &whole);
}

void X11OverlayWindow::put(const Bitmap& picture, const PixelRect& rect) {
    const std::size_t rowBytes = static_cast<std::size_t>(rect.width) * 4;
    std::uint8_t* image = upload_->image(rect.width, rect.height);
    const UnpremultiplyTable& table = unpremultiplyTable();
    for (int row = 0; row < rect.height; ++row) {
        const std::uint8_t* source = picture.data() + static_cast<std::size_t>(rect.top + row) * picture.stride() +
                                     static_cast<std::size_t>(rect.left) * 4;
        std::uint8_t* target = image + static_cast<std::size_t>(row) * rowBytes;
        std::memcpy(target, source, rowBytes);
        if (isComposited_) continue;
        // Shown opaque: the colour without its premultiplication. Pixels outside the shape are
        // never seen, so they keep theirs.
        for (std::size_t pixel = 0; pixel < rowBytes; pixel += 4) {
            const std::uint32_t alpha = target[pixel + 3];
            if (alpha < shapeOpaqueFrom || alpha == 255) continue;
            const auto& channels = table[alpha - shapeOpaqueFrom];
            for (std::size_t channel = 0; channel < 3; ++channel) target[pixel + channel] = channels[target[pixel + channel]];
            target[pixel + 3] = 255;
        }
    }
    upload_->put(pixmap_, gc_, rect.left, rect.top);
}

void X11OverlayWindow::reshape(const Bitmap& picture, std::span<const PixelRect> areas) {
    opaqueRuns_.clear();
    clearRuns_.clear();
    for (const PixelRect& rect : areas) shapeScanner_.scan(picture, rect, opaqueRuns_, &clearRuns_);
    // The draft follows the change; the window takes it whole, so no moment shows a shape between
    // two frames', and the server revalidates the window tree once.
    sendShape(XCB_SHAPE_SO_UNION, opaqueRuns_);
    sendShape(XCB_SHAPE_SO_SUBTRACT, clearRuns_);
    // Events carry the low 16 bits of the last request's sequence number.
    reshapeSequence_ = static_cast<std::uint16_t>(
        xcb_shape_combine(display_->connection().get(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_BOUNDING,
                          window_, 0, 0, shapeDraft_)
            .sequence);
}

void X11OverlayWindow::sendShape(std::uint8_t operation, const std::vector<PixelRect>& runs) {
    std::vector<xcb_rectangle_t>& rectangles = shapeRectangles_;
    rectangles.clear();
    for (const PixelRect& run : runs) {
        rectangles.push_back({static_cast<std::int16_t>(run.left), static_cast<std::int16_t>(run.top),
                              static_cast<std::uint16_t>(run.width), static_cast<std::uint16_t>(run.height)});
    }
    xcb_connection_t* c = display_->connection().get();
    for (std::size_t first = 0; first < rectangles.size(); first += shapeBatch) {
        const auto count = static_cast<std::uint32_t>(std::min(shapeBatch, rectangles.size() - first));
        xcb_shape_rectangles(c, operation, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, shapeDraft_, 0, 0, count,
                             rectangles.data() + first);
    }
}

void X11OverlayWindow::setScreen(const DisplayScreen& screen) {
    rootRect_ = screen.rootGeometry();
    if (isClosed_) return;
    xcb_connection_t* c = display_->connection().get();
    if (windowExtent(rootRect_.width) != pictureWidth_ || windowExtent(rootRect_.height) != pictureHeight_) {
        const xcb_pixmap_t old = pixmap_;
        upload_.reset();
        makePicture();
        if (isComposited_) xcb_change_window_attributes(c, window_, XCB_CW_BACK_PIXMAP, &pixmap_);
        xcb_free_pixmap(c, old);
        showNothing();
        isCleared_ = true;
    }
    const std::uint32_t values[] = {static_cast<std::uint32_t>(windowCoordinate(rootRect_.x)),
                                    static_cast<std::uint32_t>(windowCoordinate(rootRect_.y)), windowExtent(rootRect_.width),
                                    windowExtent(rootRect_.height)};
    for (const xcb_window_t placed : {window_, shapeDraft_}) {
        if (placed == XCB_NONE) continue;
        xcb_configure_window(c, placed,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                             values);
    }
    display_->connection().flush();
}

void X11OverlayWindow::configure(bool showsOverFullScreenApps, bool hiddenFromCapture) {
    showsOverFullScreenApps_ = showsOverFullScreenApps;
    hiddenFromCapture_ = hiddenFromCapture;
}

void X11OverlayWindow::close() {
    if (isClosed_) return;
    hide();
    isClosed_ = true;
    picture_ = nullptr;
}

} // namespace grubin
