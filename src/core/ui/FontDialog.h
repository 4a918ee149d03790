#pragma once

#include <QDialog>
#include <QFont>
#include <QList>
#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFontComboBox;
class QLabel;
class QListWidget;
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

// What getFont shows: family, style, size, strikethrough and underline, with a sample. Every family offers
// the four styles 常规, 粗体, 斜体 and 粗斜体; one without a bold or italic face of its own is drawn
// emboldened or slanted, as the result labels draw it.
class FontChooser : public QDialog
{
public:
    explicit FontChooser(const QFont& initial, QWidget* parent = nullptr);
    QFont selectedFont() const;

    QFontComboBox* Combo字体 = nullptr;
    QListWidget* List字形 = nullptr; // rows: 常规, 粗体, 斜体, 粗斜体
    QComboBox* Combo字号 = nullptr;
    QCheckBox* Check删除线 = nullptr;
    QCheckBox* Check下划线 = nullptr;
    QLabel* Label示例 = nullptr;
    QDialogButtonBox* Buttons = nullptr;

private:
    void showSample();
    double m_size;
};
