// sortilo-verify: checks the record of verifiable draws and names the first difference.
#include "core/TextFiles.h"
#include "core/VerifiableDraw.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>

namespace {

// Appends a newline and writes the text as UTF-8 to the given stream.
void print(FILE* to, const QString& text)
{
    std::fputs((text + u'\n').toUtf8().constData(), to);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    // Exactly one argument is needed; "-h" or "--help" as that one argument asks for the usage
    // text.
    if (args.size() != 1 || args.first() == u"-h" || args.first() == u"--help") {
        print(args.size() == 1 ? stdout : stderr,
              QStringLiteral("用法：sortilo-verify 记录文件.vrec\n"
                             "检查可验证抽取的记录：每个结果都必须由公开的种子、公开值、名单哈希和序号推出。\n"
                             "退出码：0 验证通过，1 验证失败，2 文件无法读取。"));
        // Asking for help prints to stdout and exits 0; no argument or several print the same text
        // to stderr and exit 2.
        return args.size() == 1 ? 0 : 2;
    }
    const QString path = args.first();
    QByteArray bytes;
    // The third argument is 256 × 2^20 = 268435456 bytes; any failure to read, whatever the cause,
    // gives exit code 2.
    if (!ReadWholeFile(path, &bytes, qint64(256) << 20)) {
        print(stderr, QStringLiteral("无法读取记录文件“") + QDir::toNativeSeparators(path) + QStringLiteral("”"));
        return 2;
    }
    // The record bytes are decoded as UTF-8 before checking.
    const VerifyOutcome outcome = VerifyRecord(QString::fromUtf8(bytes));
    if (!outcome.ok) {
        // The difference text follows the quoted path directly, with nothing between.
        print(stdout, QStringLiteral("验证失败：“") + QDir::toNativeSeparators(path) + QStringLiteral("”") +
                          outcome.difference);
        return 1;
    }
    print(stdout, QStringLiteral("验证通过：") + QString::number(outcome.rounds) + QStringLiteral("轮，") +
                      QString::number(outcome.results) +
                      QStringLiteral("个结果全部由公开的种子、公开值和候选名单推出。"));
    // These lines appear only when VerifyRecord supplied last links or a caveat; neither changes
    // the exit code 0.
    if (!outcome.lastLinks.isEmpty())
        print(stdout, QStringLiteral("每轮最后的链值（应与公开种子时公布的一致）：") +
                          outcome.lastLinks.join(QStringLiteral("、")));
    if (!outcome.caveat.isEmpty())
        print(stdout, QStringLiteral("注意：") + outcome.caveat);
    return 0;
}
