#pragma once

#include "display/ui/ResultTextPainter.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QPainter;

// The big result display of the main window: a dark rounded panel drawn in three pieces (left cap,
// stretchable middle, right cap) with the height handle Image改变显示框高度 along the bottom of the
// middle. The widget is exactly one display high; its caps take the middle's height.
//
// The result labels Label结果 and Label结果2 lie on top of the middle piece, inside textRect(); the
// question pane in question mode covers questionPaneRect(). The display paints the labels itself: the
// panel behind them from its picture, then their text (see ResultTextPainter), so a label that changes
// its text many times a second repaints only itself. Widgets handed to setTextWidgets and
// setQuestionPane (children of this display) are kept on those rectangles whenever it is resized.
//
// Heights are in pixels. baseHeight() is the design (1X) height of the middle, DisplayBaseHeight;
// displayHeight() is DisplayHeight. Dragging the handle does not resize anything by itself: on
// release it reports the new height, limited to 1X to 4X, through heightDragged, and the window's
// SetDisplayHeight applies it (with its layout pass and the fit check).
class ResultDisplay : public QWidget
{
    Q_OBJECT

public:
    enum class Piece { LeftCap, Middle, RightCap };

    static constexpr int DesignHeight = 150;     // middle height as designed
    static constexpr int CapWidth = 18;          // width of each cap
    static constexpr int DesignHandleHeight = 8; // handle height at the design height
    static constexpr int MaxMultiple = 4;        // the handle stops at 4X
    static constexpr int QuestionPaneOutset = 7; // 110 twips: the question pane reaches left of the middle
    static constexpr int QuestionPaneExtra = 11; // 160 twips: and is that much wider

    explicit ResultDisplay(QWidget* parent = nullptr);

    int baseHeight() const { return m_baseHeight; }
    // Records DisplayBaseHeight (at least 2 × the handle height + 1); the display height is kept
    // within the new limits.
    void setBaseHeight(int pixels);

    int displayHeight() const { return m_displayHeight; }
    // Step 1 of SetDisplayHeight: the middle (and so the whole display) becomes h high, limited to
    // 1X to 4X, and the handle's height scales with it. Emits displayHeightChanged when it changed.
    void setDisplayHeight(int pixels);
    // The "滚动框大小" sizes: baseHeight × multiple (1X, 2X, 3X).
    int heightForMultiple(int multiple) const { return m_baseHeight * multiple; }
    // A height limited to the handle's range, 1X to 4X.
    int limitHeight(int pixels) const;

    QRect leftCapRect() const;
    QRect middleRect() const;
    QRect rightCapRect() const;
    int handleHeight() const;
    QRect handleRect() const;
    // Where the result labels go: the middle without a handle height at its top and bottom.
    QRect textRect() const;
    // Where the question pane goes: textRect widened to overlap the caps a little.
    QRect questionPaneRect() const;

    // Image改变显示框高度.
    QWidget* heightHandle() const { return m_handle; }
    bool isDragging() const { return m_dragging; }

    // Widgets kept on textRect() (the two result labels, painted by the display) and on questionPaneRect().
    void setTextWidgets(const QList<QWidget*>& widgets);
    void setQuestionPane(QWidget* pane);

    // Paints one piece into its rectangle. The pieces join without a seam when painted side by side
    // at the same height; the full-screen windows may use them too.
    static void paintPiece(QPainter& painter, Piece piece, const QRectF& rect);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The handle was released: the height the display should take now (1X to 4X).
    void heightDragged(int newHeightPixels);
    void displayHeightChanged(int pixels);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeChildren();
    const QPixmap& panelPicture();
    bool paintTextWidget(QWidget* widget, QPaintEvent* event);
    static void paintGrip(QPainter& painter, const QRect& rect, bool hot);

    // The three pieces as last painted: the labels on top repaint many times a second while the
    // result rolls, and each repaint of theirs repaints the panel below.
    QPixmap m_panelCache;
    ResultTextPainter m_textPainter;
    QWidget* m_handle = nullptr;
    QList<QPointer<QWidget>> m_textWidgets;
    QPointer<QWidget> m_questionPane;
    int m_baseHeight = DesignHeight;
    int m_displayHeight = DesignHeight;
    bool m_dragging = false;
    bool m_handleHot = false;
    double m_dragStartY = 0;
};
