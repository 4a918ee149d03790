#include "app/ui/HelpMenu.h"

#include "core/ui/Dialogs.h"
#include "core/ProgramFolder.h"
#include "core/TextFiles.h"
#include "core/ui/WindowHelpers.h"

#include <QStringList>

namespace HelpMenu {

void ShowInstructions(QWidget* owner)
{
    const QString path = ProgramPath(u"操作说明.txt");
    if (ShellOpen(path))
        return;
    // Without a program to open it, the text itself is shown, decoded by what it holds (it ships as UTF-8, an
    // older copy may be GBK), in a window that scrolls.
    ShowTextWindow(owner, QStringLiteral("Form操作说明"), QStringLiteral("操作说明"), ReadListFile(path));
}

void ShowAbout()
{
    MessageBox::show(QStringList{QStringLiteral("sortilo 随机抽取"), QStringLiteral("作者：sortilo 开发组"),
                                 QStringLiteral("2016年12月"), QStringLiteral("欢迎提出改进建议。"),
                                 QStringLiteral("谢绝“一定中奖”等不正当修改要求。"),
                                 QStringLiteral("请公平公正、合理合法使用此软件，由使用者承担一切责任。"),
                                 DataFolderText()}
                         .join(QStringLiteral("\r\n")),
                     MsgIcon::Information);
}

} // namespace HelpMenu
