#pragma once

#include "display/FullScreenLayout.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

// Form设置全屏背景图: the custom full-screen background shown over the whole screen, on which the user
// marks the area the results are to be shown in. The area starts where it was stored; while
// "设定滚动显示区域" is ticked, dragging over the picture marks a new one (in any direction). "确定"
// keeps the marked area as fractions of the screen, or the stored one when the marked area has no
// width or no height; "取消" keeps nothing. The frame blinks red and white every 500 ms.
class BackgroundAreaDialog : public QDialog
{
    Q_OBJECT
public:
    BackgroundAreaDialog(const QString& picturePath, const FullScreenLayout::MarkedArea& area,
                         QWidget* parent = nullptr);

    // Shows the dialog modally over the screen of parent: the area to store after "确定", nothing after
    // "取消" or closing.
    static std::optional<FullScreenLayout::MarkedArea> place(const QString& picturePath,
                                                             const FullScreenLayout::MarkedArea& area, QWidget* parent);

    // The area "确定" stored (the one given until then).
    const FullScreenLayout::MarkedArea& area() const { return m_area; }
    // True when the picture could be read.
    bool hasPicture() const;

    void Command确定_Click();
    void Command取消_Click();
    void Timer闪滚动显示区域框_Timer();

    QLabel* Image背景图 = nullptr;
    QFrame* Shape1 = nullptr;
    QCheckBox* Check设定滚动显示区域 = nullptr;
    QPushButton* Command确定 = nullptr;
    QPushButton* Command取消 = nullptr;
    QTimer* Timer闪滚动显示区域框 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setFrameColor(const char* color);

    FullScreenLayout::MarkedArea m_area;
    bool m_marked = false; // Shape1 holds a rectangle the user marked
    bool m_marking = false;
    bool m_phase = false;
    QPoint m_start;
};
