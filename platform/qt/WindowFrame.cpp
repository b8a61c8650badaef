/*
 * Talks to the X11 window manager over Qt's own xcb connection, to limit what a window's frame
 * offers and to learn the frame's size before the window is shown. Both entry points call winId(),
 * which creates the native window if there is none yet, so they work before the first show.
 * Without an X11 connection no hints are sent and the margins are zero; the refusal to stay
 * minimised works through Qt events and needs no connection.
 */
#include "WindowFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace {

xcb_connection_t *x11Connection()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// xcb hands replies over as malloc'd memory, so they are released with free, not delete.
template<typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::uint16_t(strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a window's property; empty when it has none.
std::vector<std::uint32_t> property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name)
{
    // The length asked for counts 32-bit units, so at most 1024 values come back; the length
    // returned is in bytes, hence the division by 4: 16 bytes make four values.
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, XCB_ATOM_ANY, 0, 1024),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32) {
        return {};
    }
    const auto *values = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    return std::vector<std::uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

xcb_window_t rootOf(xcb_connection_t *connection, xcb_window_t window)
{
    const ReplyPtr<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
    return reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
}

// The Motif hints' fields and bits.
enum : std::uint32_t {
    HintFunctions = 1 << 0,
    HintDecorations = 1 << 1,
    FunctionMove = 1 << 2,
    FunctionMinimise = 1 << 3,
    FunctionClose = 1 << 5,
    DecorationBorder = 1 << 1,
    DecorationTitle = 1 << 3,
    DecorationMenu = 1 << 4,
    DecorationMinimise = 1 << 5,
};

class MinimiseRefusal : public QObject
{
public:
    explicit MinimiseRefusal(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::WindowStateChange && m_window->isMinimized()) {
            // Put off to a later event loop pass, so the window is not restored while its state
            // change is still being delivered. With the window as context, the call is dropped if
            // the window goes first.
            QTimer::singleShot(0, m_window, [window = m_window] {
                if (window->isMinimized() && window->isVisible()) {
                    window->showNormal();
                }
            });
        }
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace

void setFrameFunctions(QWidget *window, FrameFunctions functions)
{
    if (functions == FrameFunctions::MoveOnly) {
        new MinimiseRefusal(window);
    }
    xcb_connection_t *connection = x11Connection();
    if (!connection) {
        return;
    }
    const bool main = functions == FrameFunctions::MoveMinimiseClose;
    // The property's five values are flags, functions, decorations, input mode and status. A main
    // window sends 3, 44, 58, 0, 0; a move-only one 3, 4, 10, 0, 0.
    const std::array<std::uint32_t, 5> hints{
        HintFunctions | HintDecorations,
        main ? FunctionMove | FunctionMinimise | FunctionClose : FunctionMove,
        main ? DecorationBorder | DecorationTitle | DecorationMenu | DecorationMinimise
             : DecorationBorder | DecorationTitle,
        0,
        0,
    };
    const xcb_atom_t motifHints = atom(connection, "_MOTIF_WM_HINTS");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), motifHints, motifHints, 32,
                        hints.size(), hints.data());
    // No reply is awaited here, so without the flush the request could stay in xcb's buffer.
    xcb_flush(connection);
}

QMargins expectedFrameMargins(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection) {
        return {};
    }
    const auto id = xcb_window_t(window->winId());
    const xcb_window_t root = rootOf(connection, id);
    const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    bool supported = false;
    for (const std::uint32_t name : property(connection, root, atom(connection, "_NET_SUPPORTED"))) {
        supported = supported || name == request;
    }
    if (!supported) {
        return {};
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    // Goes to the root window with the substructure masks, because that is where a window manager
    // listens for client messages.
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
    // The manager answers at once; one that does not keeps the window
    // waiting half a second at most, and it is then placed as if it had no
    // frame.
    for (int tries = 0; tries < 500; ++tries) {
        const std::vector<std::uint32_t> sides = property(connection, id, extents);
        if (sides.size() == 4) {
            // The property lists left, right, top, bottom, while QMargins takes left, top, right,
            // bottom: 4, 4, 24, 5 becomes QMargins(4, 24, 4, 5).
            return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {};
}
