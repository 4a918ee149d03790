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
    QLabel* Label结果 = nullptr;
    QLabel* Label结果2 = nullptr;
    QLabel* Image图片 = nullptr;
    QPushButton* Command开始 = nullptr;
    QPushButton* Command确定 = nullptr;
    QPushButton* CommandReset = nullptr;
    QPushButton* CommandExit = nullptr;
    QPushButton* Command显示批量抽取 = nullptr;
    QLabel* Label单步自动按确定的剩余时间 = nullptr;
    QLabel* Label批量本此剩余时间 = nullptr;
    QLabel* Label抽取模式标示 = nullptr;
    std::array<QRadioButton*, 4> Option抽取方式{};

    QFrame* Frame抽取数字 = nullptr;
    QComboBox* Combo项目 = nullptr;
    std::array<QPushButton*, 2> Command删增数字项目{};
    std::array<QLineEdit*, 4> TextSet{};
    QPushButton* Command清除排除数字 = nullptr;
    QCheckBox* Check自动排除 = nullptr;

    QFrame* Frame抽取姓名 = nullptr;
    QComboBox* Combo选择姓名文件 = nullptr;
    QFrame* Frame抽组合数据 = nullptr;
    QCheckBox* Check自动排除已抽2_抽组合数据的副本 = nullptr;
    QCheckBox* Check抽中后执行动作_组合数据 = nullptr;
    QCheckBox* Check自动排除已抽2 = nullptr;


    // Advanced (batch) panel.
    QFrame* Frame批量抽取 = nullptr;
    QTextEdit* Text高级结果 = nullptr;
    QLineEdit* Text要出多少个号码 = nullptr;
    QLineEdit* Text每行放多少个号码 = nullptr;
    std::array<QRadioButton*, 5> Option时间间隔{};
    QLineEdit* Text分身个数 = nullptr;
    QPushButton* Command开始分身 = nullptr;
    QCheckBox* Check禁止2连号 = nullptr;
    QCheckBox* Check禁止3连号 = nullptr;
    std::array<QRadioButton*, 2> Option禁止范围{};
    std::array<QRadioButton*, 2> Option批量抽取的方式{};
    QCheckBox* Check抽取结果添加序号 = nullptr;
    QCheckBox* Check批量抽取每抽完一个暂停 = nullptr;
    QLineEdit* Text每抽完一个暂停多少秒 = nullptr;
    QPushButton* Command开始批量抽取 = nullptr;
    QComboBox* Combo高级抽取记录文件 = nullptr;
    QPushButton* Command查看高级抽取记录文件 = nullptr;
    QPushButton* Command复制结果 = nullptr;
    QPushButton* Command另存 = nullptr;
    QPushButton* Command打印批量抽取结果 = nullptr;
    QPushButton* Command请除抽取记录 = nullptr;
    // Batch progress, and the multi-batch rows over two screens (rows 0-9 on the first, 10-19 on the second).
    QProgressBar* ProgressBar批量抽取进度 = nullptr;
    QLabel* Label批量进度提示 = nullptr;
    QLabel* Label批量抽取提示 = nullptr;
    QFrame* Frame多次批量抽取的设置 = nullptr;
    QFrame* Frame多次批量抽取的设置2 = nullptr;
    std::array<QCheckBox*, 20> Check选取抽取批次{};
    std::array<QLineEdit*, 20> Text各批次名称{};
    std::array<QLineEdit*, 20> Text各批次数量{};
    QPushButton* Command开始多次批量抽取 = nullptr;
    std::array<QPushButton*, 2> Command单组多批次设置切屏{};

    // Combined data: the source workbook of the import. The multi-group settings: the source rows over two
    // screens (rows 0-9 on the first, 10-19 on the second) and the condition rows of the combined data.
    QLineEdit* Text抽组合数据_数据来源_Excel表 = nullptr;
    QLabel* LabelText抽组合数据_数据来源_Excel表_工作表 = nullptr;
    QPushButton* Command抽组合数据_数据来源_浏览 = nullptr;
    QPushButton* Command抽组合数据_数据来源_导入 = nullptr;
    QFrame* Frame多组复合抽取设置 = nullptr;
    QFrame* Frame多组复合抽取设置2 = nullptr;
    std::array<QCheckBox*, 20> Check多组复合选择{};
    std::array<QComboBox*, 20> Combo多组复合中的组选择{};
    std::array<QLineEdit*, 20> Text多组复合中每组的数量{};
    std::array<QPushButton*, 2> Command复合抽取设置切屏{};
    QFrame* Frame多组复合抽取设置_组合数据 = nullptr;
    std::array<QCheckBox*, 4> Check多组复合选择_组合数据{};
    std::array<QComboBox*, 4> Combo多组复合_组合数据_筛选条件中的项目名称{};
    std::array<QComboBox*, 4> Combo多组复合_组合数据_比较方法{};
    std::array<QLineEdit*, 4> Text多组复合_组合数据_被比较的值{};
    std::array<QComboBox*, 4> Combo多组复合_组合数据_数据类型{};
    std::array<QLineEdit*, 4> Text多组复合_组合数据_每组的数量{};
    QPushButton* Command多组复合抽取 = nullptr;

    // Question display.
    std::array<QLineEdit*, 3> Text题目信息{};
    std::array<QTextEdit*, 3> RichTextBox题目信息{};
    QFrame* Frame正确答案及解析 = nullptr;
    QFrame* Frame抽题后的答案解析等公布 = nullptr;
    QLabel* Label答题剩余时间 = nullptr;
    QLabel* Label抽题时的附加信息 = nullptr;
    QPushButton* Command抽题倒计时开始 = nullptr;
    QPushButton* Command公布答案 = nullptr;
    std::array<QPushButton*, 4> Command题目分数处理{};
    QLineEdit* Text抽题总得分 = nullptr;
    QPushButton* Command查看图片列表 = nullptr;
    QLabel* Image声音控制 = nullptr;
    QLabel* Image倒计时器 = nullptr;
    QLabel* Image全屏 = nullptr;
    QLabel* Image全屏批量抽取 = nullptr;
    QFrame* Frame中央按钮 = nullptr;
    QFrame* Frame装着下部所有东西的容器 = nullptr;
    QSplitter* Frame下部分隔线 = nullptr;
    QFrame* Frame候选及屏蔽 = nullptr;
    QSplitter* Frame题目信息里的分隔线 = nullptr;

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
    QAction* menu_倒计时器 = nullptr;
    QAction* menu_分身术多个抽取器同时工作 = nullptr;
    QAction* menu退出 = nullptr;
    QMenu* Menu工具 = nullptr;
    QMenu* menu锁定软件 = nullptr;
    QAction* menu设置密码 = nullptr;
    QAction* menu锁定 = nullptr;
    QAction* menu选项设置 = nullptr;
    QMenu* menu_切换抽取模式 = nullptr;
    std::array<QAction*, 4> menu_切换抽取模式_sub{};
    QMenu* menu_候选数据 = nullptr;
    QMenu* menu导入 = nullptr;
    std::array<QAction*, 4> menu_导入_sub{};
    QAction* menu_名字_文本_对应的图片 = nullptr;
    QMenu* menu导出 = nullptr;
    QAction* menu_抽取统计 = nullptr;
    QAction* menu_打印历史记录 = nullptr;
    QAction* menu_编辑打印模板 = nullptr;
    QAction* menu_项目设置 = nullptr;
    QMenu* menu_全屏显示模式设置 = nullptr;
    QAction* sub_menu_设置全屏模式_单步 = nullptr;
    QMenu* menu_mother_批量抽取 = nullptr;
    std::array<QAction*, 3> sub_menu_设置全屏模式_批量{}; // indices 1 and 2
    QMenu* menu帮助 = nullptr;
    QAction* menu_使用说明 = nullptr;
    QAction* menu_查看题目模板 = nullptr;
    QAction* menu_检查新版本 = nullptr;
    QAction* menu关于本软件 = nullptr;
    // The display menu: in the settings menu, and the popup of the result labels.
    QAction* menu_全屏 = nullptr;

    // Timers.
    QTimer* TimerCreating = nullptr;
    QTimer* Timer闪 = nullptr;
    QTimer* TimerShowTime = nullptr;
    QTimer* TimerShowAdvance = nullptr;
    QTimer* Timer一次性AutoUpdate = nullptr;
    QTimer* Timer播放抽取中声音 = nullptr;
    QTimer* Timer答题计时 = nullptr;
    QTimer* Timer专门的倒计时器 = nullptr;
    QTimer* Timer批量抽取 = nullptr;
};
