// The main window's version check: once a week at start-up, by hand from the help menu, never holding up
// the start, silent at start-up when the site cannot be reached; accepting a newer version runs the exit
// sequence and starts the updater with this process's id.
#include "TestSupport.h"
#include "UpdateFixtures.h"
#include "core/Clock.h"
#include "core/ui/Dialogs.h"
#include "app/ui/Form1.h"
#include "app/ui/UpdateLink.h"
#include "updater/UpdateSettings.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

Form1::Startup quietStartup()
{
    Form1::Startup s;
    s.checkScreen = false;
    s.officeProbe = [] { return QStringLiteral("LibreOffice 7.4"); };
    return s;
}

bool askedAbout(const QString& text)
{
    for (const QString& shown : MessageBox::history())
        if (shown.contains(text))
            return true;
    return false;
}

} // namespace

class TestUpdaterCheck : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<TempProgramFolder>();
        m_server = std::make_unique<LocalHttpServer>();
        m_release = MakeRelease("archive", QStringLiteral("9.1.0"), QStringLiteral("sortilo-9.1.0.zip"));
        UpdateSettings::setPublicKey(m_release.publicKey);
        m_dir->writeBytes(QStringLiteral("UpdateServer.dat"), m_server->base().toUtf8() + "\r\n");
        MessageBox::clearHistory();
        m_now = QDateTime(QDate(2024, 5, 20), QTime(10, 0, 0));
        Clock::setSource([this] { return m_now; });
    }
    void cleanup()
    {
        Clock::reset();
        UpdateSettings::setPublicKey({});
        m_server.reset();
        m_dir.reset();
    }

    void weeklyCheck_data()
    {
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<bool>("request");
        QTest::newRow("6 days") << 6 << false;
        QTest::newRow("7 days") << 7 << true;
        QTest::newRow("no file") << -1 << true;
    }
    void weeklyCheck()
    {
        QFETCH(int, daysAgo);
        QFETCH(bool, request);
        Publish(*m_server, m_release, QString::fromUtf16(UpdateSettings::ProgramManifest));
        if (daysAgo >= 0)
            m_dir->writeBytes(QStringLiteral("UpdateDate.dat"),
                              UpdateDateFile::format(m_now.addDays(-daysAgo)).toUtf8() + "\r\n");
        MessageBox::setNextAnswer(MsgAnswer::Cancel);
        Form1 f;
        f.Load(quietStartup());
        auto* timer = f.findChild<QTimer*>(QStringLiteral("Timer一次性AutoUpdate"));
        QVERIFY(timer);
        QTRY_VERIFY(f.isVisible());
        QTRY_VERIFY(!timer->isActive());
        if (request) {
            QTRY_VERIFY(askedAbout(QStringLiteral("现在要下载新版本吗？")));
            QVERIFY(askedAbout(QStringLiteral("已经出了新版本9.1.0")));
            QCOMPARE(m_dir->readBytes(QStringLiteral("UpdateDate.dat")), QByteArray("2024-05-20 10:00:00\r\n"));
        } else {
            // Long enough for a request to have reached the local server.
            QTest::qWait(500);
            QCOMPARE(m_server->connections(), 0);
        }
        m_exitQuietly(f);
    }

    void manualCheckShowsTheBoxes()
    {
        m_dir->writeBytes(QStringLiteral("UpdateDate.dat"), UpdateDateFile::format(m_now).toUtf8() + "\r\n");
        Form1 f;
        f.Load(quietStartup());
        QTRY_VERIFY(f.isVisible());
        auto* item = f.findChild<QAction*>(QStringLiteral("menu_检查新版本"));
        QVERIFY(item && item->isEnabled());

        // Only an error page is there: never taken for a version.
        item->trigger();
        QTRY_VERIFY(askedAbout(QStringLiteral("无法检查新版本，请检查网络，或与青岚联系。")));

        // The same version as the program's.
        const SignedRelease same = MakeRelease("a", QStringLiteral(SORTILO_VERSION), QStringLiteral("s.zip"),
                                               m_release.publicKey, m_release.secretKey);
        Publish(*m_server, same, QString::fromUtf16(UpdateSettings::ProgramManifest));
        MessageBox::clearHistory();
        item->trigger();
        QTRY_VERIFY(askedAbout(QStringLiteral("你当前的版本已是最新。")));

        // A manifest signed by another key.
        const SignedRelease foreign = MakeRelease("a", QStringLiteral("9.9.9"), QStringLiteral("s.zip"));
        Publish(*m_server, foreign, QString::fromUtf16(UpdateSettings::ProgramManifest));
        MessageBox::clearHistory();
        item->trigger();
        QTRY_VERIFY(askedAbout(QStringLiteral("无法检查新版本")));
        QVERIFY(!askedAbout(QStringLiteral("9.9.9")));
        // Said as what it is, not as a network fault.
        QVERIFY(askedAbout(QStringLiteral("签名不符")));
        QVERIFY(!askedAbout(QStringLiteral("请检查网络")));

        // Without an address the check says so.
        m_dir->writeBytes(QStringLiteral("UpdateServer.dat"), "\r\n");
        MessageBox::clearHistory();
        item->trigger();
        QTRY_VERIFY(askedAbout(UpdateSettings::NotConfiguredText()));
        m_exitQuietly(f);
    }

    void offlineStartIsSilentAndNotHeldUp()
    {
        // A site that takes the connection and never answers.
        m_server->setSilent(true);
        Form1 f;
        f.Load(quietStartup());
        QTRY_VERIFY(m_server->connections() > 0);
        QTRY_VERIFY(f.isVisible());
        // The window works while the check waits.
        QVERIFY(MessageBox::history().isEmpty());

        // A site that is not there at all: no box at start-up.
        m_server.reset();
        Form1 g;
        g.Load(quietStartup());
        QTRY_VERIFY(g.isVisible());
        QTest::qWait(500);
        QVERIFY(MessageBox::history().isEmpty());
        m_exitQuietly(f);
        m_exitQuietly(g);
    }

    void acceptingStartsTheUpdaterAfterTheExitSequence()
    {
        Publish(*m_server, m_release, QString::fromUtf16(UpdateSettings::ProgramManifest));
        const QString started = m_dir->file(QStringLiteral("tool-arguments.txt"));
        m_dir->writeBytes(QStringLiteral("RDPKUpdate"), "#!/bin/sh\necho \"$@\" > '" + started.toUtf8() + "'\n");
        QFile::setPermissions(m_dir->file(QStringLiteral("RDPKUpdate")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        Form1 f;
        f.Load(quietStartup());
        QTRY_VERIFY(f.isVisible());
        MessageBox::setNextAnswer(MsgAnswer::Ok);
        f.updates()->menu_检查新版本_Click();
        QTRY_VERIFY(QFileInfo::exists(started) && QFileInfo(started).size() > 0);
        QCOMPARE(m_dir->readBytes(QStringLiteral("tool-arguments.txt")).trimmed(),
                 "auto --pid=" + QByteArray::number(QCoreApplication::applicationPid()));
        // The exit sequence ran: the settings are saved and the window is gone.
        QVERIFY(QFileInfo::exists(m_dir->file(QStringLiteral("Setting.lu"))));
        QVERIFY(!f.isVisible());
    }

private:
    void m_exitQuietly(Form1& f)
    {
        f.CommandExit_Click();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<TempProgramFolder> m_dir;
    std::unique_ptr<LocalHttpServer> m_server;
    SignedRelease m_release;
    QDateTime m_now;
};

QTEST_MAIN(TestUpdaterCheck)
#include "test_updater_check.moc"
