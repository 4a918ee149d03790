#include "TestSupport.h"
#include "app/ExitSignals.h"
#include "app/SingleInstance.h"
#include "core/ui/Dialogs.h"
#include "app/ui/Form1.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

#include <unistd.h>

namespace {

Form1::Startup quietStartup()
{
    Form1::Startup s;
    s.checkScreen = false;
    s.officeProbe = [] { return QString(); };
    return s;
}

QWidget* openOptionsDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == u"Form选项" && w->isVisible())
            return w;
    }
    return nullptr;
}

// Copies the program folder (the executable, 模板, Sounds, the help text) as a user would.
bool copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + u'/' + entry.fileName();
        if (entry.isDir() ? !copyFolder(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

class TestExit : public QObject
{
    Q_OBJECT

private slots:
    // --version and --help are answered on standard output without a display; the window position
    // numbers are not taken for either.
    void versionAndHelpNeedNoDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << QStringLiteral("sortilo 1.");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << QStringLiteral("用法：sortilo [左 上]");
        QTest::newRow("position then help")
            << QStringList{QStringLiteral("3000"), QStringLiteral("2000"), QStringLiteral("-h")}
            << QStringLiteral("--version");
    }
    void versionAndHelpNeedNoDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(SORTILO_PROGRAM), arguments);
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        QVERIFY2(out.contains(expected), qPrintable(out));
        QVERIFY(out.endsWith(u'\n'));
    }

    // Anything else is refused before a window or a display is needed: a short usage text on standard
    // error, nothing on standard output, status 2.
    void unknownArgumentsAreRefusedWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--bogus") << QStringList{QStringLiteral("--bogus")};
        QTest::newRow("--versio") << QStringList{QStringLiteral("--versio")};
        QTest::newRow("-V") << QStringList{QStringLiteral("-V")};
        QTest::newRow("one number") << QStringList{QStringLiteral("3000")};
    }
    void unknownArgumentsAreRefusedWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(SORTILO_PROGRAM), arguments);
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 2);
        QVERIFY(program.readAllStandardOutput().isEmpty());
        const QString err = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(err.contains(arguments.first()) && err.contains(QStringLiteral("用法：sortilo")), qPrintable(err));
    }

    // As main sets it up: closing a dialog while the main window is hidden does not end the program; a
    // SIGTERM then runs the exit sequence (the run's draws reach the history) and ends it.
    void closingADialogKeepsRunningAndSigtermRunsTheExitSequence()
    {
        TempProgramFolder folder;
        QApplication::setQuitOnLastWindowClosed(false);
        Form1 f;
        ExitSignals exitSignals;
        QVERIFY(exitSignals.isWatching());
        connect(&exitSignals, &ExitSignals::exitRequested, &f, &Form1::CommandExit_Click);
        f.Load(quietStartup());
        QTRY_VERIFY(f.isVisible());
        f.ResetCandidateList();
        const QString drawn = f.InstantDraw(0);
        QVERIFY(!drawn.isEmpty());
        QCOMPARE(f.RunRecords().size(), 1);

        f.findChild<QAction*>(QStringLiteral("menu选项设置"))->trigger();
        QVERIFY(openOptionsDialog());
        QVERIFY(!f.isVisible());

        bool runningAfterClose = false;
        bool timedOut = false;
        QTimer::singleShot(0, this, [] { openOptionsDialog()->close(); }); // the close box
        QTimer::singleShot(300, this, [&] {
            runningAfterClose = true;
            ::kill(::getpid(), SIGTERM);
        });
        QTimer::singleShot(30000, this, [&] {
            timedOut = true;
            QCoreApplication::quit();
        });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(runningAfterClose);
        QVERIFY(!timedOut);
        QVERIFY(!f.isVisible());
        // The exit sequence ran: the draw is in the history and the settings are written.
        const QStringList history = QDir(folder.file(QStringLiteral("历史记录"))).entryList(QDir::Files);
        QCOMPARE(history.size(), 1);
        QVERIFY(QFileInfo::exists(folder.file(QStringLiteral("SettingA.lu"))));
    }

    // The program itself, started as a user would in a copy of its folder, ends through its exit
    // sequence on SIGTERM (logout, shutdown) and on SIGINT (Ctrl+C).
    void theProgramEndsThroughItsExitSequence_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void theProgramEndsThroughItsExitSequence()
    {
        QFETCH(int, signalNumber);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString programFolder = dir.filePath(QStringLiteral("sortilo"));
        QVERIFY(copyFolder(QFileInfo(QStringLiteral(SORTILO_PROGRAM)).absolutePath(), programFolder));
        // The screen check wants at least 1024*768.
        QFile screens(dir.filePath(QStringLiteral("screens.json")));
        QVERIFY(screens.open(QIODevice::WriteOnly));
        screens.write(R"({"screens":[{"name":"s","x":0,"y":0,"width":1280,"height":1024,"logicalDpi":96}]})");
        screens.close();

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens.fileName());
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(programFolder);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(programFolder + QStringLiteral("/sortilo"));
        QVERIFY(program.waitForStarted(10000));
        // Up once the start-up has made the history folder (the signals are watched before that).
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(programFolder + QStringLiteral("/历史记录")).isDir(), 30000);
        QVERIFY(!QFileInfo::exists(programFolder + QStringLiteral("/Setting.lu")));
        QTest::qWait(200);
        ::kill(pid_t(program.processId()), signalNumber);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        for (const char* written : {"Setting.lu", "SettingA.lu", "pingbi.dat", "SoundSet.dat"})
            QVERIFY2(QFileInfo::exists(programFolder + u'/' + QString::fromUtf8(written)), written);
    }

    // The running instance answers under its folder's name; nobody answers under another folder's.
    void aSecondStartIsHandedToTheFirst()
    {
        QTemporaryDir dir;
        const QString key = SingleInstance::keyFor(dir.path() + QStringLiteral("/a/"));
        QVERIFY(key != SingleInstance::keyFor(dir.path() + QStringLiteral("/b/")));
        QVERIFY(!SingleInstance::handOver(key));
        int raised = 0;
        {
            SingleInstance first;
            QVERIFY(first.listen(key, [&raised] { ++raised; }));
            QVERIFY(SingleInstance::handOver(key));
            QTRY_COMPARE(raised, 1);
        }
        QVERIFY(!SingleInstance::handOver(key));
    }

    // The program itself: started again by hand, the second start ends at once and the first runs on;
    // the clone command's windows (a position on the command line) still start beside it.
    void theProgramRunsOnceButClonesStillStart()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString programFolder = dir.filePath(QStringLiteral("sortilo"));
        QVERIFY(copyFolder(QFileInfo(QStringLiteral(SORTILO_PROGRAM)).absolutePath(), programFolder));
        QFile screens(dir.filePath(QStringLiteral("screens.json")));
        QVERIFY(screens.open(QIODevice::WriteOnly));
        screens.write(R"({"screens":[{"name":"s","x":0,"y":0,"width":1280,"height":1024,"logicalDpi":96}]})");
        screens.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens.fileName());
        auto start = [&](QProcess& p, const QStringList& arguments) {
            p.setProcessEnvironment(env);
            p.setWorkingDirectory(programFolder);
            p.setProcessChannelMode(QProcess::ForwardedChannels);
            p.start(programFolder + QStringLiteral("/sortilo"), arguments);
            return p.waitForStarted(10000);
        };
        QProcess first, second, clone;
        QVERIFY(start(first, {}));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(programFolder + QStringLiteral("/历史记录")).isDir(), 30000);
        QTest::qWait(300);
        QVERIFY(start(second, {}));
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY(start(clone, {QStringLiteral("3000"), QStringLiteral("2000")}));
        QVERIFY(!clone.waitForFinished(3000)); // runs as a window of its own
        for (QProcess* p : {&clone, &first}) {
            ::kill(pid_t(p->processId()), SIGTERM);
            QVERIFY(p->waitForFinished(30000));
            QCOMPARE(p->exitCode(), 0);
        }
    }
};

QTEST_MAIN(TestExit)
#include "test_exit.moc"
