// Writes the template files of the program's 模板 folder: the question banks TiMu.xlsx and
// TiMu.docx, the name list XingMing.txt, the print template PrintMB.docx, and, when LibreOffice
// is installed, the legacy TiMu.xls and TiMu.doc converted from them.
//
//   sortilo_maketemplates OUT_FOLDER [--no-legacy]
#include "office/DocxTemplates.h"
#include "office/LibreOffice.h"
#include "core/TextFiles.h"
#include "office/XlsxWorkbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>

namespace {

// Builds a workbook with the single sheet 题库: row 1 holds six bold headings with fixed column
// widths, and each following row holds one sample question; rows and columns count from 1.
bool writeQuestionWorkbook(const QString& path, QString* error)
{
    XlsxWorkbook wb = XlsxWorkbook::create({QStringLiteral("题库")});
    XlsxSheet* s = wb.sheet(0);
    const QStringList header = {QStringLiteral("题号"),     QStringLiteral("题目内容"), QStringLiteral("正确答案"),
                                QStringLiteral("答案解析"), QStringLiteral("分值"),     QStringLiteral("答题时间(秒)")};
    const double widths[] = {8, 48, 20, 36, 8, 14};
    // header and widths both have six entries; c + 1 maps index 0 to column 1.
    for (int c = 0; c < header.size(); ++c) {
        s->setText(1, c + 1, header.at(c));
        s->setStyle(1, c + 1, XlsxWorkbook::BoldStyle);
        s->setColumnWidth(c + 1, widths[c]);
    }
    struct Question
    {
        const char* key;
        const char* text;
        const char* answer;
        const char* analysis;
        int points;
        int seconds;
    };
    // The question texts contain line breaks that put the options on separate lines; the wrap
    // style set below lets the cells show them.
    const Question questions[] = {
        {"1", "地球绕太阳转一圈大约要多长时间？\nA. 一天    B. 一个月\nC. 一年    D. 十年", "C",
         "地球的公转周期约为 365 天，也就是一年；自转一周才是一天。", 5, 30},
        {"2", "把下面的诗句补充完整：\n“春眠不觉晓，______。”", "处处闻啼鸟", "出自唐代孟浩然的《春晓》。", 10, 60},
    };
    int row = 2;
    for (const Question& q : questions) {
        s->setText(row, 1, QString::fromUtf8(q.key));
        s->setText(row, 2, QString::fromUtf8(q.text));
        s->setText(row, 3, QString::fromUtf8(q.answer));
        s->setText(row, 4, QString::fromUtf8(q.analysis));
        // Points and seconds are stored as numbers rather than text, in columns 5 and 6.
        s->setNumber(row, 5, q.points);
        s->setNumber(row, 6, q.seconds);
        // All six cells of each question row get the wrap style; the headings keep only bold.
        for (int c = 1; c <= 6; ++c)
            s->setStyle(row, c, XlsxWorkbook::WrapStyle);
        ++row;
    }
    return wb.save(path, error);
}

bool writeNameList(const QString& path, QString* error)
{
    const QStringList names = {QStringLiteral("陈一鸣"), QStringLiteral("林小雨"), QStringLiteral("周子航"),
                               QStringLiteral("吴思远"), QStringLiteral("郑晓彤"), QStringLiteral("欧阳晨"),
                               QStringLiteral("黄嘉怡"), QStringLiteral("孙浩然")};
    // The names are joined with CRLF, with no line break after the last name.
    return SaveTextFile(names.join(QStringLiteral("\r\n")), path, error);
}

void complain(const QString& what)
{
    std::fprintf(stderr, "sortilo_maketemplates: %s\n", what.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // removeAll returns how many copies it removed, so any number of --no-legacy flags turns the
    // conversion off and leaves only the folder argument to be counted.
    const bool legacy = !args.removeAll(QStringLiteral("--no-legacy"));
    if (args.size() != 1) {
        complain(QStringLiteral("usage: sortilo_maketemplates OUT_FOLDER [--no-legacy]"));
        return 2;
    }
    // absolutePath resolves a relative folder against the working directory, and the trailing
    // slash lets file names be appended directly.
    const QString folder = QDir(args.first()).absolutePath() + u'/';
    if (!QDir().mkpath(folder)) {
        complain(QStringLiteral("cannot create ") + folder);
        return 1;
    }
    QString error;
    // Each step stops the run with exit code 1 on failure, and files already written stay; the
    // workbook and documents must exist before the conversions below read them.
    if (!writeQuestionWorkbook(folder + QStringLiteral("TiMu.xlsx"), &error)) {
        complain(error);
        return 1;
    }
    if (!writeNameList(folder + QStringLiteral("XingMing.txt"), &error)) {
        complain(error);
        return 1;
    }
    if (!MakeDocxTemplates(folder, &error)) {
        complain(error);
        return 1;
    }
    // The legacy formats need LibreOffice; without it the program converts them at first use.
    if (legacy && LibreOffice::isAvailable()) {
        const struct
        {
            const char* from;
            const char* format;
            const char* to;
        } conversions[] = {{"TiMu.docx", "doc", "TiMu.doc"}, {"TiMu.xlsx", "xls", "TiMu.xls"}};
        // A failed conversion is reported, but the loop goes on and the exit code stays 0.
        for (const auto& c : conversions) {
            if (!LibreOffice::convert(folder + QString::fromUtf8(c.from), QString::fromUtf8(c.format),
                                      folder + QString::fromUtf8(c.to), &error))
                complain(error); // not fatal: converted at first use
        }
    }
    return 0;
}
