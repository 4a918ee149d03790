/*
 * Raw pointers to the main window's controls, menus and timers, each null until the window builds
 * it; the struct has no destructor and never deletes them. Forward declarations are enough because
 * only pointers are stored. Controls that are reached by index are kept in std::array, and the
 * empty braces start every slot as null.
 */
#pragma once

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTextEdit;
class QTimer;

// The controls of the main window, grouped as a form designer groups them. Every control carries its
// member name as its object name; members of a control array are named Name_index.
struct Form1Ui
{
    // Each pointer is checked by nothing here: using one before the window builds it dereferences
    // null.
    QLabel* Label结果 = nullptr;
    QLabel* Label结果2 = nullptr;
    QPushButton* Command开始 = nullptr;
    QPushButton* Command确定 = nullptr;
    QPushButton* CommandReset = nullptr;
    QPushButton* CommandExit = nullptr;
    QPushButton* Command显示批量抽取 = nullptr;
    QLabel* Label单步自动按确定的剩余时间 = nullptr;
    QLabel* Label批量本此剩余时间 = nullptr;
    QLabel* Label抽取模式标示 = nullptr;
    // Indexed by draw mode: question mode clicks Option抽取方式[ModeCombined] to go back to combined
    // data, so the order of the four buttons must match the mode constants.
    std::array<QRadioButton*, 4> Option抽取方式{};

    QFrame* Frame抽取数字 = nullptr;
    // Four fields, each named TextSet_0 to TextSet_3 under the Name_index rule.
    std::array<QLineEdit*, 4> TextSet{};
    QPushButton* Command清除排除数字 = nullptr;
    QCheckBox* Check自动排除 = nullptr;

    QFrame* Frame抽取姓名 = nullptr;
    QComboBox* Combo选择姓名文件 = nullptr;
    QFrame* Frame抽组合数据 = nullptr;
    QCheckBox* Check自动排除已抽2_抽组合数据的副本 = nullptr;
    QCheckBox* Check自动排除已抽2 = nullptr;


    // Advanced (batch) panel.
    QFrame* Frame批量抽取 = nullptr;
    QTextEdit* Text高级结果 = nullptr;
    QLineEdit* Text分身个数 = nullptr;
    QPushButton* Command开始分身 = nullptr;
    QCheckBox* Check禁止2连号 = nullptr;
    QCheckBox* Check禁止3连号 = nullptr;
    // Two buttons, named Option禁止范围_0 and Option禁止范围_1.
    std::array<QRadioButton*, 2> Option禁止范围{};
    QPushButton* Command打印批量抽取结果 = nullptr;


    QPushButton* Command查看图片列表 = nullptr;
    QLabel* Image声音控制 = nullptr;
    QFrame* Frame中央按钮 = nullptr;
    QFrame* Frame装着下部所有东西的容器 = nullptr;
    QSplitter* Frame下部分隔线 = nullptr;
    QFrame* Frame候选及屏蔽 = nullptr;

    // Menus.
    QMenu* menu_操作 = nullptr;
    QAction* menu_开始抽取 = nullptr;
    QAction* menu_确定抽取 = nullptr;
    QAction* menu_撤消 = nullptr;
    QAction* menu_批量抽取 = nullptr;
    QAction* menu_重置候选列表 = nullptr;
    QAction* menu_查看历史记录 = nullptr;
    QAction* menu_清除历史记录 = nullptr;
    QAction* menu_清除高级抽取记录文本文件 = nullptr;
    QMenu* menu其他工具 = nullptr;
    QAction* menu_分身术多个抽取器同时工作 = nullptr;
    QAction* menu退出 = nullptr;
    QMenu* Menu工具 = nullptr;
    QMenu* menu锁定软件 = nullptr;
    QAction* menu设置密码 = nullptr;
    QAction* menu锁定 = nullptr;
    QAction* menu选项设置 = nullptr;
    QMenu* menu_切换抽取模式 = nullptr;
    // Four entries, one slot each, null until the menu is built.
    std::array<QAction*, 4> menu_切换抽取模式_sub{};
    QMenu* menu_候选数据 = nullptr;
    QMenu* menu导入 = nullptr;
    // Four import actions; like every array here, a slot left unbuilt stays null.
    std::array<QAction*, 4> menu_导入_sub{};
    QAction* menu_名字_文本_对应的图片 = nullptr;
    QMenu* menu导出 = nullptr;
    QMenu* menu帮助 = nullptr;
    QAction* menu_使用说明 = nullptr;
    QAction* menu_查看题目模板 = nullptr;
    QAction* menu关于本软件 = nullptr;
    // The display menu: in the settings menu, and the popup of the result labels.
    QAction* menu_全屏 = nullptr;

    // Timers.
    QTimer* TimerCreating = nullptr;
    // All timers stay null until they are built; code that starts or stops one must run after
    // that.
    QTimer* Timer闪 = nullptr;
    QTimer* TimerShowTime = nullptr;
    QTimer* TimerShowAdvance = nullptr;
    QTimer* Timer播放抽取中声音 = nullptr;
    QTimer* Timer批量抽取 = nullptr;
};
