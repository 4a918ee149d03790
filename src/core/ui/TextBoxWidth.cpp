#include "core/ui/TextBoxWidth.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

// A line edit keeps this much room on each side of its text inside the contents rectangle.
constexpr int HorizontalMargin = 2;

QStyleOptionFrame frameOption(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    return option;
}

} // namespace

int LineEditTextWidth(const QLineEdit* edit)
{
    const QStyleOptionFrame option = frameOption(edit);
    const QMargins margins = edit->textMargins();
    return edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() - margins.left() -
           margins.right() - 2 * HorizontalMargin;
}

void FitLineEditToText(QLineEdit* edit, const QString& longest)
{
    const QStyleOptionFrame option = frameOption(edit);
    const QMargins margins = edit->textMargins();
    const QFontMetrics metrics = edit->fontMetrics();
    // One pixel more than the text: the cursor stands after the last character.
    const QSize text(metrics.horizontalAdvance(longest) + 1 + margins.left() + margins.right() + 2 * HorizontalMargin,
                     metrics.height());
    const int width = edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, edit).width();
    edit->setMinimumWidth(std::max(edit->minimumWidth(), width));
}
