#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where the full-screen result display puts its parts, in pixels of the screen it covers.
namespace FullScreenLayout {

// An area marked on a custom background picture, as fractions of the screen's width and height.
struct MarkedArea
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// The result text's rectangle: the marked area when there is one (each fraction limited to 0..1 and
// the area kept on the screen; an area without width or height counts as none), otherwise the
// design place, 230/1024 from the left, 173/768 from the top, 618/1024 wide, 182/768 high.
QRect resultRect(const QSize& screen, const std::optional<MarkedArea>& marked);

// The area as the background dialog shows it on a screen of that size (fractions taken as they are).
QRect areaRect(const MarkedArea& area, const QSize& screen);

// The rectangle marked by dragging from one point to another, whichever way: left and top the smaller
// coordinates, width and height the distances.
QRect dragRect(const QPoint& from, const QPoint& to);

// A marked rectangle as fractions of the screen; nothing when it has no width or no height.
std::optional<MarkedArea> areaOf(const QRect& rect, const QSize& screen);

// The size a name's picture is shown in: fitted inside box keeping its proportions (the width fills
// the box when the picture is relatively wider, otherwise the height). Empty for an empty picture.
QSize fitPicture(const QSize& picture, const QSize& box = QSize(410, 307));

} // namespace FullScreenLayout
