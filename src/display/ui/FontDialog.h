#pragma once

#include <QFont>
#include <QList>
#include <QString>

#include <optional>

class QWidget;

// The font dialog of "设置字体字号" (CommonDialog设定显示字体), preset with the result font. Tests queue
// the answer instead of seeing a dialog, and read back the fonts the dialog was preset with.
class FontDialog
{
public:
    // The chosen font, or nothing when the user cancelled. A queued answer is used instead of
    // showing the dialog.
    static std::optional<QFont> getFont(const QFont& initial, QWidget* parent = nullptr, const QString& title = {});

    // Test seams: answers are used in order (nothing = cancelled); every preset font is kept.
    static void setNextAnswer(std::optional<QFont> answer);
    static QList<QFont> history();
    static void clearHistory();
};
