#include "FormTestHelpers.h"
#include "TestSupport.h"
#include "core/ui/Dialogs.h"
#include "app/ui/Form1.h"
#include "core/ui/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>

namespace {

QString readUtf8(const char* path)
{
    QFile f(QString::fromUtf8(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// A caption up to its first count: "自动排除 （3/60）" gives "自动排除 （".
QString withoutCount(const QString& caption)
{
    qsizetype i = 0;
    while (i < caption.size() && !caption[i].isDigit())
        ++i;
    return caption.left(i);
}

} // namespace

// The help text (操作说明.txt, F1) and the manual page say what the screen shows and which keys work.
class TestHelpText : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_dir = std::make_unique<TempProgramFolder>(); }
    void cleanup() { m_dir.reset(); }

    // Every key of the menus is listed with the item's own caption in the help text, and in the manual.
    void everyMenuKeyIsListed()
    {
        const QString help = readUtf8(SORTILO_HELP_TEXT);
        const QString man = readUtf8(SORTILO_MAN_PAGE);
        QVERIFY(!help.isEmpty() && !man.isEmpty());
        const QStringList lines = help.split(u'\n');
        Form1 f;
        f.Load(quietStartup());
        int keys = 0;
        for (QAction* a : f.findChildren<QAction*>()) {
            if (a->shortcut().isEmpty() || !a->isEnabled())
                continue;
            ++keys;
            const QString key = a->shortcut().toString(QKeySequence::PortableText);
            const QString caption = QString(a->text()).remove(u'&');
            const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString& l) {
                return l.startsWith(QStringLiteral("  ") + key + u' ');
            });
            QVERIFY2(line != lines.end(), qPrintable(key + u' ' + caption));
            QVERIFY2(line->contains(caption), qPrintable(*line + QStringLiteral(" / ") + caption));
            QVERIFY2(man.contains(key), qPrintable(key));
        }
        QVERIFY(keys > 0);
    }

    // The exclusion boxes are named as the screen shows them, counts aside.
    void exclusionBoxesAreNamedAsOnTheScreen()
    {
        const QString help = readUtf8(SORTILO_HELP_TEXT);
        Form1 f;
        f.Load(quietStartup());
        for (const char* name : {"Check自动排除", "Check自动排除已抽2", "Check自动排除已抽2_抽组合数据的副本"}) {
            const QString shown = withoutCount(child<QCheckBox>(&f, name)->text());
            QVERIFY2(!shown.isEmpty() && help.contains(shown), qPrintable(shown));
        }
    }

    // Both places the data can live are described: beside a portable program, and in the user's folder
    // for an installed one.
    void bothDataFoldersAreDescribed()
    {
        for (const char* path : {SORTILO_HELP_TEXT, SORTILO_MAN_PAGE}) {
            const QString text = readUtf8(path);
            QVERIFY2(text.contains(QStringLiteral("/opt/sortilo")), path);
            QVERIFY2(text.contains(QStringLiteral("~/.local/share/sortilo/")), path);
        }
        QVERIFY(readUtf8(SORTILO_HELP_TEXT).contains(QStringLiteral("程序所在的文件夹")));
    }

    // Without a program to open it, F1 shows the help text itself, read as the UTF-8 it is.
    void f1ShowsTheTextWhenNothingCanOpenIt()
    {
        QFile::copy(QString::fromUtf8(SORTILO_HELP_TEXT), m_dir->file(QStringLiteral("操作说明.txt")));
        SetShellOpenHandler([](const QString&) { return false; });
        Form1 f;
        f.Load(quietStartup());
        MessageBox::clearHistory();
        f.findChild<QAction*>(QStringLiteral("menu_使用说明"))->trigger();
        SetShellOpenHandler(nullptr);
        // Shown in a window that scrolls, not in a box.
        QWidget* shown = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QStringLiteral("Form操作说明") && w->isVisible())
                shown = w;
        }
        QVERIFY(shown);
        auto* text = shown->findChild<QPlainTextEdit*>(QStringLiteral("Text内容"));
        QVERIFY(text);
        QVERIFY(text->toPlainText().contains(QStringLiteral("最初五分钟")));
        QVERIFY(MessageBox::history().isEmpty());
        shown->close();
    }

private:
    std::unique_ptr<TempProgramFolder> m_dir;
};

QTEST_MAIN(TestHelpText)
#include "test_help_text.moc"
