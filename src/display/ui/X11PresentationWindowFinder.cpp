/*
 * Hands the foreground to another program's window on X11 through xcb. A connection made for the
 * one call reads the window manager's client list from the root window and collects each window's
 * title, leaving out windows whose process id is this program's. It lets findTitle pick one and
 * sends the window manager an activation request for it. Built without xcb, the finder never
 * activates anything, and the factory returns the plain finder whenever DISPLAY is empty.
 */
#include "display/ui/X11PresentationWindowFinder.h"

#include <QtGlobal>

#ifdef SORTILO_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// Owns one xcb connection for one lookup and wraps the root, atom and property requests made on
// it; it cannot be copied, so the connection is disconnected once.
class Connection
{
public:
    // m_screen is declared before m_c, so it is set to 0 first; xcb_connect then writes the
    // preferred screen number into it.
    Connection() : m_c(xcb_connect(nullptr, &m_screen)) {}
    ~Connection()
    {
        if (m_c)
            xcb_disconnect(m_c);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool ok() const { return m_c && !xcb_connection_has_error(m_c); }
    xcb_connection_t* get() const { return m_c; }

    // Steps through the setup's screen list to the preferred screen; NONE when the server lists
    // fewer screens than that.
    xcb_window_t root() const
    {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
        for (int i = 0; i < m_screen && it.rem; ++i)
            xcb_screen_next(&it);
        return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
    }

    // Interns the atom and creates it when the server lacks it, since only_if_exists is 0; NONE
    // when no reply comes.
    xcb_atom_t atom(const char* name) const
    {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    // The property's bytes; empty when the window has none of that type.
    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const
    {
        // Reads from offset 0 at most 1 << 16 32-bit units (256 KiB), without deleting the
        // property; a reply of another type gives no bytes.
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, name, type, 0, 1 << 16), nullptr);
        QByteArray bytes;
        if (r && r->type == type)
            bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        std::free(r);
        return bytes;
    }

private:
    int m_screen = 0;
    xcb_connection_t* m_c;
};

} // namespace

bool X11PresentationWindowFinder::activateFirst(const QStringList& titleParts)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    Connection c;
    if (!c.ok())
        return false;
    const xcb_window_t root = c.root();
    const xcb_atom_t clientList = c.atom("_NET_CLIENT_LIST");
    const xcb_atom_t wmName = c.atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = c.atom("UTF8_STRING");
    const xcb_atom_t wmPid = c.atom("_NET_WM_PID");
    const xcb_atom_t activeWindow = c.atom("_NET_ACTIVE_WINDOW");
    if (root == XCB_WINDOW_NONE || clientList == XCB_ATOM_NONE || activeWindow == XCB_ATOM_NONE)
        return false;

    const QByteArray list = c.property(root, clientList, XCB_ATOM_WINDOW);
    // The list's bytes read as window ids; a trailing partial id is dropped, and a missing list
    // leaves no windows to search.
    std::vector<xcb_window_t> windows(size_t(list.size()) / sizeof(xcb_window_t));
    std::memcpy(windows.data(), list.constData(), windows.size() * sizeof(xcb_window_t));

    QStringList titles;
    std::vector<xcb_window_t> candidates;
    const uint32_t ownPid = uint32_t(getpid());
    for (xcb_window_t w : windows) {
        const QByteArray pid = c.property(w, wmPid, XCB_ATOM_CARDINAL);
        // _NET_WM_PID is one 32-bit cardinal; a window with no pid, or with another program's pid,
        // stays a candidate.
        if (pid.size() == 4 && *reinterpret_cast<const uint32_t*>(pid.constData()) == ownPid)
            continue;
        QByteArray name = c.property(w, wmName, utf8);
        const QString title = name.isEmpty() ? QString::fromLocal8Bit(c.property(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING))
                                             : QString::fromUtf8(name);
        // Titles and candidates are appended together, so the index findTitle returns picks the
        // matching window.
        titles.append(title);
        candidates.push_back(w);
    }
    // Negative when no title matches.
    const int index = findTitle(titles, titleParts);
    if (index < 0)
        return false;

    // A request from an application (source 1) to activate the window, as pagers send it.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = candidates[size_t(index)];
    event.type = activeWindow;
    event.data.data32[0] = 1;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the root window with the substructure masks so that the window manager, which
    // listens there, receives the request.
    xcb_send_event(c.get(), 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // Wait for the server to take the request before the connection closes.
    std::free(xcb_get_input_focus_reply(c.get(), xcb_get_input_focus(c.get()), nullptr));
    return true;
}

std::unique_ptr<PresentationWindowFinder> MakePresentationWindowFinder()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return std::make_unique<X11PresentationWindowFinder>();
    return std::make_unique<PresentationWindowFinder>();
}

#else

bool X11PresentationWindowFinder::activateFirst(const QStringList&) { return false; }

std::unique_ptr<PresentationWindowFinder> MakePresentationWindowFinder()
{
    return std::make_unique<PresentationWindowFinder>();
}

#endif
