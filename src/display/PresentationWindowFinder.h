#pragma once

#include <QStringList>

// Hands the foreground to a running slide show when the main window slides away at a screen edge.
//
// Finding another program's window by its title and raising it is up to the window system. This
// base class is the portable fallback: it finds nothing, so nothing is raised. A platform
// implementation (an X11/EWMH one reading _NET_CLIENT_LIST and _NET_WM_NAME and sending
// _NET_ACTIVE_WINDOW, say) derives from it and overrides activateFirst; the docking code only sees
// this interface. Wayland lets no client raise another's window, so the fallback is right there.
class PresentationWindowFinder
{
public:
    virtual ~PresentationWindowFinder() = default;

    // Brings the first other top-level window whose title contains one of the parts to the
    // foreground; the parts are tried in order. False when none was found.
    virtual bool activateFirst(const QStringList& titleParts);

    // The titles of running slide shows, in the order they are looked for: a PowerPoint show, then
    // PowerPoint itself, then LibreOffice Impress.
    static QStringList slideShowTitleParts();

    // Index of the title to activate among the given ones: the first title that contains the first
    // part, else the first that contains the second part, and so on; both compared upper-cased.
    // -1 when none matches. Empty parts match nothing.
    static int findTitle(const QStringList& titles, const QStringList& titleParts);
};
