/*
 * Writes the two template documents with DocxDocument: a question bank with a title, filling
 * instructions and a six-column table holding a header row and two sample questions, and a print
 * template of headings, information lines and placeholders. Each document's formatting state
 * (alignment, bold, size) is set before the text it applies to is typed.
 */
#include "office/DocxTemplates.h"

#include "office/DocxDocument.h"

#include <QDir>

namespace {

bool makeQuestionBank(const QString& path, QString* error)
{
    DocxDocument doc = DocxDocument::create();
    // Alignment, bold and size must be set before typeText; they stay in force until changed,
    // which is why the instruction text resets all three.
    doc.setAlignment(DocxAlignment::Center);
    doc.setBold(true);
    doc.setFontSize(16);
    doc.typeText(QStringLiteral("题库"));
    doc.typeParagraph();
    doc.setAlignment(DocxAlignment::Left);
    doc.setBold(false);
    doc.setFontSize(10.5);
    doc.typeText(
        QStringLiteral("填写方法：一行一道题。第一行是表头，抽题时不读；从第二行起依次填写题号、题目、"
                       "正确答案、解析、分值和答题限时（秒）。题目、答案和解析可以设置字体格式，也可以插入图片。"
                       "题号会出现在抽取名单里，请不要重复。"));
    doc.typeParagraph();
    DocxTableOptions questionTable;
    questionTable.centreText = false; // questions and answers read better left-aligned
    // The header row's columns follow the order the instructions give: number, question, answer,
    // explanation, score and time limit in seconds.
    doc.appendTable(
        {
            {QStringLiteral("题号"), QStringLiteral("题目"), QStringLiteral("正确答案"), QStringLiteral("解析"),
             QStringLiteral("分值"), QStringLiteral("限时（秒）")},
            {QStringLiteral("1"), QStringLiteral("下列动物中，哪一种是哺乳动物？\nA. 鲨鱼　B. 海豚　C. 企鹅　D. 青蛙"),
             QStringLiteral("B"), QStringLiteral("海豚用肺呼吸，胎生并用乳汁哺育幼崽，属于哺乳动物。"),
             QStringLiteral("5"), QStringLiteral("30")},
            {QStringLiteral("2"), QStringLiteral("“床前明月光”的下一句是什么？"), QStringLiteral("疑是地上霜"),
             QStringLiteral("出自唐代诗人李白的《静夜思》。"), QStringLiteral("10"), QStringLiteral("60")},
        },
        questionTable);
    return doc.save(path, error);
}

bool makePrintTemplate(const QString& path, QString* error)
{
    DocxDocument doc = DocxDocument::create();
    doc.setAlignment(DocxAlignment::Center);
    doc.setBold(true);
    doc.setFontSize(18);
    doc.typeText(QStringLiteral("[DWL项目名称]"));
    doc.typeParagraph();
    doc.setFontSize(14);
    doc.typeText(QStringLiteral("抽取结果公示"));
    doc.typeParagraph();
    doc.setAlignment(DocxAlignment::Left);
    doc.setBold(false);
    doc.setFontSize(12);
    doc.typeText(QStringLiteral("评审时间：[DWL评审时间]\n评审地点：[DWL评审地点]\n抽取时间：[DWL抽取时间]\n"));
    doc.setAlignment(DocxAlignment::Center);
    doc.typeText(QStringLiteral("[DWL抽取结果]\n\n"));
    doc.setAlignment(DocxAlignment::Right);
    doc.typeText(QStringLiteral("监督人：______________　　记录人：______________\n"
                                "年　　月　　日"));
    return doc.save(path, error);
}

} // namespace

bool MakePrintTemplate(const QString& path, QString* error)
{
    return makePrintTemplate(path, error);
}

bool MakeDocxTemplates(const QString& folder, QString* error)
{
    // The folder is created first so that both saves land in it.
    QDir().mkpath(folder);
    const QDir dir(folder);
    // The && stops at the first failure, so PrintMB.docx is not written when TiMu.docx fails, and
    // *error holds the first reason.
    return makeQuestionBank(dir.filePath(QStringLiteral("TiMu.docx")), error) &&
           makePrintTemplate(dir.filePath(QStringLiteral("PrintMB.docx")), error);
}
