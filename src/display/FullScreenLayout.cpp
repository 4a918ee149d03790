/*
 * Converts between pixels and fractions of the screen for the full-screen display. resultRect and
 * areaRect scale fractions up to pixels, dragRect builds a rectangle from two drag points, areaOf
 * scales such a rectangle back to fractions, and fitPicture scales a picture into a box. Each
 * scaling rounds to the nearest pixel with lround.
 */
#include "display/FullScreenLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace FullScreenLayout {

namespace {

double fraction(double v)
{
    // Not-a-number and infinities from a damaged settings file count as the nearest edge.
    if (std::isnan(v))
        return 0;
    return std::clamp(v, 0.0, 1.0);
}

} // namespace

QRect resultRect(const QSize& screen, const std::optional<MarkedArea>& marked)
{
    const double w = screen.width();
    const double h = screen.height();
    if (marked) {
        const double left = fraction(marked->left);
        const double top = fraction(marked->top);
        // The width is cut so that left plus width stays within 1, e.g. left 0.8 with width 0.5
        // gives width 0.2.
        const double width = std::min(fraction(marked->width), 1.0 - left);
        const double height = std::min(fraction(marked->height), 1.0 - top);
        // Example on 1024×768: fractions 0.25, 0.5, 0.5, 0.25 give (256, 384, 512, 192).
        const QRect r(int(std::lround(w * left)), int(std::lround(h * top)), int(std::lround(w * width)),
                      int(std::lround(h * height)));
        // A width or height that rounds to 0 pixels falls through to the design place.
        if (r.width() > 0 && r.height() > 0)
            return r;
    }
    // On 1024×768 this is exactly (230, 173, 618, 182); on 1920×1080 it is (431, 243, 1159, 256).
    return QRect(int(std::lround(w * 230 / 1024)), int(std::lround(h * 173 / 768)), int(std::lround(w * 618 / 1024)),
                 int(std::lround(h * 182 / 768)));
}

QRect areaRect(const MarkedArea& area, const QSize& screen)
{
    const double w = screen.width();
    const double h = screen.height();
    // Non-finite fractions become 0, but values outside 0..1 are not clamped here.
    auto px = [](double v, double total) { return std::isfinite(v) ? int(std::lround(v * total)) : 0; };
    return QRect(px(area.left, w), px(area.top, h), px(area.width, w), px(area.height, h));
}

QRect dragRect(const QPoint& from, const QPoint& to)
{
    return QRect(std::min(from.x(), to.x()), std::min(from.y(), to.y()), std::abs(to.x() - from.x()),
                 std::abs(to.y() - from.y()));
}

std::optional<MarkedArea> areaOf(const QRect& rect, const QSize& screen)
{
    if (rect.width() <= 0 || rect.height() <= 0 || screen.isEmpty())
        return std::nullopt;
    const double w = screen.width();
    const double h = screen.height();
    return MarkedArea{rect.left() / w, rect.top() / h, rect.width() / w, rect.height() / h};
}

QSize fitPicture(const QSize& picture, const QSize& box)
{
    if (picture.isEmpty() || box.isEmpty())
        return {};
    const double byWidth = double(box.width()) / picture.width();
    const double byHeight = double(box.height()) / picture.height();
    // Example: an 820×307 picture in a 410×307 box gives byWidth 0.5 and byHeight 1, so the result
    // is 410×154. max(1, …) keeps at least one pixel.
    if (byWidth < byHeight)
        return QSize(box.width(), std::max(1, int(std::lround(picture.height() * byWidth))));
    return QSize(std::max(1, int(std::lround(picture.width() * byHeight))), box.height());
}

} // namespace FullScreenLayout
