// The controls the access lock disables.
#include "app/ui/Form1.h"

#include "app/ui/LockControl.h"
#include "app/ui/CandidatePanel.h"

#include "core/ui/Dialogs.h"
#include "core/LockFiles.h"
#include "core/SharedState.h"
#include "settings/ui/PasswordDialogs.h"
#include "sources/BatchPlan.h"
#include "sources/MultiGroup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void Form1::tagLockControls()
{
    // By name, whoever builds them: every control and menu item that draws, undoes, resets, switches the
    // source or the mode, changes the lists, the rules of Confirm or the batch and group settings, imports,
    // exports or clears records; the members of a control array by their array's name.
    m_lock->guard({
        // draw mode and start
        QStringLiteral("Option抽取方式"), QStringLiteral("Command开始"), QStringLiteral("CommandReset"),
        QStringLiteral("Frame抽取数字"),
        // projects and files
        QStringLiteral("Combo项目"), QStringLiteral("Command删增数字项目"), QStringLiteral("TextSet"),
        QStringLiteral("Command清除排除数字"), QStringLiteral("Combo选择姓名文件"), QStringLiteral("Command新建文件"),
        QStringLiteral("Command编辑文件"), QStringLiteral("Command删除文件"), QStringLiteral("Command增加文件"),
        QStringLiteral("Command已抽姓名"), QStringLiteral("Command1"), QStringLiteral("Command抽组合数据_数据来源_导入"),
        QStringLiteral("Command抽组合数据_数据来源_浏览"), QStringLiteral("Text抽组合数据_数据来源_Excel表"),
        // candidate and blocked lists, and the rules of Confirm
        QStringLiteral("List抽我"), QStringLiteral("RichTextBox屏蔽列表"), QStringLiteral("Command清除屏蔽名单"),
        QStringLiteral("Command导出屏蔽名单"), QStringLiteral("Command导入屏蔽名单"), QStringLiteral("Command清除屏蔽列表2"),
        QStringLiteral("Check自动排除"), QStringLiteral("Check自动排除已抽2"),
        QStringLiteral("Check自动排除已抽2_抽组合数据的副本"), QStringLiteral("Check抽中后执行动作_组合数据"),
        // batch draws and results
        QStringLiteral("Text要出多少个号码"), QStringLiteral("Option时间间隔"), QStringLiteral("Text每行放多少个号码"),
        QStringLiteral("Command复制结果"), QStringLiteral("Command另存"), QStringLiteral("Command请除抽取记录"),
        QStringLiteral("Command打印批量抽取结果"), QStringLiteral("Command查看高级抽取记录文件"),
        QStringLiteral("Command多组复合抽取"), QStringLiteral("Command开始多次批量抽取"), QStringLiteral("Command开始批量抽取"),
        QStringLiteral("Check禁止2连号"), QStringLiteral("Check禁止3连号"), QStringLiteral("Check抽取结果添加序号"),
        QStringLiteral("Check批量抽取每抽完一个暂停"), QStringLiteral("Text每抽完一个暂停多少秒"),
        QStringLiteral("Option禁止范围"), QStringLiteral("Option批量抽取的方式"), QStringLiteral("Check选取抽取批次"),
        QStringLiteral("Text各批次名称"), QStringLiteral("Text各批次数量"), QStringLiteral("Check多组复合选择"),
        QStringLiteral("Combo多组复合中的组选择"), QStringLiteral("Text多组复合中每组的数量"),
        QStringLiteral("Check多组复合选择_组合数据"), QStringLiteral("Combo多组复合_组合数据_筛选条件中的项目名称"),
        QStringLiteral("Combo多组复合_组合数据_比较方法"), QStringLiteral("Text多组复合_组合数据_被比较的值"),
        QStringLiteral("Combo多组复合_组合数据_数据类型"), QStringLiteral("Text多组复合_组合数据_每组的数量"),
        // other
        QStringLiteral("Command开始分身"), QStringLiteral("Text分身个数"), QStringLiteral("CommandExit"),
        // menu items and popup items
        QStringLiteral("menu_开始抽取"), QStringLiteral("menu_撤消"), QStringLiteral("menu_批量抽取"),
        QStringLiteral("menu_重置候选列表"), QStringLiteral("menu_清除历史记录"),
        QStringLiteral("menu_清除高级抽取记录文本文件"), QStringLiteral("menu_分身术多个抽取器同时工作"),
        QStringLiteral("menu_名字_文本_对应的图片"), QStringLiteral("menu_设为屏蔽"),
        QStringLiteral("menu_切换抽取模式_sub"), QStringLiteral("menu_导入_sub"), QStringLiteral("menu_文本颜色设置菜单"),
    });
}
