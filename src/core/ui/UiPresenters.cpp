/*
 * Installs the real Qt dialogs behind the MessageBox, InputBox and FileDialog wrappers; each
 * presenter picks its owner with DialogParent and keeps above it with KeepAboveParent before
 * running the dialog modally with exec. DialogParent falls back on an application-wide event
 * filter that records window activations, most recent first, so an owner can still be found in the
 * moment after a dialog closes, when no window is active. InstallUiPresenters needs a
 * QApplication: the tracker is made only when qApp exists, and the translator is owned by qApp.
 */
#include "core/ui/UiPresenters.h"

#include "core/ui/Dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTranslator>

namespace {

// Top-level windows as they were activated, the most recent first.
class ActivationTracker : public QObject
{
public:
    using QObject::QObject;
    // QPointer entries turn null when their window is destroyed; such entries are dropped on the
    // next activation, and the list never holds more than 16.
    QList<QPointer<QWidget>> recent;

protected:
    // Always returns false, so every event still reaches its target; the filter only reorders the
    // list.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow()) {
                // Removing before prepending keeps each window once; with [A, B] and B activated
                // the list becomes [B, A].
                recent.removeAll(w);
                recent.removeAll(nullptr);
                recent.prepend(w);
                if (recent.size() > 16)
                    recent.removeLast();
            }
        }
        return false;
    }
};

// Made once and owned by qApp; the static QPointer turns null if qApp deletes it, so a later call
// with a new application makes another. Null when there is no application.
ActivationTracker* tracker()
{
    static QPointer<ActivationTracker> t;
    if (!t && qApp) {
        t = new ActivationTracker(qApp);
        qApp->installEventFilter(t);
    }
    return t;
}

// A window a box can sit on: shown, and not a popup, tooltip, tool window or a window that takes no input.
bool canOwnDialogs(const QWidget* w)
{
    // Windows made click-through by SetClickThrough carry this attribute and the input flag
    // checked below, so they never own a box.
    if (!w || !w->isVisible() || !w->isWindow() || w->testAttribute(Qt::WA_TransparentForMouseEvents))
        return false;
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Tool:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return !w->windowFlags().testFlag(Qt::WindowTransparentForInput);
    }
}

QMessageBox::StandardButton toButton(MsgAnswer a)
{
    switch (a) {
    case MsgAnswer::Ok: return QMessageBox::Ok;
    case MsgAnswer::Cancel: return QMessageBox::Cancel;
    case MsgAnswer::Yes: return QMessageBox::Yes;
    case MsgAnswer::No: return QMessageBox::No;
    case MsgAnswer::Retry: return QMessageBox::Retry;
    }
    // Reached only with a value outside the listed enumerators.
    return QMessageBox::Ok;
}

// exec returns the chosen standard button's value; any value not listed maps to Ok.
MsgAnswer fromButton(int b)
{
    switch (b) {
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    default: return MsgAnswer::Ok;
    }
}

MsgAnswer showMessage(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons, MsgAnswer def)
{
    // Null when nothing is shown; the box then has no owner.
    QWidget* parent = DialogParent();
    QMessageBox box(parent);
    KeepAboveParent(&box, parent);
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::None: break;
    }
    QMessageBox::StandardButtons set;
    switch (buttons) {
    case MsgButtons::Ok: set = QMessageBox::Ok; break;
    case MsgButtons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MsgButtons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
    case MsgButtons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MsgButtons::RetryCancel: set = QMessageBox::Retry | QMessageBox::Cancel; break;
    }
    box.setStandardButtons(set);
    box.setDefaultButton(toButton(def));
    // Replaces Qt's own button texts; button returns null for a button not in this box, so only
    // the buttons present are renamed.
    const std::pair<QMessageBox::StandardButton, const char16_t*> captions[] = {
        {QMessageBox::Ok, u"确定"}, {QMessageBox::Cancel, u"取消"}, {QMessageBox::Yes, u"是"},
        {QMessageBox::No, u"否"},   {QMessageBox::Retry, u"重试"},
    };
    for (const auto& [which, caption] : captions) {
        if (QAbstractButton* b = box.button(which))
            b->setText(QString::fromUtf16(caption));
    }
    return fromButton(box.exec());
}

} // namespace

bool InstallQtTranslations()
{
    // The standard dialogs (file, font, colour, input) speak Chinese, as the rest of the program does.
    auto* translator = new QTranslator(qApp);
    // Looks for a file named from the prefix qtbase, the separator and the locale in Qt's
    // translations folder; when none loads, the translator is deleted and false returned.
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        return true;
    }
    delete translator;
    return false;
}

QWidget* DialogParent()
{
    // The modal dialog comes first, so a box raised from inside a dialog sits on that dialog
    // rather than on the window behind it; either may be null, which canOwnDialogs rejects.
    for (QWidget* w : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
        if (canOwnDialogs(w))
            return w;
    }
    if (ActivationTracker* t = tracker()) {
        for (const QPointer<QWidget>& w : std::as_const(t->recent)) {
            if (canOwnDialogs(w))
                return w;
        }
    }
    // A window that stays on top wins at once, since a box owned by an ordinary window would open
    // behind it; otherwise the first shown window found is used.
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!canOwnDialogs(w))
            continue;
        if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return w;
        if (!shown)
            shown = w;
    }
    return shown;
}

void KeepAboveParent(QWidget* dialog, const QWidget* parent)
{
    // A box belonging to a window that stays on top must stay on top as well, or it opens behind it.
    if (dialog && parent && parent->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void InstallUiPresenters()
{
    InstallQtTranslations();
    // Created here so activations are recorded from start-up, not only from the first dialog.
    tracker();

    MessageBox::setPresenter(showMessage);
    InputBox::setPresenter(
        [](const QString& prompt, const QString& title, const QString& defaultText) -> std::optional<QString> {
            QWidget* parent = DialogParent();
            QInputDialog dialog(parent);
            KeepAboveParent(&dialog, parent);
            dialog.setWindowTitle(title);
            dialog.setLabelText(prompt);
            dialog.setInputMode(QInputDialog::TextInput);
            dialog.setTextValue(defaultText);
            if (dialog.exec() != QDialog::Accepted)
                return std::nullopt;
            return dialog.textValue();
        });
    FileDialog::setPresenter(
        [](FileDialog::Kind kind, const QString& caption, const QString& dir, const QString& filter) {
            QWidget* parent = DialogParent();
            QFileDialog dialog(parent, caption, dir, filter);
            KeepAboveParent(&dialog, parent);
            switch (kind) {
            case FileDialog::Kind::Open:
                dialog.setAcceptMode(QFileDialog::AcceptOpen);
                dialog.setFileMode(QFileDialog::ExistingFile);
                break;
            case FileDialog::Kind::Save:
                dialog.setAcceptMode(QFileDialog::AcceptSave);
                dialog.setFileMode(QFileDialog::AnyFile);
                break;
            case FileDialog::Kind::Folder:
                dialog.setAcceptMode(QFileDialog::AcceptOpen);
                dialog.setFileMode(QFileDialog::Directory);
                dialog.setOption(QFileDialog::ShowDirsOnly, true);
                break;
            }
            // Cancel gives an empty string; value(0) also gives empty when nothing is selected.
            if (dialog.exec() != QDialog::Accepted)
                return QString();
            return dialog.selectedFiles().value(0);
        });
}
