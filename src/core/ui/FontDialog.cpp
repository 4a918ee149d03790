/*
 * A font is supplied from a queued test answer or else from FontChooser, a dialog built here that
 * always offers regular, bold, italic and bold italic. The chooser keeps the point size in m_size,
 * and only a valid entry in the size box changes it. selectedFont builds the font from the chosen
 * family, style row, size and effect boxes. showSample applies that font, with a capped size, to
 * the preview label after each change. One function-local State holds the queued answers and every
 * initial font passed to getFont.
 */
#include "core/ui/FontDialog.h"

#include "core/ui/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFontComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QQueue>

#include <algorithm>

namespace {

struct State
{
    QQueue<std::optional<QFont>> answers;
    QList<QFont> history;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

std::optional<QFont> FontDialog::getFont(const QFont& initial, QWidget* parent, const QString& title)
{
    State& s = state();
    s.history.append(initial);
    if (!s.answers.isEmpty())
        return s.answers.dequeue();
    // The standard font dialog offers only the faces a family really has (often just "Regular" or "Light"
    // for Chinese fonts), so bold and italic could not be chosen at all.
    FontChooser dialog(initial, parent);
    dialog.setWindowTitle(title.isEmpty() ? ApplicationTitle() : title);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

FontChooser::FontChooser(const QFont& initial, QWidget* parent)
    : QDialog(parent), m_size(initial.pointSizeF() > 0 ? initial.pointSizeF() : 12)
{
    setObjectName(QStringLiteral("FontChooser"));
    auto named = [](auto* widget, const QString& name) {
        widget->setObjectName(name);
        return widget;
    };
    Combo字体 = named(new QFontComboBox(this), QStringLiteral("Combo字体"));
    Combo字体->setCurrentFont(initial);
    List字形 = named(new QListWidget(this), QStringLiteral("List字形"));
    List字形->addItems(
        {QStringLiteral("常规"), QStringLiteral("粗体"), QStringLiteral("斜体"), QStringLiteral("粗斜体")});
    // The style row holds bold as bit 1 and italic as bit 2, in the same order as the list, so a
    // bold italic font selects row 3, 粗斜体.
    List字形->setCurrentRow((initial.bold() ? 1 : 0) + (initial.italic() ? 2 : 0));
    Combo字号 = named(new QComboBox(this), QStringLiteral("Combo字号"));
    Combo字号->setEditable(true);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 60, 72, 80, 96, 120, 150, 200, 300})
        Combo字号->addItem(QString::number(size));
    // The validator limits typed sizes to 1–2160 with one decimal place. The text handler below
    // checks the same bounds again before it takes a value.
    Combo字号->setValidator(new QDoubleValidator(1, 2160, 1, Combo字号));
    Combo字号->setEditText(QString::number(m_size));
    Check删除线 = named(new QCheckBox(QStringLiteral("删除线"), this), QStringLiteral("Check删除线"));
    Check删除线->setChecked(initial.strikeOut());
    Check下划线 = named(new QCheckBox(QStringLiteral("下划线"), this), QStringLiteral("Check下划线"));
    Check下划线->setChecked(initial.underline());
    Label示例 = named(new QLabel(QStringLiteral("随机抽取 AaBb 123"), this), QStringLiteral("Label示例"));
    Label示例->setAlignment(Qt::AlignCenter);
    Label示例->setMinimumSize(320, 90);
    Label示例->setFrameShape(QFrame::StyledPanel);
    Buttons =
        named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), QStringLiteral("Buttons"));
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("字体："), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("字形："), this), 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("字号："), this), 0, 2);
    layout->addWidget(Combo字体, 1, 0, Qt::AlignTop);
    layout->addWidget(List字形, 1, 1);
    layout->addWidget(Combo字号, 1, 2, Qt::AlignTop);
    auto* effects = new QHBoxLayout;
    effects->addWidget(Check删除线);
    effects->addWidget(Check下划线);
    effects->addStretch();
    layout->addLayout(effects, 2, 0, 1, 3);
    layout->addWidget(Label示例, 3, 0, 1, 3);
    layout->addWidget(Buttons, 4, 0, 1, 3);
    // The list is held to the height of four rows plus its frame and a small margin, so all four
    // styles show without the list growing tall.
    List字形->setMaximumHeight(List字形->sizeHintForRow(0) * 4 + 2 * List字形->frameWidth() + 4);

    connect(Combo字体, &QFontComboBox::currentFontChanged, this, [this] { showSample(); });
    connect(List字形, &QListWidget::currentRowChanged, this, [this] { showSample(); });
    // Text that does not parse, or falls outside 1–2160, leaves m_size at its last good value;
    // clearing the box keeps the previous size while the sample still refreshes.
    connect(Combo字号, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        bool ok = false;
        const double size = text.toDouble(&ok);
        if (ok && size >= 1 && size <= 2160)
            m_size = size;
        showSample();
    });
    connect(Check删除线, &QCheckBox::toggled, this, [this] { showSample(); });
    connect(Check下划线, &QCheckBox::toggled, this, [this] { showSample(); });
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The connections above are made after the initial values are set, so this call is what first
    // shows the initial font in the sample.
    showSample();
}

QFont FontChooser::selectedFont() const
{
    // Only the family is taken from the combo box; other attributes of the initial font are not
    // carried over.
    QFont font(Combo字体->currentFont().family());
    font.setPointSizeF(m_size);
    // currentRow is -1 when nothing is selected, and clamping it to 0 treats that as regular.
    const int style = std::max(0, List字形->currentRow());
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setStrikeOut(Check删除线->isChecked());
    font.setUnderline(Check下划线->isChecked());
    return font;
}

void FontChooser::showSample()
{
    QFont font = selectedFont();
    // The sample keeps to a readable size; the style and effects are what it shows.
    font.setPointSizeF(std::min(m_size, 28.0));
    Label示例->setFont(font);
}

void FontDialog::setNextAnswer(std::optional<QFont> answer)
{
    state().answers.enqueue(std::move(answer));
}

QList<QFont> FontDialog::history()
{
    return state().history;
}

void FontDialog::clearHistory()
{
    state().history.clear();
    state().answers.clear();
}
