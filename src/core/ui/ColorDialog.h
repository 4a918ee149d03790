#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class QWidget;

// The colour dialog of the display menu ("设置滚动颜色", "设置闪烁颜色"). Tests queue the answer
// instead of seeing a dialog, and read back the colours the dialog was preset with.
class ColorDialog
{
public:
    // The chosen colour, or nothing when the user cancelled. A queued answer is used instead of
    // showing the dialog.
    static std::optional<QColor> getColor(const QColor& initial, QWidget* parent = nullptr, const QString& title = {});

    // Test seams: answers are used in order (nothing = cancelled); every preset colour is kept.
    static void setNextAnswer(std::optional<QColor> answer);
    static QList<QColor> history();
    static void clearHistory();
};
