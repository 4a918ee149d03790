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

int LineEditWidthFor(const QLineEdit* edit, const QString& text)
{
    QStyleOptionFrame option = frameOption(edit);
    option.state |= QStyle::State_Sunken;
    const QMargins margins = edit->textMargins();
    const QMargins contents = edit->contentsMargins();
    // The room beside the text on each side, and one pixel for the cursor after the last character; the
    // style adds the frame.
    const int inner = QFontMetrics(edit->font()).horizontalAdvance(text) + 2 * HorizontalMargin + 1 +
                      margins.left() + margins.right() + contents.left() + contents.right();
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, edit->sizeHint().height()), edit)
        .width();
}

void FitLineEditToText(QLineEdit* edit, const QString& longest)
{
    edit->setMinimumWidth(std::max(edit->minimumWidth(), LineEditWidthFor(edit, longest)));
}
