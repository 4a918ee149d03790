/*
 * Keeps the two result labels' font and colours in step with the settings files and the shared
 * state. Every font change goes through applyFont, which stores it in m_font and sets it, with a
 * "chosenFont" property, on both labels; the menu entries then write it through saveFont. Colours
 * are held in Module公共变量 as 24-bit RGB; applyColors writes them there and into each label's
 * palette. The choose and restore entries save before applying, so a failed write shows an error
 * but the new colours are still used.
 */
#include "display/ui/ResultLabelStyle.h"

#include "core/ui/Dialogs.h"

#include "core/ui/ColorDialog.h"
#include "core/ui/FontDialog.h"
#include "display/FontSetFile.h"
#include "core/SharedState.h"

#include <QLabel>
#include <QPalette>

namespace {

void setTextColor(QLabel* label, quint32 rgb)
{
    if (!label)
        return;
    QPalette p = label->palette();
    // The stored values are 24-bit, so the alpha is set to opaque; the palette is set only when
    // the colour differs.
    const QColor color = QColor::fromRgb(rgb | 0xFF000000u);
    if (p.color(QPalette::WindowText) != color) {
        p.setColor(QPalette::WindowText, color);
        label->setPalette(p);
    }
}

} // namespace

QFont ChosenResultFont(const QLabel* label)
{
    const QVariant chosen = label->property("chosenFont");
    // Labels never passed through applyFont have no property and give their current font.
    return chosen.isValid() ? chosen.value<QFont>() : label->font();
}

ResultLabelStyle::ResultLabelStyle(QLabel* result, QLabel* result2) : m_result(result), m_result2(result2) {}

void ResultLabelStyle::applyFont(const DisplayFont& font)
{
    m_font = font;
    const QFont qfont = font.toQFont();
    // QPointer turns a deleted label into null, which is skipped.
    for (QLabel* label : {m_result.data(), m_result2.data()}) {
        if (label) {
            // The chosen font; a long result is shown smaller than it (see FitFontToWidth).
            label->setProperty("chosenFont", qfont);
            label->setFont(qfont);
        }
    }
}

void ResultLabelStyle::applySize(double points)
{
    DisplayFont font = m_font;
    // Everything but the size is kept from the current font.
    font.size = points;
    applyFont(font);
}

void ResultLabelStyle::loadFont()
{
    // The current font is handed to the loader along with the path.
    applyFont(FontSetFile::load(FontSetFile::defaultPath(), m_font));
}

void ResultLabelStyle::saveFont() const
{
    // A file that cannot be written leaves the font in use for this run, and says so.
    QString error;
    if (!FontSetFile::save(m_font, FontSetFile::defaultPath(), &error))
        MessageBox::show(error, MsgIcon::Error);
}

bool ResultLabelStyle::chooseFont(QWidget* parent)
{
    const std::optional<QFont> chosen = FontDialog::getFont(m_font.toQFont(), parent);
    if (!chosen)
        return false;
    applyFont(DisplayFont::fromQFont(*chosen, m_font.name));
    saveFont();
    return true;
}

void ResultLabelStyle::restoreDefaultFont()
{
    applyFont(DisplayFont());
    saveFont();
}

bool ResultLabelStyle::stepSize(int index)
{
    const std::optional<int> size = DisplayFont::steppedSize(m_font.size, index);
    // Nothing is applied or written when the step would leave the allowed range.
    if (!size)
        return false;
    applySize(*size);
    saveFont();
    return true;
}

TextColors ResultLabelStyle::currentColors() const
{
    // Masked to 24 bits, dropping any high byte held in the shared values.
    return TextColors{Module公共变量::ScrollColor & 0xFFFFFF, Module公共变量::FlashColor & 0xFFFFFF};
}

void ResultLabelStyle::applyColors(const TextColors& colors)
{
    Module公共变量::ScrollColor = colors.scroll;
    Module公共变量::FlashColor = colors.flash;
    setTextColor(m_result, colors.scroll);
    setTextColor(m_result2, colors.flash);
}

void ResultLabelStyle::loadColors()
{
    applyColors(TextColorSetFile::load());
}

bool ResultLabelStyle::chooseScrollColor(QWidget* parent)
{
    TextColors colors = currentColors();
    const std::optional<QColor> chosen = ColorDialog::getColor(QColor::fromRgb(colors.scroll | 0xFF000000u), parent);
    if (!chosen)
        return false;
    // rgb() carries an opaque alpha byte, removed to match the stored form.
    colors.scroll = chosen->rgb() & 0xFFFFFF;
    // The colours in use are the ones chosen even when the file cannot be written.
    saveColors(colors);
    applyColors(colors);
    return true;
}

bool ResultLabelStyle::chooseFlashColor(QWidget* parent)
{
    TextColors colors = currentColors();
    const std::optional<QColor> chosen = ColorDialog::getColor(QColor::fromRgb(colors.flash | 0xFF000000u), parent);
    if (!chosen)
        return false;
    colors.flash = chosen->rgb() & 0xFFFFFF;
    saveColors(colors);
    applyColors(colors);
    return true;
}

void ResultLabelStyle::saveColors(const TextColors& colors)
{
    QString error;
    if (!TextColorSetFile::save(colors, TextColorSetFile::defaultPath(), &error))
        MessageBox::show(error, MsgIcon::Error);
}

void ResultLabelStyle::restoreDefaultColors()
{
    const TextColors colors;
    saveColors(colors);
    applyColors(colors);
}
