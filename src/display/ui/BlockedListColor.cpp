/*
 * Maps the blocked list's popup-menu entry to a text colour and paints the current selection of a
 * QTextEdit with it. A missing list, an unknown entry or an empty selection is refused.
 */
#include "display/ui/BlockedListColor.h"

#include "core/ui/Dialogs.h"

#include <QColor>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace BlockedListColor {

quint32 forIndex(int index)
{
    return index == 0 ? Manual : Automatic;
}

bool applyToSelection(QTextEdit* list, int index)
{
    if (!list || (index != 0 && index != 1))
        return false;
    QTextCursor cursor = list->textCursor();
    if (!cursor.hasSelection()) {
        MessageBox::show(QStringLiteral("请先选择一行。"), MsgIcon::Error);
        return false;
    }
    QTextCharFormat format;
    // The colours are stored as 0xRRGGBB; OR-ing in 0xFF000000 makes them opaque, e.g. entry 1
    // gives 0xFFFF0000.
    format.setForeground(QColor::fromRgb(forIndex(index) | 0xFF000000u));
    cursor.mergeCharFormat(format);
    return true;
}

} // namespace BlockedListColor
