/*
 * Sets up a frameless window with a title label and two result labels, places it on the chosen
 * screen, and paints a background cached as a pixmap. The result labels follow the DisplayModel
 * through paintResultTexts and showResultLabels. A right click on them is routed to the host's
 * display menu by the event filter. Closing is split in two: beginClose cuts the session and model
 * signals once, and closeFinished emits closed. Deletion waits on m_busy, so a key handler that is
 * still running never finds its window deleted.
 */
#include "display/ui/FullScreenBase.h"

#include "core/DrawSession.h"
#include "display/DisplayModel.h"
#include "display/TextFit.h"
#include "display/ui/FullScreenParts.h"
#include "display/ui/ScreenHost.h"
#include "display/FullScreenOptions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QWindow>

// The session, display model and main window are taken from the host once, as guarded pointers,
// and the code checks them for null before use.
FullScreenBase::FullScreenBase(ScreenHost* host, const QString& objectName, const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_screenHost(host), m_session(host->session()),
      m_display(host->display()), m_main(host->mainWindow())
{
    setObjectName(objectName);
    setWindowTitle(title);
    // Closing this window never ends the program, whatever other windows are open.
    setAttribute(Qt::WA_QuitOnClose, false);
    // paintEvent covers every exposed pixel from the background pixmap, so Qt need not clear the
    // window first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);

    const QFont base = font();
    Label标题 = FullScreenParts::label(this, QStringLiteral("Label标题"));
    Label标题->setAlignment(Qt::AlignCenter);
    Label标题->setFont(FullScreenParts::sized(base, 20, true));
    Label结果 = FullScreenParts::label(this, QStringLiteral("Label结果"), QStringLiteral("----"));
    Label结果2 = FullScreenParts::label(this, QStringLiteral("Label结果2"), QStringLiteral("----"));
    for (QLabel* l : {Label结果, Label结果2}) {
        l->setAlignment(Qt::AlignCenter);
        l->setToolTip(QStringLiteral("右击有菜单哦！"));
        // The window watches the label events to catch right clicks (see eventFilter).
        l->installEventFilter(this);
    }
    Label结果2->hide();
}

void FullScreenBase::refreshTitle()
{
    // The caption is compared first, so an unchanged one is not set again.
    if (m_main && Label标题->text() != m_main->windowTitle())
        Label标题->setText(m_main->windowTitle());
}

FullScreenBase::~FullScreenBase() = default;

QScreen* FullScreenBase::screenFor(const QWidget* mainWindow, const QString& chosen)
{
    // A chosen name that matches no connected screen falls through to the main window's screen,
    // then to the primary screen.
    if (!chosen.isEmpty()) {
        for (QScreen* s : QGuiApplication::screens()) {
            if (s->name() == chosen)
                return s;
        }
    }
    if (mainWindow && mainWindow->screen())
        return mainWindow->screen();
    return QGuiApplication::primaryScreen();
}

void FullScreenBase::coverMainWindowScreen()
{
    QScreen* screen = screenFor(m_main, m_screenHost->chosenScreen());
    if (!screen)
        return;
    // The native window is made on that screen, so that full screen takes that one and no other.
    if (!windowHandle())
        create();
    if (QWindow* handle = windowHandle())
        handle->setScreen(screen);
    // The geometry is in that screen's coordinates, e.g. a second screen placed at x = 1920 gives
    // a window that starts at 1920.
    setGeometry(screen->geometry());
}

void FullScreenBase::showOnTop()
{
    showFullScreen();
    raise();
    activateWindow();
    setFocus();
}

void FullScreenBase::keepFocus()
{
    // Focus is taken back only while this window is active and no modal dialog or popup is open,
    // so the keys of those stay with them.
    if (isActiveWindow() && !QApplication::activeModalWidget() && !QApplication::activePopupWidget() && !hasFocus())
        setFocus();
}

void FullScreenBase::setBackground(const QColor& top, const QColor& bottom)
{
    // A null picture makes renderBackground draw the gradient.
    m_picture = QImage();
    m_top = top;
    m_bottom = bottom;
    renderBackground();
}

void FullScreenBase::setBackground(const QImage& picture)
{
    m_picture = picture;
    renderBackground();
}

void FullScreenBase::renderBackground()
{
    // The size is empty before the first layout. paintEvent renders the background later, once the
    // pixmap size no longer matches.
    if (size().isEmpty())
        return;
    // Drawn once per size: a repaint only copies it.
    QPixmap pixmap(size());
    QPainter p(&pixmap);
    if (!m_picture.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), m_picture);
    } else {
        // The gradient runs from y = 0 to the bottom edge, so m_top is at the top and m_bottom at
        // the bottom.
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, m_top);
        g.setColorAt(1, m_bottom);
        p.fillRect(rect(), g);
    }
    p.end();
    m_background = pixmap;
    update();
}

void FullScreenBase::paintEvent(QPaintEvent* event)
{
    // A resize leaves the pixmap at the old size, so the background is rebuilt here for the new
    // size.
    if (m_background.size() != size())
        renderBackground();
    QPainter p(this);
    for (const QRect& r : event->region())
        p.drawPixmap(r, m_background, r);
}

void FullScreenBase::paintResultTexts(const QFont& font)
{
    // After beginClose the model is no longer read, even if it keeps changing.
    if (m_closing || !m_display)
        return;
    QLabel* labels[] = {Label结果, Label结果2};
    for (int i = 0; i < 2; ++i) {
        QLabel* l = labels[i];
        const QString& text = m_display->resultText(i);
        // Text and font are set only when they differ, so a call that changes nothing leaves the
        // labels alone.
        if (l->text() != text)
            l->setText(text);
        // The fit uses the label's current width, so the label's geometry must be set before it.
        const QFont fitted = FitFontToWidth(font, text, l->width());
        if (l->font() != fitted)
            l->setFont(fitted);
    }
}

void FullScreenBase::showResultLabels()
{
    if (m_closing || !m_display)
        return;
    QLabel* labels[] = {Label结果, Label结果2};
    for (int i = 0; i < 2; ++i) {
        const bool visible = m_display->resultVisible(i);
        // The two match only when the state must change, e.g. a hidden label the model wants
        // visible gives true == true, and it is shown.
        if (labels[i]->isHidden() == visible)
            labels[i]->setVisible(visible);
    }
}

void FullScreenBase::setTextColor(QLabel* label, const QColor& color)
{
    QPalette p = label->palette();
    // An unchanged colour returns early, without setting the palette again.
    if (p.color(QPalette::WindowText) == color)
        return;
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

bool FullScreenBase::handleSharedKey(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Z:
        // Z is consumed even when there is nothing to undo or the key is held down.
        if (!event->isAutoRepeat() && m_session && !m_session->runRecords().isEmpty())
            m_screenHost->undo();
        return true;
    case Qt::Key_Clear:
        m_screenHost->stepFontSize(0);
        return true;
    case Qt::Key_Pause:
        m_screenHost->stepFontSize(1);
        return true;
    default:
        return false;
    }
}

void FullScreenBase::keyHandlerEnds()
{
    // If the window closed during a handler, closeFinished left the deletion alone; the last
    // handler to end deletes it here.
    --m_busy;
    if (m_closing && m_busy == 0)
        deleteLater();
}

bool FullScreenBase::beginClose()
{
    // A second call returns false, so the caller's close work runs only once.
    if (m_closing)
        return false;
    m_closing = true;
    // Nothing of the draw reaches this window any more.
    if (m_session)
        m_session->disconnect(this);
    if (m_display)
        m_display->disconnect(this);
    return true;
}

void FullScreenBase::closeFinished()
{
    emit closed();
    // While a key handler still runs, the deletion is left to keyHandlerEnds.
    if (m_busy == 0)
        deleteLater();
}

bool FullScreenBase::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == Label结果 || watched == Label结果2) && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            // The press is consumed, so the label does not also see it.
            m_screenHost->popupDisplayMenu(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
