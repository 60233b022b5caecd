#include "X11WindowImage.h"

#include "Platform/Linux/XcbReply.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRect>

#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zorvik::X11WindowImage {

namespace {

struct Connection {
    explicit Connection(const QByteArray& display)
        : connection(xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber))
    {
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            connection = nullptr;
            return;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; it.rem && i < screenNumber; ++i)
            xcb_screen_next(&it);
        screen = it.rem ? it.data : nullptr;
    }
    ~Connection()
    {
        if (connection)
            xcb_disconnect(connection);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    xcb_connection_t* connection = nullptr;
    int screenNumber = 0;
    xcb_screen_t* screen = nullptr;
};

bool compositing(const Connection& c)
{
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(c.screenNumber);
    XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        c.connection, xcb_intern_atom(c.connection, 1, quint16(name.size()), name.constData()), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c.connection, xcb_get_selection_owner(c.connection, atom->atom), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

/// Whether the server has the Composite extension (0.2 names window pixmaps).
bool hasComposite(const Connection& c)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c.connection, &xcb_composite_id);
    if (!extension || !extension->present)
        return false;
    XcbReply<xcb_composite_query_version_reply_t> version(xcb_composite_query_version_reply(
        c.connection, xcb_composite_query_version(c.connection, 0, 4), nullptr));
    return version && (version->major_version > 0 || version->minor_version >= 2);
}

/// The child of the root that holds `window` (the window manager's frame, or
/// the window itself).
std::optional<xcb_window_t> topLevel(const Connection& c, xcb_window_t window)
{
    for (int depth = 0; depth < 64; ++depth) {
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c.connection, xcb_query_tree(c.connection, window), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
    return std::nullopt;
}

/// The pixel layout of `depth` when it is 32 bits per pixel in the machine's order.
bool isTrueColour32(const Connection& c, quint8 depth)
{
    if (depth != 24 && depth != 32)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(c.connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    for (xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            return it.data->bits_per_pixel == 32;
    }
    return false;
}

/// Reads `area` of `drawable` in bands of bounded size.
std::optional<QImage> read(const Connection& c, xcb_drawable_t drawable, const QRect& area, quint8 depth)
{
    if (area.isEmpty() || qint64(area.width()) * area.height() > maximumPixels || !isTrueColour32(c, depth))
        return std::nullopt;
    QImage image(area.size(), QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    const int bandRows = std::max(1, int((4 * 1024 * 1024) / area.width()));
    for (int top = 0; top < area.height(); top += bandRows) {
        const int rows = std::min(bandRows, area.height() - top);
        xcb_generic_error_t* error = nullptr;
        XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
            c.connection,
            xcb_get_image(c.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, qint16(area.x()),
                          qint16(area.y() + top), quint16(area.width()), quint16(rows), ~0u),
            &error));
        std::free(error);
        if (!reply)
            return std::nullopt;
        const int length = xcb_get_image_data_length(reply.get());
        const qsizetype stride = qsizetype(area.width()) * 4;
        if (length < stride * rows)
            return std::nullopt;
        const uint8_t* data = xcb_get_image_data(reply.get());
        for (int row = 0; row < rows; ++row) {
            auto* line = reinterpret_cast<quint32*>(image.scanLine(top + row));
            std::memcpy(line, data + row * stride, size_t(stride));
            // The picture is opaque whatever the window's alpha says.
            for (int x = 0; x < area.width(); ++x)
                line[x] |= 0xff000000u;
        }
    }
    return image;
}

/// One connection per display for the life of the process (xcb connections
/// are thread-safe); made again once the server has dropped it.
std::shared_ptr<Connection> connection(const QByteArray& display)
{
    static std::mutex lock;
    static QHash<QByteArray, std::shared_ptr<Connection>> connections;
    std::lock_guard guard(lock);
    std::shared_ptr<Connection>& shared = connections[display];
    if (!shared || !shared->connection || xcb_connection_has_error(shared->connection))
        shared = std::make_shared<Connection>(display);
    return shared;
}

/// Whether a viewable window above `frame` in the stacking order overlaps it.
bool isCovered(const Connection& c, xcb_window_t frame)
{
    XcbReply<xcb_get_geometry_reply_t> own(
        xcb_get_geometry_reply(c.connection, xcb_get_geometry(c.connection, frame), nullptr));
    XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c.connection, xcb_query_tree(c.connection, c.screen->root), nullptr));
    if (!own || !tree)
        return true;
    const QRect area(own->x, own->y, own->width + 2 * own->border_width, own->height + 2 * own->border_width);
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    int index = 0;
    while (index < count && children[index] != frame)
        ++index;
    // Bottom to top: ask for everything above the frame at once.
    std::vector<std::pair<xcb_get_window_attributes_cookie_t, xcb_get_geometry_cookie_t>> cookies;
    for (int i = index + 1; i < count; ++i)
        cookies.emplace_back(xcb_get_window_attributes(c.connection, children[i]),
                             xcb_get_geometry(c.connection, children[i]));
    bool covered = false;
    for (const auto& [attributesCookie, geometryCookie] : cookies) {
        XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c.connection, attributesCookie, nullptr));
        XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c.connection, geometryCookie, nullptr));
        if (covered || !attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE
            || attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        const QRect other(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                          geometry->height + 2 * geometry->border_width);
        covered = other.intersects(area);
    }
    return covered;
}

/// `window`'s area of the pixmap the server keeps for `frame`, when it keeps one.
std::optional<QImage> readOwnPixmap(const Connection& c, xcb_window_t window, xcb_window_t frame, int width, int height)
{
    XcbReply<xcb_translate_coordinates_reply_t> offset(xcb_translate_coordinates_reply(
        c.connection, xcb_translate_coordinates(c.connection, window, frame, 0, 0), nullptr));
    XcbReply<xcb_get_geometry_reply_t> frameGeometry(
        xcb_get_geometry_reply(c.connection, xcb_get_geometry(c.connection, frame), nullptr));
    if (!offset || !frameGeometry)
        return std::nullopt;
    const xcb_pixmap_t pixmap = xcb_generate_id(c.connection);
    if (xcb_generic_error_t* error
        = xcb_request_check(c.connection, xcb_composite_name_window_pixmap_checked(c.connection, frame, pixmap))) {
        std::free(error);
        return std::nullopt;
    }
    const QRect area = QRect(offset->dst_x, offset->dst_y, width, height)
                           .intersected(QRect(0, 0, frameGeometry->width, frameGeometry->height));
    std::optional<QImage> image = read(c, pixmap, area, frameGeometry->depth);
    xcb_free_pixmap(c.connection, pixmap);
    return image;
}

/// Redirects `frame` (automatically: the server still draws it on the screen)
/// for one read of its own pixmap. The new pixmap starts as a copy of the
/// screen and the program is asked to paint it: the picture is taken once it
/// changed and then held still for a moment, or after redirectedPaintWait.
std::optional<QImage> readRedirected(const Connection& c, xcb_window_t window, xcb_window_t frame, int width,
                                     int height)
{
    if (!hasComposite(c))
        return std::nullopt;
    if (xcb_generic_error_t* error = xcb_request_check(
            c.connection, xcb_composite_redirect_window_checked(c.connection, frame, XCB_COMPOSITE_REDIRECT_AUTOMATIC))) {
        std::free(error);
        return std::nullopt;
    }
    std::optional<QImage> latest = readOwnPixmap(c, window, frame, width, height);
    bool changed = false;
    QElapsedTimer waited;
    waited.start();
    while (latest && waited.elapsed() < redirectedPaintWait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(paintPollInterval));
        std::optional<QImage> next = readOwnPixmap(c, window, frame, width, height);
        if (!next)
            break;
        const bool same = *next == *latest;
        latest = std::move(next);
        if (same && changed)
            break;
        changed = changed || !same;
    }
    xcb_composite_unredirect_window(c.connection, frame, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    xcb_flush(c.connection);
    return latest;
}

} // namespace

bool isCompositing(const QByteArray& display)
{
    const std::shared_ptr<Connection> shared = connection(display);
    const Connection& c = *shared;
    return c.connection && c.screen && compositing(c);
}

std::optional<QImage> capture(quint32 window, const QByteArray& display)
{
    const std::shared_ptr<Connection> shared = connection(display);
    const Connection& c = *shared;
    if (!c.connection || !c.screen || window == 0)
        return std::nullopt;
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c.connection, xcb_get_geometry(c.connection, window), nullptr));
    if (!geometry || geometry->width == 0 || geometry->height == 0)
        return std::nullopt;
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c.connection, xcb_get_window_attributes(c.connection, window), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return std::nullopt;

    const std::optional<xcb_window_t> frame = topLevel(c, window);
    if (frame) {
        if (compositing(c)) {
            // The compositing manager keeps the frame's off-screen pixmap current.
            if (std::optional<QImage> image = readOwnPixmap(c, window, *frame, geometry->width, geometry->height))
                return image;
        } else if (isCovered(c, *frame)) {
            // Without one the screen shows whatever covers the window (our own
            // panel, toast or flash among them): have the server draw the window
            // into a pixmap of its own for the capture, and let the program
            // paint it there.
            if (std::optional<QImage> image
                = readRedirected(c, window, *frame, geometry->width, geometry->height))
                return image;
        }
    }

    XcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        c.connection, xcb_translate_coordinates(c.connection, window, c.screen->root, 0, 0), nullptr));
    if (!origin)
        return std::nullopt;
    const QRect area = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height)
                           .intersected(QRect(0, 0, c.screen->width_in_pixels, c.screen->height_in_pixels));
    return read(c, c.screen->root, area, c.screen->root_depth);
}

} // namespace zorvik::X11WindowImage
