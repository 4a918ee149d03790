// The built program, killed with SIGKILL after three draws and started again, leaves the history, the
// excluded numbers and pingbi.dat as a normal exit after the same three draws does. The program runs on
// Qt's VNC platform; the test presses F5 (Start) and F6 (Confirm) through a minimal RFB client.
#include "core/DrawSession.h"
#include "core/Gbk.h"
#include "core/History.h"
#include "core/ProjectStore.h"
#include "core/Rtf.h"
#include "core/WindowSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <csignal>

namespace {

// X keysym values for F5 and F6, the key codes that RFB key events carry.
constexpr quint32 KeyF5 = 0xFFC2;
constexpr quint32 KeyF6 = 0xFFC3;

bool copyFolder(const QString& from, const QString& to)
{
    // Copies recursively and stops at the first failed copy; QFile::copy returns false when the
    // target already exists.
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + u'/' + entry.fileName();
        if (entry.isDir() ? !copyFolder(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

quint16 freePort()
{
    // Port 0 lets the system choose a free port; the server is destroyed on return, which releases
    // the port for the program's VNC server.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

bool readExactly(QTcpSocket& s, qint64 n, QByteArray* out)
{
    // Waits in steps of up to 5 seconds until n bytes are buffered; if 5 seconds pass with no
    // data, the result is false and out is left untouched.
    while (s.bytesAvailable() < n) {
        if (!s.waitForReadyRead(5000))
            return false;
    }
    *out = s.read(n);
    return true;
}

// A VNC (RFB 3.3) client that only types keys.
class VncKeyboard
{
public:
    bool connectTo(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        if (!m_socket.waitForConnected(1000))
            return false;
        QByteArray bytes;
        // The RFB 3.3 handshake in order: the 12-byte server version, the client's version reply,
        // a 4-byte security type where 1 means none, the ClientInit flag, then the 24-byte
        // ServerInit.
        if (!readExactly(m_socket, 12, &bytes) || !bytes.startsWith("RFB "))
            return false;
        m_socket.write("RFB 003.003\n");
        if (!readExactly(m_socket, 4, &bytes) || qFromBigEndian<quint32>(bytes.constData()) != 1)
            return false;
        m_socket.write(QByteArray(1, '\1')); // shared
        if (!readExactly(m_socket, 24, &bytes))
            return false;
        // Bytes 20 to 23 of ServerInit hold the length of the desktop name; the name is read and
        // dropped so that no handshake bytes stay buffered.
        const quint32 nameLength = qFromBigEndian<quint32>(bytes.constData() + 20);
        return readExactly(m_socket, nameLength, &bytes);
    }
    void press(quint32 keysym)
    {
        // A KeyEvent message is 8 bytes: type 4, the down flag, two padding bytes, then the keysym
        // in big-endian order; a press sends key-down followed by key-up.
        for (const char down : {'\1', '\0'}) {
            QByteArray event(8, '\0');
            event[0] = 4;
            event[1] = down;
            qToBigEndian(keysym, event.data() + 4);
            m_socket.write(event);
        }
        m_socket.waitForBytesWritten(1000);
    }

private:
    QTcpSocket m_socket;
};

struct Setup
{
    int mode;
    QString folder;
};

// Results and undos the program's journal holds (entries " C" and " U" after the checksum).
int journalResults(const QString& folder)
{
    int n = 0;
    // Every journal file matching the pattern is counted, so the results of several runs in one
    // folder add up.
    for (const QString& name : QDir(folder).entryList({QStringLiteral("sortilo-run-*.journal")}, QDir::Files)) {
        QFile f(folder + u'/' + name);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // Bytes 4 to 6 of each line are compared with " C" and a tab; shorter lines and other
        // entries count nothing, and files that cannot be opened are skipped.
        for (const QByteArray& line : f.readAll().split('\n'))
            n += line.mid(4, 3) == " C\t" ? 1 : 0;
    }
    return n;
}

// A copy of the program folder set up for three draws: numbers 1 to 6 of project "一班", or four names.
QString prepareFolder(const QTemporaryDir& dir, const QString& name, int mode)
{
    const QString folder = dir.filePath(name);
    // The built program's folder is copied, so each run starts from the shipped files and writes
    // only into its own copy.
    if (!copyFolder(QFileInfo(QStringLiteral(SORTILO_PROGRAM)).absolutePath(), folder))
        return {};
    // 二班 carries the excluded text "2", and expectStateOf checks that it is still unchanged after
    // the draws in 一班.
    ProjectStore::write(
        folder + QStringLiteral("/Setting.lu"),
        {{QStringLiteral("一班"), 1, 6, 1, QString()}, {QStringLiteral("二班"), 1, 9, 1, QStringLiteral("2")}});
    // The first project is selected, with automatic exclusion on and blocked items excluded, so
    // each draw leaves a mark that expectStateOf can check in the excluded numbers or in
    // pingbi.dat.
    WindowSettings s;
    s.projectIndex = 0;
    s.drawMode = mode;
    s.autoExclude = 1;
    s.excludeBlocked = true;
    if (mode == DrawSession::Text) {
        s.sourceFile = QStringLiteral("班级.txt");
        QDir().mkpath(folder + QStringLiteral("/文本[姓名]文件"));
        QFile names(folder + QStringLiteral("/文本[姓名]文件/班级.txt"));
        if (!names.open(QIODevice::WriteOnly))
            return {};
        // The names file is GBK text with CRLF line ends; four names leave room for three draws
        // without repeats.
        names.write(toGbk(QStringLiteral("张三\r\n李四\r\n王五\r\n赵六\r\n")));
    }
    WindowSettingsFile::write(folder + QStringLiteral("/SettingA.lu"), s);
    return folder;
}

QProcessEnvironment vncEnvironment(quint16 port)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With the vnc platform, Qt serves the window over VNC on this port instead of drawing on a
    // display, so the test needs no screen.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("vnc:size=1280x1024:port=") + QString::number(port));
    return env;
}

// Starts the program in the folder and makes three draws with the keyboard.
bool startAndDrawThree(QProcess& program, const QString& folder)
{
    const quint16 port = freePort();
    program.setProcessEnvironment(vncEnvironment(port));
    program.setWorkingDirectory(folder);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(folder + QStringLiteral("/sortilo"));
    if (!program.waitForStarted(10000))
        return false;
    VncKeyboard keys;
    QDeadlineTimer connecting(30000);
    // The VNC server comes up some time after the process starts, so connecting is retried every
    // 200 ms for up to 30 seconds.
    while (!keys.connectTo(port)) {
        if (connecting.hasExpired())
            return false;
        QTest::qWait(200);
    }
    // Keys typed before the window is up go nowhere: each draw is repeated until the journal has it.
    const QDeadlineTimer deadline(90000);
    while (journalResults(folder) < 3) {
        if (deadline.hasExpired())
            return false;
        // The count taken before each attempt shows when a draw has landed. The loop waits up to
        // 1.5 seconds for the count to rise and then presses again; the 300 ms pause gives Start
        // time to run before Confirm.
        const int before = journalResults(folder);
        keys.press(KeyF5);
        QTest::qWait(300);
        keys.press(KeyF6);
        const QDeadlineTimer settle(1500);
        while (journalResults(folder) == before && !settle.hasExpired())
            QTest::qWait(50);
    }
    // Exactly three are required: an extra round of presses that records a fourth draw makes the
    // run fail.
    return journalResults(folder) == 3;
}

bool endWith(QProcess& program, int signalNumber)
{
    ::kill(pid_t(program.processId()), signalNumber);
    return program.waitForFinished(30000);
}

struct RunResult
{
    QStringList historyFiles;
    QList<DrawResult> records;
    QByteArray pingbi;
    QString excluded;      // of project 一班
    QString otherExcluded; // of project 二班
};

RunResult readRun(const QString& folder)
{
    RunResult r;
    const QDir history(folder + QStringLiteral("/历史记录"));
    // History files are sorted by name, and records are appended in that file order.
    r.historyFiles = history.entryList(QDir::Files, QDir::Name);
    for (const QString& name : r.historyFiles) {
        QFile f(history.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // History lines are GBK with CRLF ends; lines that ParseHistoryLine cannot read are
        // skipped.
        for (const QString& line : fromGbk(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            if (const std::optional<DrawResult> parsed = ParseHistoryLine(line))
                r.records.append(*parsed);
        }
    }
    QFile pingbi(folder + QStringLiteral("/pingbi.dat"));
    if (pingbi.open(QIODevice::ReadOnly))
        r.pingbi = pingbi.readAll();
    // QList::value yields an empty project when one is missing, so an absent project shows as
    // empty excluded text.
    if (const auto projects = ProjectStore::read(folder + QStringLiteral("/Setting.lu"))) {
        r.excluded = projects->projects.value(0).ExcludedText;
        r.otherExcluded = projects->projects.value(1).ExcludedText;
    }
    return r;
}

// What a normal exit leaves after the drawn items: the excluded numbers or the blocked list in order.
void expectStateOf(const RunResult& r, int mode, const char* run)
{
    QStringList items;
    for (const DrawResult& d : r.records)
        items.append(d.Item);
    // Three distinct items numbered 1, 2, 3 in order, with 二班's excluded "2" left unchanged.
    QCOMPARE_EQ(items.size(), 3);
    QCOMPARE_EQ(QSet<QString>(items.begin(), items.end()).size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE_EQ(r.records[i].Number, i + 1);
    QCOMPARE_EQ(r.otherExcluded, QStringLiteral("2"));
    // In number mode the drawn items joined by spaces form the excluded text, so drawing 4, 1, 6
    // gives "4 1 6". In name mode, pingbi.dat must equal the RTF of the items in draw order, each
    // in AutoBlockedColor, and nothing is excluded.
    if (mode == DrawSession::Numbers) {
        QVERIFY2(r.excluded == items.join(u' '), run);
    } else {
        RtfRuns runs;
        for (const QString& item : items)
            BlockedRuns::appendLine(runs, item, DrawSession::AutoBlockedColor);
        QVERIFY2(r.pingbi == Rtf::write(runs), run);
        QVERIFY2(r.excluded.isEmpty(), run);
    }
}

} // namespace

class TestCrashRecovery : public QObject
{
    Q_OBJECT

private slots:
    void killedRunMatchesANormalExit_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("numbers") << int(DrawSession::Numbers);
        QTest::newRow("names") << int(DrawSession::Text);
    }
    void killedRunMatchesANormalExit()
    {
        QFETCH(int, mode);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());

        // A normal exit after three draws.
        const QString normal = prepareFolder(dir, QStringLiteral("normal"), mode);
        QVERIFY(!normal.isEmpty());
        QProcess first;
        QVERIFY(startAndDrawThree(first, normal));
        // Here SIGTERM stands for a normal exit: the program runs its exit sequence and ends with
        // status 0.
        QVERIFY(endWith(first, SIGTERM));
        QCOMPARE(first.exitCode(), 0);
        const RunResult expected = readRun(normal);
        QCOMPARE(expected.historyFiles.size(), 1);
        expectStateOf(expected, mode, "normal exit");
        // A failed check inside expectStateOf returns only from that helper, so the test has to
        // stop here itself.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(journalResults(normal), 0); // the journal went with the normal exit

        // Three draws, then SIGKILL: nothing of the exit sequence runs.
        const QString killed = prepareFolder(dir, QStringLiteral("killed"), mode);
        QProcess second;
        QVERIFY(startAndDrawThree(second, killed));
        // SIGKILL cannot be caught, so the process ends as a crash and writes no history; the
        // draws exist only in the journal.
        QVERIFY(endWith(second, SIGKILL));
        QCOMPARE(second.exitStatus(), QProcess::CrashExit);
        QVERIFY(QDir(killed + QStringLiteral("/历史记录")).entryList(QDir::Files).isEmpty());

        // Started again: the journal becomes the history, the state is brought forward; then a normal exit.
        QProcess third;
        // A fresh port and no key presses are used, because the recovery is expected to happen at
        // start-up.
        third.setProcessEnvironment(vncEnvironment(freePort()));
        third.setWorkingDirectory(killed);
        third.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        third.start(killed + QStringLiteral("/sortilo"));
        QVERIFY(third.waitForStarted(10000));
        // Waits up to 30 seconds for the recovered history file, then one more second before
        // SIGTERM so the rest of the recovery can finish.
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(killed + QStringLiteral("/历史记录")).entryList(QDir::Files).isEmpty(), 30000);
        QTest::qWait(1000);
        QVERIFY(endWith(third, SIGTERM));
        QCOMPARE(third.exitCode(), 0);

        const RunResult recovered = readRun(killed);
        QCOMPARE(recovered.historyFiles.size(), 1);
        QVERIFY2(recovered.historyFiles[0].endsWith(QStringLiteral("_恢复.txt")),
                 qPrintable(recovered.historyFiles[0]));
        expectStateOf(recovered, mode, "recovered");
        // Each recovered record keeps the mode caption and source name that the normal run
        // recorded; the drawn items are not compared across the two runs.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(recovered.records[i].ModeCaption, expected.records[i].ModeCaption);
            QCOMPARE(recovered.records[i].SourceName, expected.records[i].SourceName);
        }
        // No journal file remains after the recovery and the normal exit that follows it.
        QVERIFY(QDir(killed).entryList({QStringLiteral("sortilo-run-*.journal")}, QDir::Files).isEmpty());
    }
};

// QTEST_MAIN supplies main for this test class; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestCrashRecovery)
#include "test_crash_recovery.moc"
