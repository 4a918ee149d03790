#pragma once

#include "display/DisplayFont.h"
#include "display/TextColorSetFile.h"

#include <QFont>
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

// The font and colours of the two result labels (Label结果 rolling, Label结果2 confirmed) and
// the display menu's entries that change them. Fonts go to FontSet.dat and colours to
// TXTColorSet.dat as soon as they change; the colours also live in Module公共变量 (ScrollColor,
// FlashColor), which the blink timer reads.
class ResultLabelStyle
{
public:
    ResultLabelStyle(QLabel* result, QLabel* result2);

    const DisplayFont& font() const { return m_font; }
    // Sets the font on both labels (nothing is written).
    void applyFont(const DisplayFont& font);
    // Only the size, as the AutoSetFontSize option and the full-screen window do (nothing is written).
    void applySize(double points);

    // Start-up: FontSet.dat read over the current font (the design font unless applyFont came first).
    void loadFont();
    // "设置字体字号": the font dialog preset with the current font; the chosen font is applied and
    // written. False when the dialog was cancelled.
    bool chooseFont(QWidget* parent = nullptr);
    // "恢复默认字体": 宋体, 80 points, plain; written.
    void restoreDefaultFont();
    // "字号+5" (0) and "字号-5" (1): only within 5 to 350 points; written. False when nothing changed.
    bool stepSize(int index);

    // Start-up and after every change: TXTColorSet.dat (defaults written when missing or short)
    // into Module公共变量; Label结果 takes ScrollColor, Label结果2 FlashColor.
    void loadColors();
    // "设置滚动颜色" / "设置闪烁颜色": the colour dialog preset with the colour; a chosen colour is
    // stored, applied and written; cancelling keeps it. False when cancelled.
    bool chooseScrollColor(QWidget* parent = nullptr);
    bool chooseFlashColor(QWidget* parent = nullptr);
    // "恢复默认文字颜色": white and red; written.
    void restoreDefaultColors();

private:
    void saveFont() const;
    static void saveColors(const TextColors& colors);
    void applyColors(const TextColors& colors);
    TextColors currentColors() const;

    QPointer<QLabel> m_result;
    QPointer<QLabel> m_result2;
    DisplayFont m_font;
};

// The font chosen for a result label, before a long result is shown smaller (see FitFontToWidth);
// the label's own font when none was chosen.
QFont ChosenResultFont(const QLabel* label);
