/*
 * Shows the custom background over the whole screen with a blinking frame, Shape1, around the
 * marked area, and lets the user drag out a new one. The constructor decodes the picture at screen
 * size, builds the button panel and starts the blink timer. resizeEvent lays the picture, the
 * frame and the panel over the window. The event filter on the picture turns presses and moves
 * into Shape1's geometry while the check box is ticked. Command确定_Click turns Shape1 back into
 * fractions of the window only after the user has marked it, and place runs the whole dialog
 * modally.
 */
#include "display/ui/BackgroundAreaDialog.h"

#include "display/PictureList.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// The object name is what the style sheet selectors and findChild look for; the same pointer is
// returned so construction and naming fit in one expression.
template <typename T> T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromUtf8(name));
    return w;
}

} // namespace

BackgroundAreaDialog::BackgroundAreaDialog(const QString& picturePath, const FullScreenLayout::MarkedArea& area,
                                           QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_area(area)
{
    setObjectName(QStringLiteral("Form设置全屏背景图"));
    setWindowTitle(QStringLiteral("设置全屏背景图"));
    setStyleSheet(QStringLiteral("#Form设置全屏背景图 { background: black; }"));

    Image背景图 = named(new QLabel(this), "Image背景图");
    Image背景图->setScaledContents(true);
    // Decoded at the size of the screen, so a huge file takes no more memory than the screen needs.
    const QScreen* s = parent ? parent->screen() : screen();
    // Decoding uses physical pixels: 1920×1080 at a ratio of 1.5 becomes 2880×1620. Without any
    // screen, 1920×1080 is used.
    const QSize screenSize = s ? s->size() * s->devicePixelRatio() : QSize(1920, 1080);
    const PictureDecoder::Result picture = PictureDecoder::decode(picturePath, screenSize);
    if (!picture.image.isNull())
        Image背景图->setPixmap(QPixmap::fromImage(picture.image));
    // The filter is on the picture label, so presses on the picture are what mark the area.
    Image背景图->installEventFilter(this);

    Shape1 = named(new QFrame(this), "Shape1");
    // Mouse events pass through Shape1, so dragging across the frame still reaches the picture.
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFrameColor("red");

    auto* panel = named(new QFrame(this), "Frame设置全屏背景图按钮");
    panel->setStyleSheet(QStringLiteral("#Frame设置全屏背景图按钮 { background: rgba(255, 255, 255, 210); "
                                        "border-radius: 4px; }"));
    auto* row = new QHBoxLayout(panel);
    Check设定滚动显示区域 = named(new QCheckBox(QStringLiteral("设定滚动显示区域"), panel), "Check设定滚动显示区域");
    Command确定 = named(new QPushButton(QStringLiteral("确定"), panel), "Command确定");
    Command取消 = named(new QPushButton(QStringLiteral("取消"), panel), "Command取消");
    row->addWidget(Check设定滚动显示区域);
    row->addWidget(Command确定);
    row->addWidget(Command取消);
    panel->adjustSize();

    Timer闪滚动显示区域框 = named(new QTimer(this), "Timer闪滚动显示区域框");
    Timer闪滚动显示区域框->setInterval(500);
    connect(Timer闪滚动显示区域框, &QTimer::timeout, this, &BackgroundAreaDialog::Timer闪滚动显示区域框_Timer);
    Timer闪滚动显示区域框->start();
    connect(Command确定, &QPushButton::clicked, this, &BackgroundAreaDialog::Command确定_Click);
    connect(Command取消, &QPushButton::clicked, this, &BackgroundAreaDialog::Command取消_Click);

    // Without a screen the dialog keeps its default geometry.
    if (s)
        setGeometry(s->geometry());
}

std::optional<FullScreenLayout::MarkedArea>
BackgroundAreaDialog::place(const QString& picturePath, const FullScreenLayout::MarkedArea& area, QWidget* parent)
{
    BackgroundAreaDialog dialog(picturePath, area, parent);
    dialog.setWindowState(Qt::WindowFullScreen);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.area();
}

bool BackgroundAreaDialog::hasPicture() const
{
    return !Image背景图->pixmap().isNull();
}

void BackgroundAreaDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Image背景图->setGeometry(rect());
    // Until the user marks an area, the frame follows the stored fractions at each new size; after
    // marking, the drawn rectangle is left where it is.
    if (!m_marked)
        Shape1->setGeometry(FullScreenLayout::areaRect(m_area, size()));
    // No member keeps the panel, so it is looked up by name. It is centred and placed 20 px above
    // the bottom.
    if (auto* panel = findChild<QFrame*>(QStringLiteral("Frame设置全屏背景图按钮"))) {
        panel->move((width() - panel->width()) / 2, height() - panel->height() - 20);
        panel->raise();
    }
    // Shape1 is raised last, so it sits above the panel; it takes no mouse events, so the buttons
    // still get their clicks.
    Shape1->raise();
}

bool BackgroundAreaDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image背景图 && Check设定滚动显示区域->isChecked()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // A press starts a zero-sized rectangle and already counts as marked.
            m_start = static_cast<QMouseEvent*>(event)->position().toPoint();
            m_marking = true;
            m_marked = true;
            Shape1->setGeometry(QRect(m_start, QSize(0, 0)));
            return true;
        case QEvent::MouseMove:
            if (m_marking) {
                const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
                // dragRect allows dragging in any direction, and clipping to the dialog keeps the
                // frame on screen.
                Shape1->setGeometry(FullScreenLayout::dragRect(m_start, at).intersected(rect()));
            }
            // While the box is ticked, press, move and release are consumed; when it is unticked,
            // they go to QDialog::eventFilter.
            return true;
        case QEvent::MouseButtonRelease:
            m_marking = false;
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void BackgroundAreaDialog::Command确定_Click()
{
    // A click without a drag marks nothing: the stored area stays.
    if (const auto marked = FullScreenLayout::areaOf(Shape1->geometry(), size()); marked && m_marked)
        m_area = *marked;
    accept();
}

void BackgroundAreaDialog::Command取消_Click()
{
    reject();
}

void BackgroundAreaDialog::Timer闪滚动显示区域框_Timer()
{
    // Each 500 ms tick swaps the colour, so one red-and-white cycle takes a second.
    m_phase = !m_phase;
    setFrameColor(m_phase ? "red" : "white");
}

void BackgroundAreaDialog::setFrameColor(const char* color)
{
    // The #Shape1 selector limits the style to the frame itself.
    Shape1->setStyleSheet(
        QStringLiteral("#Shape1 { border: 2px solid %1; background: transparent; }").arg(QString::fromLatin1(color)));
}
