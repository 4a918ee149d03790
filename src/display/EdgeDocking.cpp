/*
 * Decides on each timer tick whether a window docked at the screen's top edge (index 0) or left
 * edge (index 1) should slide mostly out of sight or come back into view. tick reads the window,
 * screen and cursor, updates each edge's state through follow, and returns a Step; the caller does
 * the moving. requestDock arms an edge and dockAt gives the window and cursor positions for it. A
 * later tick that sees the window at that edge while the request is still pending marks it docked.
 */
#include "display/EdgeDocking.h"

#include <algorithm>
#include <cmath>

// Kept at least 1, so twipsToPixels never divides by zero.
EdgeDocking::EdgeDocking(int twipsPerPixel) : m_twipsPerPixel(std::max(1, twipsPerPixel)) {}

int EdgeDocking::twipsToPixels(int twips) const
{
    // Rounds to the nearest pixel: 300 twips at 15 per pixel gives 20.
    return int(std::lround(double(twips) / m_twipsPerPixel));
}

EdgeDocking::Step EdgeDocking::tick(const Input& input)
{
    Step step;
    // Once latched, every later tick returns an empty step.
    if (m_restarting)
        return step;
    // A recorded width of 0 skips this check.
    if (m_startScreenWidth != 0 && input.screen.width() != m_startScreenWidth) {
        // The warning box runs its own event loop in which this timer keeps firing: latch.
        m_restarting = true;
        step.restartForResolution = true;
        return step;
    }
    if (!input.normal || input.window.isEmpty())
        return step;

    // Positions relative to the screen's top-left corner, as the window's Left and Top.
    const QPoint origin = input.screen.topLeft();
    const int left = input.window.left() - origin.x();
    const int top = input.window.top() - origin.y();
    const int width = input.window.width();
    const int height = input.window.height();
    const int cx = input.cursor.x() - origin.x();
    const int cy = input.cursor.y() - origin.y();

    // The edges are updated before the cursor test, so the docking state follows the window's
    // position even while the cursor is over it.
    follow(m_edges[0], top);
    follow(m_edges[1], left);

    const bool inside =
        input.cursorOverWindow || (cx >= left && cx <= left + width && cy >= top && cy <= top + height);
    if (inside) {
        step.hideMarkers = true;
        // A hovered window that is partly off screen is pulled back: a top of -180 becomes 0 and
        // the step reports reappeared.
        const int newTop = std::max(top, 0);
        const int newLeft = std::max(left, 0);
        if (newTop != top || newLeft != left) {
            step.move = true;
            step.position = origin + QPoint(newLeft, newTop);
            step.reappeared = true;
        }
        return step;
    }

    const int strip = stripPixels();
    // The hidden position leaves a strip of stripPixels() visible. If that strip were 5 pixels, a
    // window 200 high would hide at -195; a window no taller than the strip stays at 0.
    const int hiddenTop = -std::max(height - strip, 0);
    const int hiddenLeft = -std::max(width - strip, 0);
    // The top edge wins when both edges are docked, and no move is asked for when the window is
    // already hidden.
    if (m_edges[0].docked && top != hiddenTop) {
        step.move = true;
        step.position = origin + QPoint(left, hiddenTop);
    } else if (m_edges[1].docked && left != hiddenLeft) {
        step.move = true;
        step.position = origin + QPoint(hiddenLeft, top);
    }
    step.slidAway = step.move;
    return step;
}

void EdgeDocking::requestDock(int index)
{
    // A new request restarts the tick budget and clears any earlier docking; other indices are
    // ignored.
    if (index == 0 || index == 1)
        m_edges[index] = EdgeState{RequestTicks, false};
}

bool EdgeDocking::dockedAt(int index) const
{
    return (index == 0 || index == 1) && m_edges[index].docked;
}

void EdgeDocking::follow(EdgeState& edge, int position)
{
    // Reaching the edge docks the window only while a request is pending, so dragging it there
    // alone does not. An already docked edge stays docked even with no request pending.
    if (position <= 0) {
        if (edge.waiting > 0)
            edge.docked = true;
        edge.waiting = 0;
        return;
    }
    // Away from the edge: a docked window was moved off it; a requested one may still be on its way.
    edge.docked = false;
    if (edge.waiting > 0)
        --edge.waiting;
}

EdgeDocking::DockRequest EdgeDocking::dockAt(int index, const QRect& window, const QRect& screen, const QPoint& cursor)
{
    // Any other index returns the window and cursor where they are.
    DockRequest request{window.topLeft(), cursor};
    if (index == 0) {
        request.windowPosition.setY(screen.top());
        // The cursor goes CursorGap below the window's new bottom, outside the window, so a later
        // tick finds it outside and slides the docked window away.
        request.cursorPosition = QPoint(cursor.x(), screen.top() + window.height() + CursorGap);
    } else if (index == 1) {
        request.windowPosition.setX(screen.left());
        request.cursorPosition = QPoint(screen.left() + window.width() + CursorGap, cursor.y());
    }
    return request;
}

QPoint EdgeDocking::lowerRightPosition(const QRect& window, const QRect& screen) const
{
    // The corner margins are given in twips and converted to pixels with this object's ratio.
    return screen.topLeft() + QPoint(screen.width() - window.width() - twipsToPixels(CornerRightTwips),
                                     screen.height() - window.height() - twipsToPixels(CornerBottomTwips));
}
