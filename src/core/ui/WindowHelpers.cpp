#include "core/ui/WindowHelpers.h"

#include "core/Dialogs.h"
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
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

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
    emit view->clicked(index);
    return true;
}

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
    return p.x() >= r.left() && p.x() <= r.left() + r.width() && p.y() >= r.top() && p.y() <= r.top() + r.height();
}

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

void CenterOver(QWidget* control, const QWidget* reference)
{
    if (!control || !reference)
        return;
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
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        const QSize size(std::min(760, area.width() * 4 / 5), std::min(600, area.height() * 4 / 5));
        window->resize(size);
        window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    window->setWindowTitle(title);
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    window->findChild<QPlainTextEdit*>(QStringLiteral("Text内容"))->setPlainText(shown);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

int LineEditWidthFor(const QLineEdit* edit, const QString& text)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.state |= QStyle::State_Sunken;
    const QMargins margins = edit->textMargins();
    const QMargins contents = edit->contentsMargins();
    // Qt keeps two pixels beside the text on each side, and one for the cursor; the style adds the frame.
    const int inner = QFontMetrics(edit->font()).horizontalAdvance(text) + 2 * 2 + 1 + margins.left() +
                      margins.right() + contents.left() + contents.right();
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, edit->sizeHint().height()), edit)
        .width();
}
