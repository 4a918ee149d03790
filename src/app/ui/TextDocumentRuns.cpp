/*
 * Converts between a QTextDocument and a list of runs, each a text with an optional 24-bit colour.
 * Reading merges neighbouring fragments of the same colour and turns block breaks into "\n";
 * writing splits runs on "\n" back into blocks, so a document round-trips through the runs.
 * AppendDocumentLine adds one line at the end in the same format.
 */
#include "app/ui/TextDocumentRuns.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// With no colour the format stays empty, so the text takes the document's default colour;
// QColor(QRgb) ignores the alpha byte, so 0xFF0000 gives opaque red.
QTextCharFormat formatFor(std::optional<quint32> color)
{
    QTextCharFormat f;
    if (color)
        f.setForeground(QColor(QRgb(*color)));
    return f;
}

} // namespace

RtfRuns RunsFromDocument(const QTextDocument* document)
{
    RtfRuns runs;
    // Empty texts are dropped, and text of the same colour as the last run extends that run rather
    // than starting a new one.
    auto add = [&runs](const QString& text, std::optional<quint32> color) {
        if (text.isEmpty())
            return;
        if (!runs.isEmpty() && runs.last().color == color)
            runs.last().text += text;
        else
            runs.append({text, color});
    };
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // The block break takes the last run's colour so that it merges: red "a" and red "b" in
        // two blocks become the single run "a\nb".
        if (block != document->begin())
            add(QStringLiteral("\n"), runs.isEmpty() ? std::nullopt : runs.last().color);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat f = fragment.charFormat();
            std::optional<quint32> color;
            // Only an explicitly set foreground counts as a colour; the mask drops alpha, so
            // 0xFF336699 becomes 0x336699.
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                color = quint32(f.foreground().color().rgb() & 0xFFFFFF);
            QString text = fragment.text();
            // Soft line breaks become "\n" as well, so on writing back they turn into block
            // breaks.
            text.replace(QChar::LineSeparator, u'\n');
            add(text, color);
        }
    }
    return runs;
}

void SetDocumentRuns(QTextDocument* document, const RtfRuns& runs)
{
    // The edit block groups the whole rebuild into one undo step.
    document->clear();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (const RtfRun& run : runs) {
        const QTextCharFormat f = formatFor(run.color);
        // "a\n\nb" splits into "a", "" and "b": two new blocks are made, and the empty middle line
        // inserts no text.
        const QStringList lines = run.text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                cursor.insertBlock(QTextBlockFormat(), f);
            if (!lines[i].isEmpty())
                cursor.insertText(lines[i], f);
        }
    }
    cursor.endEditBlock();
}

void AppendDocumentLine(QTextDocument* document, const QString& line, std::optional<quint32> color)
{
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    const QTextCharFormat f = formatFor(color);
    // Without this check an empty document would start with a blank line.
    if (!document->isEmpty())
        cursor.insertBlock(QTextBlockFormat(), f);
    cursor.insertText(line, f);
}
