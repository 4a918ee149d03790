#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// Form状态提示: a small borderless strip with rounded ends, above every other window, that tells the
// user what a long job is doing. It takes neither focus nor input. Jobs show it through BusyStatus,
// which also owns the busy pointer.
//
// Width: the text is measured in TextWidthUnits; the window grows (and is centred on the screen again)
// only when a text needs more units than any before, so a counter that changes many times a second
// costs no new layout. It never grows past the screen: a longer text is elided.
class StatusHintWindow : public QWidget
{
    Q_OBJECT
public:
    explicit StatusHintWindow(QWidget* parent = nullptr);

    // Shows the text, laying the window out again when the text is wider than any before, and paints
    // it at once. Painting delivers no input: no event of the user runs meanwhile.
    void setText(const QString& text);
    QString text() const { return m_text; }

    // The width of one text unit in pixels, and the widest text laid out so far, in units.
    double unitWidth() const { return m_unitWidth; }
    int widestUnits() const { return m_widestUnits; }
    // The window's width for a text of that many units on a screen of that width.
    int widthForUnits(int units, int screenWidth) const;

    // The rounded ends: each as wide as the window is high.
    static constexpr int CapWidth = 30;
    static constexpr int StripHeight = 30;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutFor(int units);
    QRect screenArea() const;

    QLabel* Label提示文字 = nullptr;
    QString m_text;
    double m_unitWidth = 0;
    int m_widestUnits = 0;
};
