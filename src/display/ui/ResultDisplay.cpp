/*
 * Draws the result display from one cached picture of three panel pieces and keeps its children
 * (the height handle, the text widgets, the question pane) on rectangles derived from the display
 * height. Heights change only through setDisplayHeight, which limits the value, refits the widget,
 * empties the cache and moves the children; the handle merely reports a height through
 * heightDragged on release. Paint events of the display's own text widgets are caught in
 * eventFilter, which copies the panel behind them from the same cache and lets ResultTextPainter
 * draw their text. The cache is emptied on resize or height change and rebuilt at the next paint.
 */
#include "display/ui/ResultDisplay.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The panel: near-black blue with a soft light from above, a thin light rim and a dark outline.
const QColor Outline(6, 9, 14);
const QColor BodyTop(50, 61, 77);
const QColor BodyMid(29, 36, 48);
const QColor BodyBottom(14, 18, 26);
const QColor Rim(255, 255, 255, 70);
const QColor RimLow(255, 255, 255, 28);

double cornerRadius(double height)
{
    // Example: height 150 gives min(14, 50, 16) = 14; height 30 gives 10.
    return std::min<double>({14.0, height / 3.0, ResultDisplay::CapWidth - 2.0});
}

// The whole panel as if it were one piece spanning panelRect.
void paintPanel(QPainter& p, const QRectF& panelRect)
{
    const double r = cornerRadius(panelRect.height());
    const double top = panelRect.top();
    const double h = panelRect.height();

    // The outer shape is filled with the outline colour, and the body below is one pixel smaller
    // on each side, so the outline shows as a one-pixel border.
    QPainterPath outer;
    outer.addRoundedRect(panelRect, r, r);
    p.fillPath(outer, Outline);

    const QRectF body = panelRect.adjusted(1, 1, -1, -1);
    QLinearGradient fill(0, top, 0, top + h);
    fill.setColorAt(0.0, BodyTop);
    fill.setColorAt(0.45, BodyMid);
    fill.setColorAt(1.0, BodyBottom);
    QPainterPath bodyPath;
    // The body's radius is one less so its corners follow the outline's; it is held at zero or
    // above for very low panels.
    bodyPath.addRoundedRect(body, std::max(0.0, r - 1), std::max(0.0, r - 1));
    p.fillPath(bodyPath, fill);

    // Gloss over the upper part, fading out before the middle where the text sits.
    QLinearGradient gloss(0, top, 0, top + h * 0.42);
    gloss.setColorAt(0.0, QColor(255, 255, 255, 34));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillPath(bodyPath, gloss);

    // Light rim: brighter along the top, faint along the bottom.
    QLinearGradient rim(0, top, 0, top + h);
    rim.setColorAt(0.0, Rim);
    rim.setColorAt(1.0, RimLow);
    // The rim rectangle sits 1.5 pixels in, so a one-pixel pen centred there covers the first row
    // of body pixels just inside the outline.
    p.setPen(QPen(QBrush(rim), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(panelRect.adjusted(1.5, 1.5, -1.5, -1.5), std::max(0.0, r - 1.5), std::max(0.0, r - 1.5));
}

} // namespace

ResultDisplay::ResultDisplay(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ResultDisplay"));
    setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Fixed from the start so the widget is exactly one display high before any layout pass.
    setFixedHeight(m_displayHeight);

    m_handle = new QWidget(this);
    m_handle->setObjectName(QStringLiteral("Image改变显示框高度"));
    m_handle->setCursor(Qt::SizeVerCursor);
    // Hover must be on for the handle to receive HoverEnter and HoverLeave, which eventFilter uses
    // to light the grip.
    m_handle->setAttribute(Qt::WA_Hover, true);
    m_handle->installEventFilter(this);
    placeChildren();
}

void ResultDisplay::setBaseHeight(int pixels)
{
    // Example: 10 becomes 17. setDisplayHeight then pulls the current height into the new range;
    // with base 200 a display of 150 becomes 200.
    m_baseHeight = std::max(pixels, 2 * DesignHandleHeight + 1);
    setDisplayHeight(m_displayHeight);
}

int ResultDisplay::limitHeight(int pixels) const
{
    // Example: base 150 allows 150 to 600. The lower bound never exceeds the upper, as the base is
    // at least 17.
    return std::clamp(pixels, m_baseHeight, MaxMultiple * m_baseHeight);
}

void ResultDisplay::setDisplayHeight(int pixels)
{
    const int h = limitHeight(pixels);
    const bool changed = h != m_displayHeight;
    m_displayHeight = h;
    // Only refitted when something differs, but the cache is emptied and the children moved on
    // every call, since the panel's gradient and corners depend on the height.
    if (height() != h || minimumHeight() != h || maximumHeight() != h)
        setFixedHeight(h);
    m_panelCache = QPixmap();
    placeChildren();
    update();
    if (changed)
        emit displayHeightChanged(h);
}

QRect ResultDisplay::leftCapRect() const
{
    // On a narrow widget each cap takes at most half: width 30 gives caps of 15 and 15 and a
    // middle of 0 width.
    return QRect(0, 0, std::min(CapWidth, width() / 2), m_displayHeight);
}

QRect ResultDisplay::rightCapRect() const
{
    const int w = std::min(CapWidth, width() - leftCapRect().width());
    return QRect(width() - w, 0, w, m_displayHeight);
}

QRect ResultDisplay::middleRect() const
{
    const int left = leftCapRect().right() + 1;
    // Never negative, even when the caps take the whole width.
    return QRect(left, 0, std::max(0, rightCapRect().left() - left), m_displayHeight);
}

int ResultDisplay::handleHeight() const
{
    // Scaled with the display: the design handle at the design height.
    const long scaled = std::lround(double(DesignHandleHeight) * m_displayHeight / std::max(1, m_baseHeight));
    // Example: base 150, display 300 gives 16. The upper bound keeps two handle heights below the
    // display height, so textRect keeps at least one pixel: at 17 high the handle is 8 and the
    // text 1.
    return int(std::clamp<long>(scaled, 1, std::max(1, (m_displayHeight - 1) / 2)));
}

QRect ResultDisplay::handleRect() const
{
    const QRect m = middleRect();
    const int hh = handleHeight();
    return QRect(m.left(), m.top() + m.height() - hh, m.width(), hh);
}

QRect ResultDisplay::textRect() const
{
    const QRect m = middleRect();
    const int hh = handleHeight();
    // Example at the design height: handle 8, so the text rows start at 8 and are 134 high.
    return QRect(m.left(), m.top() + hh, m.width(), std::max(0, m.height() - 2 * hh));
}

QRect ResultDisplay::questionPaneRect() const
{
    const QRect t = textRect();
    // Example: it starts 7 pixels left of the text and is 11 wider, so it reaches 7 pixels into
    // the left side and 4 into the right.
    return QRect(t.left() - QuestionPaneOutset, t.top(), t.width() + QuestionPaneExtra, t.height());
}

void ResultDisplay::setTextWidgets(const QList<QWidget*>& widgets)
{
    // QPointer skips widgets deleted since the last call; the rest stop being filtered.
    for (const QPointer<QWidget>& w : std::as_const(m_textWidgets)) {
        if (w)
            w->removeEventFilter(this);
    }
    m_textWidgets.clear();
    for (QWidget* w : widgets) {
        if (!w)
            continue;
        m_textWidgets.append(w);
        // Widgets of another parent stay in the list but are neither moved by placeChildren nor
        // painted by eventFilter.
        if (w->parentWidget() == this) {
            // Painted whole by paintTextWidget: the panel below them is not painted again for them.
            w->setAttribute(Qt::WA_OpaquePaintEvent, true);
            w->installEventFilter(this);
        }
    }
    placeChildren();
}

void ResultDisplay::setQuestionPane(QWidget* pane)
{
    m_questionPane = pane;
    placeChildren();
}

void ResultDisplay::placeChildren()
{
    // Raised each time so the handle stays above the children placed after it.
    m_handle->setGeometry(handleRect());
    m_handle->raise();
    for (const QPointer<QWidget>& w : std::as_const(m_textWidgets)) {
        if (w && w->parentWidget() == this)
            w->setGeometry(textRect());
    }
    if (m_questionPane && m_questionPane->parentWidget() == this)
        m_questionPane->setGeometry(questionPaneRect());
}

QSize ResultDisplay::sizeHint() const
{
    return QSize(640, m_displayHeight);
}

QSize ResultDisplay::minimumSizeHint() const
{
    return QSize(2 * CapWidth + 40, m_displayHeight);
}

void ResultDisplay::paintPiece(QPainter& painter, Piece piece, const QRectF& rect)
{
    if (rect.isEmpty())
        return;
    // Every piece paints its part of one imagined panel; the vertical gradient and the rim depend
    // only on the height, so the pieces meet without a seam.
    const double reach = 4 * CapWidth;
    QRectF panel = rect;
    switch (piece) {
    case Piece::LeftCap:
        panel.setRight(rect.right() + reach);
        break;
    case Piece::Middle:
        panel.adjust(-reach, 0, reach, 0);
        break;
    case Piece::RightCap:
        panel.setLeft(rect.left() - reach);
        break;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipRect(rect, Qt::IntersectClip);
    paintPanel(painter, panel);
    painter.restore();
}

void ResultDisplay::paintGrip(QPainter& p, const QRect& rect, bool hot)
{
    // Strips under 2 pixels high or 24 wide get no grip.
    if (rect.height() < 2 || rect.width() < 24)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // A short ridge of dots in the middle of the strip, and a faint groove across it.
    const double cy = rect.center().y() + 0.5;
    const QColor groove(255, 255, 255, hot ? 26 : 12);
    p.fillRect(QRectF(rect.left() + 10, cy - 0.5, std::max(0, rect.width() - 20), 1.0), groove);
    // Example: an 8-pixel handle gives dots of about 2.67 and gaps of about 5.87, seven dots
    // centred over about 35 pixels.
    const double dot = std::clamp(rect.height() / 3.0, 1.5, 3.0);
    const double gap = dot * 2.2;
    const int count = 7;
    const double x0 = rect.center().x() - (count - 1) * gap / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, hot ? 170 : 95));
    for (int i = 0; i < count; ++i)
        p.drawEllipse(QPointF(x0 + i * gap, cy), dot / 2, dot / 2);
    p.restore();
}

const QPixmap& ResultDisplay::panelPicture()
{
    // Kept in device pixels: 640 × 150 at ratio 1.5 is 960 × 225. An emptied cache has size zero,
    // so the test also rebuilds after resize and height changes, and when the screen's ratio
    // changes.
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (m_panelCache.size() != pixels || m_panelCache.devicePixelRatio() != dpr) {
        m_panelCache = QPixmap(pixels);
        m_panelCache.setDevicePixelRatio(dpr);
        // Transparent so the area outside the rounded corners stays see-through.
        m_panelCache.fill(Qt::transparent);
        QPainter cache(&m_panelCache);
        paintPiece(cache, Piece::LeftCap, leftCapRect());
        paintPiece(cache, Piece::Middle, middleRect());
        paintPiece(cache, Piece::RightCap, rightCapRect());
    }
    return m_panelCache;
}

void ResultDisplay::paintEvent(QPaintEvent* event)
{
    const QPixmap& panel = panelPicture();
    const qreal dpr = panel.devicePixelRatio();
    QPainter p(this);
    const QRect r = event->rect();
    // Only the damaged rectangle is copied, its source scaled to device pixels.
    p.drawPixmap(r, panel, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr).toRect());
    if (r.intersects(handleRect()))
        paintGrip(p, handleRect(), m_handleHot || m_dragging);
}

bool ResultDisplay::paintTextWidget(QWidget* widget, QPaintEvent* event)
{
    // The panel behind the widget, copied: the middle piece is opaque wherever the text widgets lie.
    const QPixmap& panel = panelPicture();
    const qreal dpr = panel.devicePixelRatio();
    const QRect r = event->rect();
    QPainter p(widget);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // The event's rectangle is in the widget's coordinates; moved by the widget's position it
    // addresses the display's cache. Source mode writes the panel's pixels outright, as the widget
    // is marked opaque and nothing below is cleared.
    p.drawPixmap(r, panel, QRectF(QPointF(r.translated(widget->pos()).topLeft()) * dpr, QSizeF(r.size()) * dpr).toRect());
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const auto* label = qobject_cast<const QLabel*>(widget);
    // Anything but a line of text the widget paints over the panel itself.
    return label && m_textPainter.paint(p, *label);
}

void ResultDisplay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_panelCache = QPixmap();
    placeChildren();
}

bool ResultDisplay::eventFilter(QObject* watched, QEvent* event)
{
    // The handle is excluded here; only registered children of this display are painted by it.
    if (event->type() == QEvent::Paint && watched != m_handle) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->parentWidget() == this && m_textWidgets.contains(widget))
            return paintTextWidget(widget, static_cast<QPaintEvent*>(event));
    }
    if (watched != m_handle)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            // Global coordinates, so the distance does not depend on where the handle is.
            m_dragStartY = e->globalPosition().y();
            m_dragging = true;
            update(handleRect());
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (m_dragging && e->button() == Qt::LeftButton) {
            m_dragging = false;
            const double moved = e->globalPosition().y() - m_dragStartY;
            // Far drags stay far from int's limits before they are limited to 1X to 4X.
            const double wanted = std::clamp(m_displayHeight + std::round(moved), -1e6, 1e6);
            update(handleRect());
            // The display keeps its height until the receiver calls setDisplayHeight.
            emit heightDragged(limitHeight(int(wanted)));
            return true;
        }
        break;
    }
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
        m_handleHot = event->type() == QEvent::HoverEnter;
        update(handleRect());
        break;
    default:
        break;
    }
    // Presses and releases other than the left button, and hover changes, still reach the base
    // filter.
    return QWidget::eventFilter(watched, event);
}
