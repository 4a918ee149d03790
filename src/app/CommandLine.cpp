/*
 * Turns argv into a CommandLineAnswer before Qt starts. A version or help flag is answered as soon
 * as the loop meets it, so it wins even after words that would be refused. Every other argument is
 * split on whitespace into words. Exactly two number words become the position, and anything else
 * is refused with status 2 and a usage text. That text quotes the first word that is not a number,
 * or the whole line when every word is a number but there are not two.
 */
#include "app/CommandLine.h"

#include <QRegularExpression>

#include <cstring>

namespace {

QString helpText()
{
    return QStringLiteral("用法：sortilo [左 上]\n"
                          "随机抽取：数字、名单、题库和组合数据的课堂随机抽取工具。\n"
                          "\n"
                          "  左 上       主窗口左上角的位置，单位为缇（1/1440 英寸），以空格分开\n"
                          "  --version   显示版本后退出\n"
                          "  --help      显示本说明后退出\n"
                          "\n"
                          "Usage: sortilo [LEFT TOP]\n"
                          "  LEFT TOP    position of the main window in twips (1/1440 inch)\n"
                          "  --version   print the version and exit\n"
                          "  --help      print this help and exit\n");
}

QString usageText(const QString& refused)
{
    return QStringLiteral("sortilo：无法识别的参数“") + refused +
           QStringLiteral("”\n"
                          "用法：sortilo [左 上]      左、上为主窗口的位置（缇），如 sortilo 3000 2000\n"
                          "      sortilo --version | --help\n"
                          "Usage: sortilo [LEFT TOP] | --version | --help\n");
}

bool isNumber(const QString& text)
{
    // The pattern takes an optional sign and then either 1 to 9 integer digits with an optional
    // fraction, or a fraction alone. "12", "+3." and "-.5" pass; "1e3", "1234567890" and "." fail.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d{1,9}(\\.\\d*)?|\\.\\d+)$"));
    return number.match(text).hasMatch();
}

} // namespace

CommandLineAnswer AnswerCommandLine(int argc, const char* const* argv)
{
    QStringList words;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-v") == 0)
            return {true, 0, false, QStringLiteral("sortilo " SORTILO_VERSION "\n"), {}};
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
            return {true, 0, false, helpText(), {}};
        // "3000 2000" given as one argument yields the same two words as two separate arguments.
        // Runs of spaces and empty arguments add no words.
        words += QString::fromLocal8Bit(arg).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    }
    if (words.isEmpty())
        return {};
    if (words.size() == 2 && isNumber(words[0]) && isNumber(words[1]))
        return {false, 0, false, {}, words};
    for (const QString& word : words) {
        if (!isNumber(word))
            return {true, 2, true, usageText(word), {}};
    }
    // Reached with one number, or with three or more. For example "1 2 3" is refused with the
    // whole line quoted.
    return {true, 2, true, usageText(words.join(u' ')), {}};
}
