#pragma once

#include <QPoint>
#include <QRect>

// The main window's docking at the top and left screen edges, decided without touching a window:
// the caller (the 400 ms docking timer) passes what it sees and carries out the returned step.
//
// Everything is in pixels in global screen coordinates. Distances the window keeps in twips are
// converted with twipsPerPixel (15 at 96 dpi): the visible strip of a docked window is 100 twips
// (7 px), the lower-right corner keeps 50 twips to the right and 400 twips below.
class EdgeDocking
{
public:
    static constexpr int StripTwips = 100;
    static constexpr int CornerRightTwips = 50;
    static constexpr int CornerBottomTwips = 400;
    static constexpr int CursorGap = 5; // pixels between a docked window and the moved pointer

    struct Input
    {
        QRect window;       // the window's frame (Left, Top, Width, Height)
        QRect screen;       // the screen it is on
        QPoint cursor;      // the mouse pointer
        bool normal = true; // window state is normal (neither minimised nor maximised)
        // The windowing system has the pointer over this window: whatever part of it is visible
        // counts, even where a window manager kept it from moving as far as asked.
        bool cursorOverWindow = false;
    };

    struct Step
    {
        // The screen width differs from the one at start-up: warn, start a new instance and end this
        // one. Reported once; every later tick does nothing.
        bool restartForResolution = false;
        // Move the window's frame to position.
        bool move = false;
        QPoint position;
        // The pointer is over the window: stop the marker pulse and hide the markers.
        bool hideMarkers = false;
        // The window came back from an edge: bring it to the foreground and make it topmost.
        bool reappeared = false;
        // The window has just slid away: hand the foreground to a running slide show, colour both
        // markers red, start the marker pulse and show the markers.
        bool slidAway = false;

        friend bool operator==(const Step&, const Step&) = default;
    };

    // Where the window and the pointer go for "至屏幕顶端" (index 0) and "至屏幕左侧" (index 1).
    struct DockRequest
    {
        QPoint windowPosition;
        QPoint cursorPosition;
    };

    explicit EdgeDocking(int twipsPerPixel = 15);

    // The screen width recorded at start-up; 0 switches the resolution check off.
    void setStartScreenWidth(int pixels) { m_startScreenWidth = pixels; }
    int startScreenWidth() const { return m_startScreenWidth; }

    // One tick of the docking timer.
    Step tick(const Input& input);

    // Pixels of a docked window that stay on the screen.
    int stripPixels() const { return twipsToPixels(StripTwips); }
    int twipsToPixels(int twips) const;

    // Index 0: the window's top goes to the screen's top and the pointer straight below the window;
    // index 1: its left goes to the screen's left and the pointer to its right. The docking timer
    // then slides it away. Any other index leaves both where they are.
    static DockRequest dockAt(int index, const QRect& window, const QRect& screen, const QPoint& cursor);

    // The window slides away only at an edge it was asked to dock at (index 0 top, 1 left): a window
    // that reached an edge because it was moved or resized stays where it is. The request holds from the
    // moment the window is seen at that edge until it is seen away from it; a window that does not get
    // there within a few ticks (a window manager that refused the move) drops the request.
    void requestDock(int index);
    bool dockedAt(int index) const;
    static constexpr int RequestTicks = 5;

    // "窗口移至右下角": the window's top-left corner near the lower right of the screen.
    QPoint lowerRightPosition(const QRect& window, const QRect& screen) const;

private:
    struct EdgeState
    {
        int waiting = 0; // ticks left for the window to reach the edge after a request
        bool docked = false;
    };
    // Follows what the window does at one edge; position is its Top (edge 0) or Left (edge 1).
    static void follow(EdgeState& edge, int position);

    int m_twipsPerPixel;
    EdgeState m_edges[2];
    int m_startScreenWidth = 0;
    bool m_restarting = false;
};
