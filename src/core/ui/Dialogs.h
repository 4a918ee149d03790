#pragma once

#include "core/ApplicationTitle.h"
#include "core/Prompt.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Every message box, input box and file dialog of the program goes through these wrappers.
// The widget layer installs presenters that show real dialogs; tests queue answers instead
// and read back what was asked.


class MessageBox
{
public:
    using Presenter = std::function<MsgAnswer(const QString& text, const QString& title, MsgIcon, MsgButtons,
                                              MsgAnswer defaultAnswer)>;

    static MsgAnswer show(const QString& text, MsgIcon icon = MsgIcon::None, MsgButtons buttons = MsgButtons::Ok,
                          MsgAnswer defaultAnswer = MsgAnswer::Ok, const QString& title = {});

    static void setPresenter(Presenter presenter);
    // Test seams: answers are used in order; without a queued answer and without a presenter
    // the default answer is taken. Every shown text is kept in the history.
    static void setNextAnswer(MsgAnswer answer);
    static QStringList history();
    static void clearHistory();
};

class InputBox
{
public:
    using Presenter = std::function<std::optional<QString>(const QString& prompt, const QString& title,
                                                           const QString& defaultText)>;

    // The typed text, or nothing when the user cancelled.
    static std::optional<QString> ask(const QString& prompt, const QString& title = {},
                                      const QString& defaultText = {});

    static void setPresenter(Presenter presenter);
    static void setNextAnswer(std::optional<QString> answer);
    static QStringList history();
    static void clearHistory();
};

class FileDialog
{
public:
    enum class Kind { Open, Save, Folder };
    using Presenter = std::function<QString(Kind, const QString& caption, const QString& dir, const QString& filter)>;

    // The chosen path, or "" when the user cancelled.
    static QString getOpenFileName(const QString& caption = {}, const QString& dir = {}, const QString& filter = {});
    static QString getSaveFileName(const QString& caption = {}, const QString& dir = {}, const QString& filter = {});
    static QString getExistingDirectory(const QString& caption = {}, const QString& dir = {});

    static void setPresenter(Presenter presenter);
    static void setNextFileName(const QString& path);
};

// Turns a filter written as "description|patterns|description|patterns…" (patterns separated by ";", a
// description may end in its own "( *.x)") into the file dialog's "description (*.a *.b);;…".
QString FileDialogFilter(const QString& pairs);

