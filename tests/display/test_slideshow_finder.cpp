// The slide-show hand-over against a real X server (Xvfb started by the test): this test plays the
// window manager, keeping the client list and receiving the activation request.
#include "display/ui/X11PresentationWindowFinder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

class Xvfb
{
public:
    Xvfb()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            return;
        for (int n = 91; n < 120 && m_display.isEmpty(); ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
                QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            m_process.start(program, {QStringLiteral(":%1").arg(n), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                      QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("800x600x24")});
            for (int i = 0; i < 100 && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)); ++i)
                QThread::msleep(50);
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                m_display = QStringLiteral(":%1").arg(n);
            else
                m_process.kill();
        }
    }
    ~Xvfb()
    {
        m_process.terminate();
        m_process.waitForFinished(3000);
    }
    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

} // namespace

TEST(SlideShowFinder, ActivatesTheFirstMatchingClientWindow)
{
    Xvfb server;
    if (server.display().isEmpty())
        GTEST_SKIP() << "Xvfb is not available";
    const QByteArray oldDisplay = qgetenv("DISPLAY");
    qputenv("DISPLAY", server.display().toLatin1());

    xcb_connection_t* c = xcb_connect(server.display().toLatin1().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t root = screen->root;

    // Play the window manager: take the redirected requests of the root window.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);

    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t wmName = atom(c, "_NET_WM_NAME");
    auto makeWindow = [&](const QByteArray& title) {
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, wmName, utf8, 8, uint32_t(title.size()), title.constData());
        return w;
    };
    const xcb_window_t editor = makeWindow("课件.pptx - Microsoft PowerPoint");
    const xcb_window_t show = makeWindow("PowerPoint 幻灯片放映 - [课件.pptx]");
    const xcb_window_t list[] = {editor, show};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 32, 2, list);
    // A round trip: the server has taken all of the above before the finder connects.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    X11PresentationWindowFinder finder;
    EXPECT_TRUE(finder.activateFirst(PresentationWindowFinder::slideShowTitleParts()));

    // The request names the slide show, not the editor window listed before it.
    const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
    xcb_window_t requested = XCB_WINDOW_NONE;
    for (int i = 0; i < 100 && requested == XCB_WINDOW_NONE; ++i) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                if (m->type == active)
                    requested = m->window;
            }
            std::free(e);
        }
        if (requested == XCB_WINDOW_NONE)
            QThread::msleep(20);
    }
    EXPECT_EQ(requested, show);

    EXPECT_FALSE(finder.activateFirst({QStringLiteral("没有这样的窗口")}));
    xcb_disconnect(c);
    qputenv("DISPLAY", oldDisplay);
}
