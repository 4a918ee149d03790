#include "display/ui/StatusHintWindow.h"

#include "display/TextWidthUnits.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// The label as designed: "提示文字" (8 units) in 855 twips, that is 57 pixels.
constexpr double DesignedLabelWidth = 57.0;
const QString DesignedCaption = QStringLiteral("提示文字");
// The corner ellipse of the rounded window, in pixels.
constexpr int CornerDiameter = 15;

} // namespace

StatusHintWindow::StatusHintWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("Form状态提示"));
    setWindowTitle(QStringLiteral("状态提示"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    Label提示文字 = new QLabel(DesignedCaption, this);
    Label提示文字->setObjectName(QStringLiteral("Label提示文字"));
    QFont font(QStringLiteral("新宋体"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(10.5);
    font.setWeight(QFont::Normal);
    Label提示文字->setFont(font);
    Label提示文字->setAttribute(Qt::WA_TranslucentBackground);
    Label提示文字->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = Label提示文字->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    Label提示文字->setPalette(palette);
    Label提示文字->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // One unit as the designed label measures it, or wider when this system's font needs more room:
    // where the font is not 新宋体, letters and digits may be wider than half a Chinese character.
    m_unitWidth = DesignedLabelWidth / TextWidthUnits(DesignedCaption);
    const QFontMetricsF metrics(font);
    for (const QString& sample :
         {DesignedCaption, QStringLiteral("ABCDEFGH"), QStringLiteral("abcdefgh"), QStringLiteral("01234567")})
        m_unitWidth = std::max(m_unitWidth, (metrics.horizontalAdvance(sample) + 1) / TextWidthUnits(sample));
    resize(2 * CapWidth + int(std::ceil(DesignedLabelWidth)), StripHeight);
}

QRect StatusHintWindow::screenArea() const
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

int StatusHintWindow::widthForUnits(int units, int screenWidth) const
{
    const int wanted = 2 * CapWidth + int(std::ceil(units * m_unitWidth));
    return std::min(wanted, std::max(screenWidth, 2 * CapWidth + 1));
}

void StatusHintWindow::setText(const QString& text)
{
    m_text = text;
    const int units = TextWidthUnits(text);
    if (units > m_widestUnits)
        layoutFor(units);
    // The window may be narrower than the text (capped at the screen): the end is elided.
    const QString shown = QFontMetrics(Label提示文字->font()).elidedText(text, Qt::ElideRight, Label提示文字->width());
    Label提示文字->setText(shown);
    Label提示文字->setToolTip(shown == text ? QString() : text);
    // Painted now, inside the caller's job; no event is handed out meanwhile.
    repaint();
}

void StatusHintWindow::layoutFor(int units)
{
    m_widestUnits = units;
    const QRect area = screenArea();
    const int width = widthForUnits(units, area.width());
    const int labelHeight = QFontMetrics(Label提示文字->font()).height();
    Label提示文字->setGeometry(CapWidth, (StripHeight - labelHeight) / 2, width - 2 * CapWidth, labelHeight);
    resize(width, StripHeight);

    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, width + 1, StripHeight + 1), CornerDiameter / 2.0, CornerDiameter / 2.0);
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));

    move(area.x() + (area.width() - width) / 2, area.y() + (area.height() - StripHeight) / 2);
    show();
}

void StatusHintWindow::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient strip(0, 0, 0, height());
    strip.setColorAt(0.0, QColor(0x5C, 0x9D, 0xE8));
    strip.setColorAt(0.5, QColor(0x1F, 0x5F, 0xC0));
    strip.setColorAt(1.0, QColor(0x3A, 0x7C, 0xD8));
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), CornerDiameter / 2.0, CornerDiameter / 2.0);
    p.fillPath(rounded, strip);
    // The dark blue line along the top and the bottom.
    p.setPen(QPen(QColor(0x0A, 0x2A, 0x6A), 1));
    p.drawPath(rounded);
}
