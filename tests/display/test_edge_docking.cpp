/*
 * Tests the edge-docking rules, the marker brightness pulse and the slide-show window search
 * through their public results. EdgeDocking is driven one timer tick at a time. Each tick takes an
 * Input holding the window rectangle, its screen, the pointer and whether the window is in normal
 * state. Each tick returns a Step carrying a move flag, the target position and the slid-away,
 * reappeared, hide-markers and restart flags. A dock request made with requestDock only acts on
 * later ticks, and several tests walk through the request, docked and warning state that one tick
 * leaves for the next. MarkerPulse is stepped with next() and read back as levels, intervals and
 * grey colours.
 */
#include "display/EdgeDocking.h"
#include "display/MarkerPulse.h"
#include "display/PresentationWindowFinder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The 1024x768 screen and the 600x400 window keep the hidden offsets simple: -(400 - 7) at the top
// and -(600 - 7) at the left.
const QRect Screen(0, 0, 1024, 768);
const QSize WindowSize(600, 400);

// Builds a tick input for the fixed window size with its top left at windowTopLeft. The trailing
// true marks the window as normal, and tick does nothing without that (see
// NothingUnlessTheWindowIsNormal).
EdgeDocking::Input at(QPoint windowTopLeft, QPoint cursor, QRect screen = Screen)
{
    return EdgeDocking::Input{QRect(windowTopLeft, WindowSize), screen, cursor, true};
}

// The strip left on screen is 100 twips turned into pixels with the given twips-per-pixel ratio.
// Both results fit rounding to the nearest pixel: 6.7 gives 7 and 8.3 gives 8. A ratio of 0 falls
// back to 100 pixels.
TEST(EdgeDocking, StripIsHundredTwips)
{
    EXPECT_EQ(EdgeDocking().stripPixels(), 7);    // 100 / 15 = 6.7
    EXPECT_EQ(EdgeDocking(12).stripPixels(), 8);  // 120 dpi
    EXPECT_EQ(EdgeDocking(0).stripPixels(), 100); // a broken ratio does not divide by zero
}

// One row of the decision table: the window's top left and the pointer go in, and the rest is the
// expected Step. The position is only checked when a move is expected.
struct DockCase
{
    const char* what;
    QPoint window;
    QPoint cursor;
    bool move;
    QPoint position;
    bool slidAway;
    bool reappeared;
    bool hideMarkers;
    int requests = 0; // docking asked for: 1 at the top, 2 at the left, 3 both
};

TEST(EdgeDocking, Decisions)
{
    // The rows left visible equal the 7 px strip: a 400 px high window with its top at -393 has
    // bottom() 6, so y 0..6 stay on screen.
    const int hiddenTop = -(400 - 7);
    const int hiddenLeft = -(600 - 7);
    // Pointer hit tests include the pixel just past the window's right and bottom edges and the
    // strip's far row. (700, 500) is over a window whose QRect ends at (699, 499), and y 7 wakes a
    // window that slid up while y 8 does not. A window that has already slid away is not moved
    // again. A window in the corner slides up first, and a window hidden at both edges comes back
    // on both.
    const DockCase cases[] = {
        {"away from the edges, pointer elsewhere", {100, 100}, {900, 700}, false, {}, false, false, false},
        {"pointer over the window", {100, 100}, {300, 300}, false, {}, false, false, true},
        {"pointer on the right edge counts as over", {100, 100}, {700, 500}, false, {}, false, false, true},
        {"pointer one pixel off", {100, 100}, {701, 300}, false, {}, false, false, false},
        {"at the top, pointer leaves: slides up", {100, 0}, {300, 600}, true, {100, hiddenTop}, true, false, false, 1},
        {"at the top without a request: stays", {100, 0}, {300, 600}, false, {}, false, false, false},
        {"docking asked at the left, window at the top: stays",
         {100, 0},
         {300, 600},
         false,
         {},
         false,
         false,
         false,
         2},
        {"above the top, pointer leaves: slides to the strip",
         {100, -20},
         {300, 600},
         true,
         {100, hiddenTop},
         true,
         false,
         false,
         1},
        {"slid up already: stays", {100, hiddenTop}, {300, 600}, false, {}, false, false, false},
        {"slid up, pointer on the strip: comes back", {100, hiddenTop}, {300, 3}, true, {100, 0}, false, true, true},
        {"slid up, pointer on the strip's lower edge", {100, hiddenTop}, {300, 7}, true, {100, 0}, false, true, true},
        {"slid up, pointer just below the strip", {100, hiddenTop}, {300, 8}, false, {}, false, false, false},
        {"at the left, pointer leaves: slides left",
         {0, 100},
         {900, 300},
         true,
         {hiddenLeft, 100},
         true,
         false,
         false,
         2},
        {"at the left without a request: stays", {0, 100}, {900, 300}, false, {}, false, false, false},
        {"slid left, pointer on the strip: comes back", {hiddenLeft, 100}, {2, 300}, true, {0, 100}, false, true, true},
        {"top left corner: the top wins", {0, 0}, {900, 700}, true, {0, hiddenTop}, true, false, false, 3},
        {"top left corner without a request: stays", {0, 0}, {900, 700}, false, {}, false, false, false},
        {"slid up at the left edge: then slides left",
         {0, hiddenTop},
         {900, 700},
         true,
         {hiddenLeft, hiddenTop},
         true,
         false,
         false,
         3},
        {"slid into the corner, pointer over: both come back",
         {hiddenLeft, hiddenTop},
         {3, 3},
         true,
         {0, 0},
         false,
         true,
         true},
    };
    // A fresh EdgeDocking for each row, so no request or docked state leaks from one row into the
    // next.
    for (const DockCase& c : cases) {
        EdgeDocking docking;
        for (int edge : {0, 1}) {
            // Bit 0 of requests asks for edge 0 (the top), and bit 1 asks for edge 1 (the left).
            if (c.requests & (1 << edge))
                docking.requestDock(edge);
        }
        const EdgeDocking::Step step = docking.tick(at(c.window, c.cursor));
        EXPECT_EQ(step.move, c.move) << c.what;
        if (c.move) {
            EXPECT_EQ(step.position, c.position) << c.what;
        }
        EXPECT_EQ(step.slidAway, c.slidAway) << c.what;
        EXPECT_EQ(step.reappeared, c.reappeared) << c.what;
        EXPECT_EQ(step.hideMarkers, c.hideMarkers) << c.what;
        // No start width is set here, so the resolution check never fires.
        EXPECT_FALSE(step.restartForResolution) << c.what;
    }
}

TEST(EdgeDocking, LeavingAndComingBack)
{
    // Docked at the top; the pointer leaves, the window slides up leaving 7 px; it stays there; the
    // pointer comes onto the strip and it comes back.
    EdgeDocking docking;
    docking.requestDock(0);
    QPoint pos(200, 0);
    // Feeds the returned position back as the next tick's window, the way a window manager that
    // obeys the move would.
    auto tick = [&](QPoint cursor) {
        const EdgeDocking::Step step = docking.tick(at(pos, cursor));
        if (step.move)
            pos = step.position;
        return step;
    };
    EXPECT_TRUE(tick({500, 600}).slidAway);
    EXPECT_EQ(pos, QPoint(200, -393));
    EXPECT_EQ(QRect(pos, WindowSize).bottom() + 1, 7);
    // Once the window has slid away, ticks with the pointer off the strip return an empty Step.
    EXPECT_EQ(tick({500, 600}), EdgeDocking::Step());
    EXPECT_EQ(tick({500, 500}), EdgeDocking::Step());
    EXPECT_TRUE(tick({500, 4}).reappeared);
    EXPECT_EQ(pos, QPoint(200, 0));
    // After coming back the request still holds: the pointer over the window hides the markers,
    // and leaving slides it away again.
    EXPECT_TRUE(tick({500, 200}).hideMarkers);
    EXPECT_TRUE(tick({500, 600}).slidAway);
}

TEST(EdgeDocking, ARequestLastsUntilTheWindowLeavesTheEdge)
{
    EdgeDocking docking;
    QPoint pos(300, 200);
    auto tick = [&](QPoint cursor) {
        const EdgeDocking::Step step = docking.tick(at(pos, cursor));
        if (step.move)
            pos = step.position;
        return step;
    };
    docking.requestDock(0);
    // The window manager moves the window a tick later than asked.
    EXPECT_FALSE(tick({500, 700}).move);
    // The window reaches the edge only on a later tick, and the request that is still pending
    // docks it then.
    pos = QPoint(300, 0);
    EXPECT_TRUE(tick({500, 700}).slidAway);
    EXPECT_TRUE(docking.dockedAt(0));
    EXPECT_TRUE(tick({500, 3}).reappeared);
    // Dragged down off the edge, and later moved back to it (a wider window, a move to a corner): it stays.
    pos = QPoint(300, 120);
    EXPECT_EQ(tick({500, 700}), EdgeDocking::Step());
    // Leaving the edge drops both the docked state and the request, so returning to y 0 later does
    // not slide the window away.
    EXPECT_FALSE(docking.dockedAt(0));
    pos = QPoint(300, 0);
    EXPECT_EQ(tick({500, 700}), EdgeDocking::Step());
    EXPECT_EQ(pos, QPoint(300, 0));
}

TEST(EdgeDocking, ARequestTheWindowNeverFollowsLapses)
{
    EdgeDocking docking;
    docking.requestDock(1);
    // The request waits RequestTicks ticks for the window to reach the edge. After that, arriving
    // at the left no longer docks it.
    for (int i = 0; i < EdgeDocking::RequestTicks; ++i)
        EXPECT_FALSE(docking.tick(at({300, 200}, {900, 700})).move);
    EXPECT_FALSE(docking.tick(at({0, 200}, {900, 700})).move);
    EXPECT_FALSE(docking.dockedAt(1));
}

TEST(EdgeDocking, SecondScreenUsesItsOwnEdges)
{
    const QRect second(1024, 0, 1280, 1024);
    EdgeDocking docking;
    docking.requestDock(1);
    const EdgeDocking::Step step = docking.tick(at({1024, 300}, {2000, 900}, second));
    EXPECT_TRUE(step.slidAway);
    // The second screen starts at x 1024, so its own left edge is used and the hidden x is 1024 -
    // 593.
    EXPECT_EQ(step.position, QPoint(1024 - 593, 300));
}

TEST(EdgeDocking, NothingUnlessTheWindowIsNormal)
{
    EdgeDocking docking;
    EdgeDocking::Input input = at({0, 0}, {900, 700});
    input.normal = false;
    EXPECT_EQ(docking.tick(input), EdgeDocking::Step());
}

TEST(EdgeDocking, TinyWindowDoesNotJumpDown)
{
    EdgeDocking docking;
    const EdgeDocking::Step step = docking.tick({QRect(0, 0, 5, 5), Screen, {900, 700}, true});
    EXPECT_FALSE(step.move);
}

TEST(EdgeDocking, ResolutionChangeIsReportedOnce)
{
    EdgeDocking docking;
    // The start width 1024 matches Screen, so the first tick is quiet. The 1280-wide screen then
    // differs and is reported once.
    docking.setStartScreenWidth(1024);
    EXPECT_FALSE(docking.tick(at({100, 100}, {0, 0})).restartForResolution);
    const QRect wider(0, 0, 1280, 1024);
    EXPECT_TRUE(docking.tick(at({100, 100}, {0, 0}, wider)).restartForResolution);
    // Ticks that come while the warning is shown do nothing at all.
    EXPECT_EQ(docking.tick(at({100, 100}, {0, 0}, wider)), EdgeDocking::Step());
    EXPECT_EQ(docking.tick(at({100, 0}, {900, 700}, Screen)), EdgeDocking::Step());

    EdgeDocking unchecked; // start width 0: no check
    EXPECT_FALSE(unchecked.tick(at({100, 100}, {0, 0}, wider)).restartForResolution);
}

TEST(EdgeDocking, DockAtAnEdge)
{
    const QRect window(300, 200, 600, 400);
    const QPoint cursor(500, 350);
    // dockAt moves the window flush to the requested edge and puts the pointer 5 px beyond the
    // window's far side, off the window. At the top, bottom 0 + 400 gives y 405; at the left, 0 +
    // 600 gives x 605. The other coordinate is kept. An unknown edge number leaves both the window
    // and the pointer unchanged.
    const EdgeDocking::DockRequest top = EdgeDocking::dockAt(0, window, Screen, cursor);
    EXPECT_EQ(top.windowPosition, QPoint(300, 0));
    EXPECT_EQ(top.cursorPosition, QPoint(500, 405));
    const EdgeDocking::DockRequest left = EdgeDocking::dockAt(1, window, Screen, cursor);
    EXPECT_EQ(left.windowPosition, QPoint(0, 200));
    EXPECT_EQ(left.cursorPosition, QPoint(605, 350));
    const EdgeDocking::DockRequest none = EdgeDocking::dockAt(7, window, Screen, cursor);
    EXPECT_EQ(none.windowPosition, window.topLeft());
    EXPECT_EQ(none.cursorPosition, cursor);

    // The docking timer then slides it away, the pointer being off the window.
    EdgeDocking docking;
    docking.requestDock(0);
    const EdgeDocking::Step step =
        docking.tick({QRect(top.windowPosition, window.size()), Screen, top.cursorPosition, true});
    EXPECT_TRUE(step.slidAway);
    EXPECT_EQ(step.position, QPoint(300, -393));
}

TEST(EdgeDocking, LowerRightCorner)
{
    EdgeDocking docking;
    // The lower-right position keeps 3 px from the screen's right and 27 px from its bottom,
    // measured in that screen's own coordinates.
    EXPECT_EQ(docking.lowerRightPosition(QRect(10, 10, 600, 400), Screen), QPoint(1024 - 600 - 3, 768 - 400 - 27));
    EXPECT_EQ(docking.lowerRightPosition(QRect(10, 10, 600, 400), QRect(1024, 0, 1280, 1024)),
              QPoint(1024 + 1280 - 600 - 3, 1024 - 400 - 27));
}

// ---- Marker pulse ------------------------------------------------------------------------------

TEST(MarkerPulse, RisesToWhiteRestsAndFallsBack)
{
    // Levels climb 1..20, fall 19..0 and climb again. The 2000 ms interval is the rest at full
    // white and every other step takes 80 ms. Each colour is an equal-RGB grey from greyFor.
    MarkerPulse pulse;
    std::vector<int> levels;
    std::vector<int> intervals;
    for (int i = 0; i < 45; ++i) {
        const MarkerPulse::Tick t = pulse.next();
        levels.push_back(t.level);
        intervals.push_back(t.intervalMs);
        EXPECT_EQ(t.color,
                  QColor(MarkerPulse::greyFor(t.level), MarkerPulse::greyFor(t.level), MarkerPulse::greyFor(t.level)));
    }
    std::vector<int> expected;
    for (int l = 1; l <= 20; ++l)
        expected.push_back(l);
    for (int l = 19; l >= 0; --l)
        expected.push_back(l);
    for (int l = 1; l <= 5; ++l)
        expected.push_back(l);
    EXPECT_EQ(levels, expected);
    for (size_t i = 0; i < levels.size(); ++i)
        EXPECT_EQ(intervals[i], levels[i] == 20 ? 2000 : 80) << i;
}

TEST(MarkerPulse, GreyLevels)
{
    // Grey is 13 per level, capped at 255: 19 x 13 = 247, and 20 x 13 = 260 is limited.
    EXPECT_EQ(MarkerPulse::greyFor(0), 0);
    EXPECT_EQ(MarkerPulse::greyFor(1), 13);
    EXPECT_EQ(MarkerPulse::greyFor(19), 247);
    EXPECT_EQ(MarkerPulse::greyFor(20), 255); // 260 limited
}

TEST(MarkerPulse, KeepsItsPlaceBetweenPulses)
{
    MarkerPulse pulse;
    // Of the 25 steps, 20 rise to white and 5 fall through 19, 18, 17, 16, 15, so the next step is
    // 14. Reset starts the rise again at 1.
    for (int i = 0; i < 25; ++i)
        pulse.next();
    EXPECT_EQ(pulse.level(), 15);
    EXPECT_FALSE(pulse.rising());
    EXPECT_EQ(pulse.next().level, 14);
    pulse.reset();
    EXPECT_EQ(pulse.next().level, 1);
}

// ---- Slide show window ---------------------------------------------------------------------------

TEST(PresentationWindowFinder, FindsTheSlideShowFirstIgnoringCase)
{
    const QStringList parts = PresentationWindowFinder::slideShowTitleParts();
    // The second and third titles both match, yet 2 is returned, so the choice follows the order
    // of the parts rather than the order of the titles. The lower-case title on the next check
    // shows that case is ignored.
    EXPECT_EQ(PresentationWindowFinder::findTitle({QStringLiteral("Editor"), QStringLiteral("a - Microsoft PowerPoint"),
                                                   QStringLiteral("POWERPOINT 幻灯片放映 - [a.pptx]")},
                                                  parts),
              2);
    EXPECT_EQ(
        PresentationWindowFinder::findTitle({QStringLiteral("x"), QStringLiteral("a - microsoft powerpoint")}, parts),
        1);
    EXPECT_EQ(PresentationWindowFinder::findTitle({QStringLiteral("talk.odp - LibreOffice Impress")}, parts), 0);
    // With no match the result is -1, and neither an empty title nor an empty part counts as a
    // match.
    EXPECT_EQ(PresentationWindowFinder::findTitle({QStringLiteral("x"), QString()}, parts), -1);
    EXPECT_EQ(PresentationWindowFinder::findTitle({QStringLiteral("x")}, {QString()}), -1);
}

TEST(PresentationWindowFinder, PortableFallbackFindsNothing)
{
    PresentationWindowFinder finder;
    // The test expects activateFirst to return false, meaning no window was brought forward.
    EXPECT_FALSE(finder.activateFirst(PresentationWindowFinder::slideShowTitleParts()));
}

} // namespace

TEST(EdgeDocking, ComesBackWhereverTheWindowManagerLeftIt)
{
    // Asked to hide at the top, a window manager kept 76 px of the window on the screen while the
    // window's rectangle still says it hides: the pointer over the visible part brings it back.
    EdgeDocking docking(15);
    // The window sits at -394, one row past the hidden -393, and y 60 is off the 7 px strip, so
    // the pointer position alone does not bring it back. Only cursorOverWindow does, and the
    // window then returns to y 0.
    EdgeDocking::Input in = at({100, -394}, {500, 60});
    EXPECT_FALSE(docking.tick(in).reappeared);
    in.cursorOverWindow = true;
    const EdgeDocking::Step step = docking.tick(in);
    EXPECT_TRUE(step.reappeared);
    EXPECT_EQ(step.position, QPoint(100, 0));
}
