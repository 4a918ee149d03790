/*
 * Helpers shared by the windows: finding and selecting list entries by their text, saving a list
 * as a text file, window stacking, click-through, placement and cursor tests, opening files with
 * the desktop, and one reusable text window. Keeping a window on its screen takes three parts:
 * ShiftIntoArea works out the offset, KeepOnScreen applies it, and a ScreenFitWatcher, attached
 * once per window by KeepOnScreenWhenGrown, decides when, folding a burst of events into one
 * queued call. ShellOpen goes through a replaceable handler so tests can see what would open.
 */
#include "core/ui/WindowHelpers.h"

#include "core/ui/Dialogs.h"
#include "core/TextFiles.h"
#include "core/ui/SecondaryWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>

// Compares column 0's display text; case is ignored by upper-casing both sides, so "abc" finds
// "ABC". The first match wins; a null model or no match gives -1.
int FindListEntry(const QAbstractItemModel* model, const QString& text, bool caseSensitive)
{
    if (!model)
        return -1;
    const int rows = model->rowCount();
    const QString wanted = caseSensitive ? text : text.toUpper();
    for (int i = 0; i < rows; ++i) {
        const QString entry = model->index(i, 0).data(Qt::DisplayRole).toString();
        if ((caseSensitive ? entry : entry.toUpper()) == wanted)
            return i;
    }
    return -1;
}

int FindListEntry(const QComboBox* combo, const QString& text, bool caseSensitive)
{
    return combo ? FindListEntry(combo->model(), text, caseSensitive) : -1;
}

int FindListEntry(const QAbstractItemView* view, const QString& text, bool caseSensitive)
{
    return view ? FindListEntry(view->model(), text, caseSensitive) : -1;
}

bool SelectListEntry(QComboBox* combo, const QString& text, bool caseSensitive)
{
    const int i = FindListEntry(combo, text, caseSensitive);
    if (i < 0)
        return false;
    combo->setCurrentIndex(i);
    // setCurrentIndex alone signals only a change of index; emitting activated runs the handlers
    // for a user's choice even when the entry was current already.
    emit combo->activated(i);
    return true;
}

bool SelectListEntry(QAbstractItemView* view, const QString& text, bool caseSensitive)
{
    const int i = FindListEntry(view, text, caseSensitive);
    if (i < 0)
        return false;
    const QModelIndex index = view->model()->index(i, 0);
    view->setCurrentIndex(index);
    // Emitting clicked runs the view's click handling as though the user had clicked the row.
    emit view->clicked(index);
    return true;
}

// Row 0 "apple" becomes "(1)apple" with no space; lines are joined with CRLF and no newline
// follows the last. A null model writes an empty file. A failed write is reported to the user
// here.
bool SaveListToFile(const QAbstractItemModel* model, const QString& path, bool numbered)
{
    QString text;
    const int rows = model ? model->rowCount() : 0;
    for (int i = 0; i < rows; ++i) {
        QString line;
        if (numbered)
            line = u'(' + QString::number(i + 1) + u')';
        line += model->index(i, 0).data(Qt::DisplayRole).toString();
        if (!text.isEmpty())
            text += QLatin1String("\r\n");
        text += line;
    }
    QString error;
    if (!SaveTextFile(text, path, &error)) {
        MessageBox::show(error, MsgIcon::Error);
        return false;
    }
    return true;
}

bool IsFormLoaded(const QString& name)
{
    const QString wanted = name.toUpper();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName().toUpper() == wanted)
            return true;
    }
    return false;
}

void SetWindowTopmost(QWidget* window, bool release)
{
    if (!window)
        return;
    SetStaysOnTop(window, !release);
    window->show();
}

bool SetClickThrough(QWidget* window)
{
    if (!window)
        return false;
    // The flag passes input through at the window system, the attribute at widget level.
    window->setWindowFlag(Qt::WindowTransparentForInput, true);
    window->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    return true;
}

bool IsCursorInside(const QWidget* window)
{
    if (!window)
        return false;
    const QPoint p = QCursor::pos();
    const QRect r = window->frameGeometry();
    // Compares against left + width rather than right(), which is left + width - 1: a frame at x
    // 100 of width 200 counts x 100 through 300.
    return p.x() >= r.left() && p.x() <= r.left() + r.width() && p.y() >= r.top() && p.y() <= r.top() + r.height();
}

// Fractions of the whole screen, not its free area, measured on the window's own screen or else
// the primary one; on a 1920-wide screen left 0.25 gives x 480, truncated toward zero.
void MoveToScreenFraction(QWidget* window, double left, double top, double width, double height)
{
    if (!window)
        return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect s = screen->geometry();
    window->setGeometry(s.x() + int(s.width() * left), s.y() + int(s.height() * top), int(s.width() * width),
                        int(s.height() * height));
}

// With frame 1800..2199 and area 0..1919 the far-edge pull is -280 and left stays at 1520, so
// -280; with frame 0..2999 the pull of -1080 would push left off the area, so the near edge wins
// and the shift is 0.
QPoint ShiftIntoArea(const QRect& frame, const QRect& area)
{
    auto shift = [](int low, int high, int areaLow, int areaHigh) {
        int by = high > areaHigh ? areaHigh - high : 0;
        if (low + by < areaLow)
            by = areaLow - low;
        return by;
    };
    // An empty frame or area needs no move.
    if (frame.isEmpty() || area.isEmpty())
        return {};
    return {shift(frame.left(), frame.right(), area.left(), area.right()),
            shift(frame.top(), frame.bottom(), area.top(), area.bottom())};
}

namespace {

// Watches one window for what can leave it partly off its screen: growing, coming back from another
// state, showing again, and its screen changing size or the window changing screen.
class ScreenFitWatcher : public QObject
{
public:
    // Parented to the window, so it dies with it; the object name lets KeepOnScreenWhenGrown find
    // it again. The handle is followed here too, for a window already shown.
    explicit ScreenFitWatcher(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("ScreenFitWatcher"));
        window->installEventFilter(this);
        followWindowHandle();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Resize: {
            const auto* resize = static_cast<QResizeEvent*>(event);
            const QSize before = resize->oldSize();
            // Only growth counts, or any resize within 500 ms of a restore; the first resize has
            // an invalid old size and is ignored unless restoring.
            if (restoring() || (before.isValid() && (resize->size().width() > before.width() ||
                                                     resize->size().height() > before.height())))
                schedule();
            break;
        }
        case QEvent::Move:
            // A move is honoured except just after a restore, so the user's drags are never
            // undone.
            if (restoring())
                schedule();
            break;
        case QEvent::WindowStateChange: {
            const auto* change = static_cast<QWindowStateChangeEvent*>(event);
            // Only a step from minimised, maximised or full screen back to a normal state counts.
            if ((change->oldState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) &&
                !(m_window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
                // The window system puts the window back at its normal place a moment later.
                m_restored.start();
                schedule();
            }
            break;
        }
        case QEvent::Show:
            followWindowHandle();
            schedule();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Just back from minimised, maximised or full screen: the place it is given then counts as well.
    bool restoring() const { return m_restored.isValid() && m_restored.elapsed() < 500; }

    // The native window exists from the first show: from then on a change of its screen, or of that
    // screen's size, counts as well.
    void followWindowHandle()
    {
        QWindow* handle = m_window->windowHandle();
        // Skipping a handle already followed keeps repeated shows from adding duplicate
        // connections.
        if (!handle || handle == m_handle)
            return;
        m_handle = handle;
        connect(handle, &QWindow::screenChanged, this, [this](QScreen* screen) {
            followScreen(screen);
            schedule();
        });
        followScreen(handle->screen());
    }

    void followScreen(QScreen* screen)
    {
        // Only the current screen's changes schedule a check.
        if (m_screen)
            disconnect(m_screen, nullptr, this, nullptr);
        m_screen = screen;
        if (screen)
            connect(screen, &QScreen::availableGeometryChanged, this, &ScreenFitWatcher::schedule);
    }

    // Once the present events have run: a layout that grows in steps is moved once, at its final size.
    void schedule()
    {
        // Many events before the event loop turns give one queued check; with this as context, no
        // check runs after the watcher is gone.
        if (m_scheduled)
            return;
        m_scheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_scheduled = false;
            KeepOnScreen(m_window);
        });
    }

    // A raw pointer is enough: the watcher is the window's child and cannot outlive it.
    QWidget* const m_window;
    QPointer<QWindow> m_handle;
    QPointer<QScreen> m_screen;
    bool m_scheduled = false;
    // Invalid until the first restore, so restoring() is false before one.
    QElapsedTimer m_restored;
};

} // namespace

void KeepOnScreenWhenGrown(QWidget* window)
{
    // A second call for the same window finds its watcher and does nothing.
    if (!window || window->findChild<ScreenFitWatcher*>(QStringLiteral("ScreenFitWatcher"), Qt::FindDirectChildrenOnly))
        return;
    new ScreenFitWatcher(window);
}

void CenterOver(QWidget* control, const QWidget* reference)
{
    if (!control || !reference)
        return;
    // Uses positions in the parent's coordinates, so both should share a parent: reference at x
    // 100, width 200, control width 50 gives 175; a half such as 25.5 rounds away from zero.
    const int left = int(std::lround(reference->x() + (reference->width() - control->width()) / 2.0));
    control->move(left, control->y());
}

namespace {
std::function<bool(const QString&)>& shellOpenHandler()
{
    static std::function<bool(const QString&)> handler;
    return handler;
}
} // namespace

void SetShellOpenHandler(std::function<bool(const QString&)> handler) { shellOpenHandler() = std::move(handler); }

// wait is not used; a non-empty handler replaces the desktop opener.
bool ShellOpen(const QString& path, bool /*wait*/)
{
    if (shellOpenHandler())
        return shellOpenHandler()(path);
    // The desktop opener hands the file over and returns at once, as the start command did.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void ShellOpenOrShowPath(const QString& path, const QString& what)
{
    if (!ShellOpen(path))
        MessageBox::show(QStringLiteral("无法打开") + what + QStringLiteral("，它在：\n") + QDir::toNativeSeparators(path),
                         MsgIcon::Information);
}

// Looks among top-level dialogs for that object name, the last match winning; a new one deletes
// itself on close, so the next call builds another.
QWidget* ShowTextWindow(QWidget* owner, const QString& name, const QString& title, const QString& text)
{
    QDialog* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && qobject_cast<QDialog*>(w))
            window = static_cast<QDialog*>(w);
    }
    if (!window) {
        window = new QDialog(owner);
        window->setObjectName(name);
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(window);
        auto* view = new QPlainTextEdit(window);
        view->setObjectName(QStringLiteral("Text内容"));
        view->setReadOnly(true);
        layout->addWidget(view);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
        buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
        QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
        layout->addWidget(buttons);
        QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
        // On a 1024×768 area the window is 760×600, as 4/5 of each side (819, 614) is larger than
        // those caps; it is centred on the area. Size and place are set only when the window is
        // made.
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        const QSize size(std::min(760, area.width() * 4 / 5), std::min(600, area.height() * 4 / 5));
        window->resize(size);
        window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    window->setWindowTitle(title);
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The view is found by the object name given when it was made; CRLF becomes LF so no stray
    // characters show.
    window->findChild<QPlainTextEdit*>(QStringLiteral("Text内容"))->setPlainText(shown);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
