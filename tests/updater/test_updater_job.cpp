// One run of the updater against a server on 127.0.0.1: the program's files are replaced and the data
// stay byte-identical; a wrong byte anywhere, an unsafe entry or an older version change nothing; the
// main program is waited for and started again, and no other process is ever ended.
#include "TestSupport.h"
#include "UpdateFixtures.h"
#include "core/ProgramFolder.h"
#include "updater/ProcessWatch.h"
#include "updater/ToolNames.h"
#include "updater/UpdateJob.h"
#include "updater/UpdateSettings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Creates one QCoreApplication on the first call and returns it on later calls. argc and argv are
// static because QCoreApplication needs them to stay valid for its whole life.
QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "test_updater_job";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// Processes events until the condition holds; a guard against hanging, not a speed check.
template <typename F> bool waitFor(F condition, int ms = 60000)
{
    // When the deadline passes, waitFor stops; it does not throw. The caller then sees false, or
    // an outcome that is still empty.
    QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The condition is checked once more after the loop, so a condition that turns true just as
    // the time runs out still counts.
    return condition();
}

// Every file below the folder with its SHA-256, the staging folder left out.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // Comparing two snapshots with == catches any changed, added or removed file. Folders with no
    // files do not appear in a snapshot.
    QMap<QString, QByteArray> files;
    // Hidden and System are needed so that dot files and special files are hashed too.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        if (relative.startsWith(QStringLiteral(".sortilo-update")))
            continue;
        QFile f(path);
        // A file that cannot be opened hashes as empty content.
        f.open(QIODevice::ReadOnly);
        files[relative] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    return files;
}

// The file name that the new release's program writes when it is started.
const QString Marker = QStringLiteral("restarted.txt");

// A program folder with the old program and the user's data.
void fillProgramFolder(const TempProgramFolder& folder)
{
    // The folder holds two kinds of files. Program files (program, template, sound, help) are to
    // be replaced; the rest is user data, which the good-update test requires to stay
    // byte-identical.
    folder.writeBytes(QStringLiteral("sortilo"), "#!/bin/sh\necho old\n");
    // The owner needs execute rights so that the old program could be started like the real one.
    QFile::setPermissions(folder.file(QStringLiteral("sortilo")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    folder.writeBytes(QStringLiteral("模板/PrintMB.doc"), "old template");
    folder.writeBytes(QStringLiteral("Sounds/a.wav"), "old sound");
    folder.writeBytes(QStringLiteral("操作说明.txt"), "old help");
    folder.writeBytes(QStringLiteral("Setting.lu"), "settings of the user");
    folder.writeBytes(QStringLiteral("pingbi.dat"), "blocked");
    folder.writeBytes(QStringLiteral("UpdateDate.dat"), "2024-05-01 10:00:00\r\n");
    folder.writeBytes(QStringLiteral("历史记录/2024_05_01.txt"), "history");
    folder.writeBytes(QStringLiteral("文本[姓名]文件/名单.txt"), "names");
    folder.writeBytes(QStringLiteral("图片列表/Public/a.jpg"), "picture");
}

QList<ZipEntry> newRelease(const TempProgramFolder& folder)
{
    // The new main program leaves a mark when it is started.
    const QByteArray program = "#!/bin/sh\necho started > '" + folder.file(Marker).toUtf8() + "'\n";
    // The program's shell text writes into Marker inside folder; the single quotes keep a path
    // with spaces in one piece. Setting.lu and the history file differ from the folder's copies,
    // so a test can see that they are not taken over.
    return {{QStringLiteral("sortilo"), program, false, false, true},
            {QStringLiteral("模板/"), {}, true},
            {QStringLiteral("模板/PrintMB.doc"), "new template"},
            {QStringLiteral("Sounds/a.wav"), "new sound"},
            {QStringLiteral("操作说明.txt"), "new help"},
            // Data files in a release are never taken over.
            {QStringLiteral("Setting.lu"), "settings from the release"},
            {QStringLiteral("历史记录/2024_05_01.txt"), "history from the release"}};
}

// JobRun holds one job's result: outcome stays empty until finished arrives, text is the text sent
// with it, and log collects every message line.
struct JobRun
{
    std::optional<UpdateJob::Outcome> outcome;
    QString text;
    QStringList log;
};

// Runs one job to its end and returns what it reported.
JobRun runJob(UpdateJob::Config config, const std::function<void(UpdateJob&)>& during = {})
{
    JobRun run;
    UpdateJob job(config);
    // Both signals are connected before start, so no early message or finish is lost.
    QObject::connect(&job, &UpdateJob::message, [&run](const QString& line) { run.log.append(line); });
    QObject::connect(&job, &UpdateJob::finished, [&run](UpdateJob::Outcome o, const QString& t) {
        run.outcome = o;
        run.text = t;
    });
    job.start();
    // during runs right after start, while the job is still working.
    if (during)
        during(job);
    waitFor([&] { return run.outcome.has_value(); });
    // restartMainProgram is called only after Replaced. That is why the marker can appear only
    // after a successful swap.
    if (run.outcome == UpdateJob::Outcome::Replaced)
        job.restartMainProgram();
    return run;
}

UpdateJob::Config configFor(const TempProgramFolder& folder, const LocalHttpServer& server,
                            const SignedRelease& release)
{
    // The key comes from the same release and the address from the same server, so an unspoiled
    // release passes every check.
    UpdateJob::Config c;
    c.tool = UpdateJob::ProgramUpdate();
    c.programFolder = folder.path();
    c.address = server.base();
    c.publicKey = release.publicKey;
    // The own version 6.3.21 is below the 6.3.22 used by most releases, so those count as newer
    // (22 > 21).
    c.ownVersion = QStringLiteral("6.3.21");
    c.silenceMs = 5000;
    return c;
}

class UpdateJobTest : public testing::Test
{
protected:
    void SetUp() override
    {
        fillProgramFolder(folder);
        ASSERT_TRUE(server.listening());
    }
    // The application comes before the server it serves.
    struct App
    {
        // Members are built in declaration order and destroyed in reverse. The QCoreApplication
        // therefore exists before folder and server are built, and the server is destroyed before
        // the application.
        App() { app(); }
    } application;
    TempProgramFolder folder;
    LocalHttpServer server;
    // The name under which Publish puts the program manifest on the server.
    const QString manifest = QString::fromUtf16(UpdateSettings::ProgramManifest);
};

} // namespace

TEST_F(UpdateJobTest, GoodUpdateReplacesProgramFilesAndKeepsEveryDataFile)
{
    const SignedRelease release =
        MakeRelease(MakeZip(newRelease(folder)), QStringLiteral("6.3.22"), QStringLiteral("sortilo-6.3.22.zip"));
    // The release must be published before the job starts, since the job fetches the manifest
    // first.
    Publish(server, release, manifest);
    // The snapshot is taken before the run, so the data files can later be compared byte for byte.
    QMap<QString, QByteArray> before = snapshot(folder.path());

    const JobRun run = runJob(configFor(folder, server, release));
    ASSERT_EQ(run.outcome, UpdateJob::Outcome::Replaced) << run.text.toStdString();

    EXPECT_EQ(folder.readBytes(QStringLiteral("模板/PrintMB.doc")), QByteArray("new template"));
    EXPECT_EQ(folder.readBytes(QStringLiteral("Sounds/a.wav")), QByteArray("new sound"));
    EXPECT_EQ(folder.readBytes(QStringLiteral("操作说明.txt")), QByteArray("new help"));
    // The swap must keep the execute bit that the zip entry carries.
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("sortilo"))).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral(".sortilo-update"))));
    // The main program is started again.
    EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(folder.file(Marker)); }));

    QMap<QString, QByteArray> after = snapshot(folder.path());
    // Each data file is compared and then removed from both maps.
    for (const char* data : {"Setting.lu", "pingbi.dat", "UpdateDate.dat", "历史记录/2024_05_01.txt",
                             "文本[姓名]文件/名单.txt", "图片列表/Public/a.jpg"}) {
        const QString name = QString::fromUtf8(data);
        EXPECT_EQ(after.value(name), before.value(name)) << data;
        before.remove(name);
        after.remove(name);
    }
    // After the marker is dropped, the remaining names must match. This shows that the update
    // added no program file and lost none.
    after.remove(Marker);
    EXPECT_EQ(after.keys(), before.keys());
}

// Each case spoils one part of a fresh release and uses its own server, so one case's requests are
// not counted in another's.
TEST_F(UpdateJobTest, OneWrongByteChangesNothingAndStartsNothing)
{
    struct Case
    {
        const char* what;
        std::function<void(SignedRelease&)> spoil;
    };
    // The cases are: one middle byte of the archive, byte 3 of the manifest, byte 10 of the raw
    // signature, and one byte appended to the archive.
    const QList<Case> cases = {
        {"archive",
         [](SignedRelease& r) { r.archive[r.archive.size() / 2] = char(r.archive[r.archive.size() / 2] ^ 1); }},
        {"manifest", [](SignedRelease& r) { r.manifest[3] = char(r.manifest[3] ^ 1); }},
        {"signature",
         [](SignedRelease& r) {
             QByteArray raw = QByteArray::fromBase64(r.signature);
             raw[10] = char(raw[10] ^ 1);
             r.signature = raw.toBase64();
         }},
        {"archive length", [](SignedRelease& r) { r.archive += 'x'; }},
    };
    // There is one snapshot for all cases, so every failed run must leave the folder exactly as it
    // started.
    const QMap<QString, QByteArray> before = snapshot(folder.path());
    for (const Case& c : cases) {
        LocalHttpServer local;
        SignedRelease release =
            MakeRelease(MakeZip(newRelease(folder)), QStringLiteral("6.3.22"), QStringLiteral("sortilo-6.3.22.zip"));
        c.spoil(release);
        Publish(local, release, manifest);
        const JobRun run = runJob(configFor(folder, local, release));
        EXPECT_EQ(run.outcome, UpdateJob::Outcome::Failed) << c.what;
        EXPECT_EQ(snapshot(folder.path()), before) << c.what;
        EXPECT_FALSE(QFileInfo::exists(folder.file(Marker))) << c.what;
        // A bad manifest or signature must be refused before the archive is requested. The archive
        // cases can only be caught after download, so they skip this check.
        if (QByteArray(c.what).startsWith("manifest") || QByteArray(c.what) == "signature") {
            EXPECT_FALSE(local.requests().contains(release.info.archive)) << c.what;
        }
    }
}

// In the first run nothing is published, so the job must fail rather than read an error page as a
// manifest. In the second run 6.3.3 is published, which is below 6.3.21 (3 < 21), so the job
// reports UpToDate without fetching the archive.
TEST_F(UpdateJobTest, ErrorPageAndOlderVersionAreNotTakenForAnUpdate)
{
    // Nothing published: every answer is a 404 page.
    SignedRelease release =
        MakeRelease(MakeZip(newRelease(folder)), QStringLiteral("6.3.3"), QStringLiteral("sortilo-6.3.3.zip"));
    const QMap<QString, QByteArray> before = snapshot(folder.path());
    JobRun run = runJob(configFor(folder, server, release));
    EXPECT_EQ(run.outcome, UpdateJob::Outcome::Failed);

    // 6.3.3 is older than 6.3.21.
    Publish(server, release, manifest);
    run = runJob(configFor(folder, server, release));
    EXPECT_EQ(run.outcome, UpdateJob::Outcome::UpToDate);
    EXPECT_FALSE(server.requests().contains(release.info.archive));
    EXPECT_EQ(snapshot(folder.path()), before);
}

TEST_F(UpdateJobTest, UnsafeEntryIsRefused)
{
    QList<ZipEntry> entries = newRelease(folder);
    // The release stays correctly signed, so only the check on entry names can stop "../x".
    entries.append({QStringLiteral("../x"), "outside"});
    const SignedRelease release =
        MakeRelease(MakeZip(entries), QStringLiteral("6.3.22"), QStringLiteral("sortilo-6.3.22.zip"));
    Publish(server, release, manifest);
    const QMap<QString, QByteArray> before = snapshot(folder.path());
    const JobRun run = runJob(configFor(folder, server, release));
    EXPECT_EQ(run.outcome, UpdateJob::Outcome::Failed);
    // The failure text must name the refused entry.
    EXPECT_TRUE(run.text.contains(u"../x")) << run.text.toStdString();
    EXPECT_EQ(snapshot(folder.path()), before);
    EXPECT_FALSE(QFileInfo::exists(folder.path() + QStringLiteral("../x")));
}

TEST_F(UpdateJobTest, BrokenTransferResumesWhereItStopped)
{
    const SignedRelease release =
        MakeRelease(MakeZip(newRelease(folder)), QStringLiteral("6.3.22"), QStringLiteral("sortilo-6.3.22.zip"));
    Publish(server, release, manifest);
    // The server cuts the first archive transfer after 100 bytes. The job must ask again from byte
    // 100, which the server records as the archive name followed by " from 100".
    server.breakFirstAfter(release.info.archive, 100);
    const JobRun run = runJob(configFor(folder, server, release));
    ASSERT_EQ(run.outcome, UpdateJob::Outcome::Replaced) << run.text.toStdString();
    EXPECT_TRUE(server.requests().contains(release.info.archive + QStringLiteral(" from 100")))
        << server.requests().join(u',').toStdString();
}

TEST_F(UpdateJobTest, WaitsForTheMainProgramAndEndsNoProcess)
{
    // A stand-in for the running main program, and a process named like the spreadsheet program.
    const QString excel = folder.file(QStringLiteral("EXCEL.EXE"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), excel));
    QProcess spreadsheet, mainProgram;
    spreadsheet.start(excel, {QStringLiteral("300")});
    mainProgram.start(QStringLiteral("/bin/sleep"), {QStringLiteral("300")});
    ASSERT_TRUE(spreadsheet.waitForStarted());
    ASSERT_TRUE(mainProgram.waitForStarted());

    const SignedRelease release =
        MakeRelease(MakeZip(newRelease(folder)), QStringLiteral("6.3.22"), QStringLiteral("sortilo-6.3.22.zip"));
    Publish(server, release, manifest);
    UpdateJob::Config config = configFor(folder, server, release);
    // waitPid is the pid of the sleeping process; the job waits for it to end before it changes
    // anything.
    config.waitPid = mainProgram.processId();
    // askAfterMs sets how long the job waits before calling keepWaiting. keepWaiting is called
    // again while the process still runs, since the test expects at least two calls.
    config.askAfterMs = 400;

    // The user first answers "keep waiting", then ends the main program (the test ends its own child).
    int asked = 0;
    const QMap<QString, QByteArray> before = snapshot(folder.path());
    JobRun run;
    UpdateJob job(config);
    // Each call checks that nothing has changed yet. The second call ends the process, so the next
    // check finds it gone and the job goes on. The lambda always returns true.
    job.keepWaiting = [&] {
        ++asked;
        EXPECT_EQ(snapshot(folder.path()), before);
        if (asked == 2) {
            mainProgram.kill();
            mainProgram.waitForFinished();
        }
        return true;
    };
    QObject::connect(&job, &UpdateJob::finished, [&run](UpdateJob::Outcome o, const QString& t) {
        run.outcome = o;
        run.text = t;
    });
    job.start();
    ASSERT_TRUE(waitFor([&] { return run.outcome.has_value(); }));
    EXPECT_EQ(run.outcome, UpdateJob::Outcome::Replaced) << run.text.toStdString();
    EXPECT_GE(asked, 2);
    // The process is checked twice: through its own QProcess state and through
    // ProcessWatch::isRunning by pid.
    EXPECT_EQ(spreadsheet.state(), QProcess::Running);
    EXPECT_TRUE(ProcessWatch::isRunning(spreadsheet.processId()));
    spreadsheet.kill();
    spreadsheet.waitForFinished();
}

// keepWaiting answers false at the first ask, so the job ends as Cancelled. The process it waited
// for keeps running and the folder stays unchanged.
TEST_F(UpdateJobTest, CancelledWhileTheMainProgramRunsChangesNothing)
{
    QProcess mainProgram;
    mainProgram.start(QStringLiteral("/bin/sleep"), {QStringLiteral("300")});
    ASSERT_TRUE(mainProgram.waitForStarted());
    const SignedRelease release =
        MakeRelease(MakeZip(newRelease(folder)), QStringLiteral("6.3.22"), QStringLiteral("sortilo-6.3.22.zip"));
    Publish(server, release, manifest);
    UpdateJob::Config config = configFor(folder, server, release);
    config.waitPid = mainProgram.processId();
    config.askAfterMs = 200;
    const QMap<QString, QByteArray> before = snapshot(folder.path());
    JobRun run;
    UpdateJob job(config);
    job.keepWaiting = [] { return false; };
    QObject::connect(&job, &UpdateJob::finished, [&run](UpdateJob::Outcome o, const QString&) { run.outcome = o; });
    job.start();
    ASSERT_TRUE(waitFor([&] { return run.outcome.has_value(); }));
    EXPECT_EQ(run.outcome, UpdateJob::Outcome::Cancelled);
    EXPECT_EQ(mainProgram.state(), QProcess::Running);
    EXPECT_EQ(snapshot(folder.path()), before);
    // The main program still runs: it is not started a second time.
    EXPECT_FALSE(job.restartMainProgram());
    mainProgram.kill();
    mainProgram.waitForFinished();
}

// Started alone (no main program to wait for), the tool never starts a second main program beside one that
// runs; once none runs, it starts one.
TEST_F(UpdateJobTest, StartedAloneNeverStartsASecondMainProgram)
{
    // The program file is replaced by a copy of sleep and started, so a process from that exact
    // path runs.
    const QString program = folder.file(QStringLiteral("sortilo"));
    ASSERT_TRUE(QFile::remove(program));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QProcess running;
    running.start(program, {QStringLiteral("300")});
    ASSERT_TRUE(running.waitForStarted());
    const SignedRelease release =
        MakeRelease(MakeZip(newRelease(folder)), QStringLiteral("6.3.22"), QStringLiteral("sortilo-6.3.22.zip"));
    // The job is built but never started. Only restartMainProgram is tried: refused while the
    // program runs, allowed once it has ended.
    UpdateJob job(configFor(folder, server, release));
    EXPECT_TRUE(ProcessWatch::isProgramRunning(program));
    EXPECT_FALSE(job.restartMainProgram());
    running.kill();
    running.waitForFinished();
    EXPECT_FALSE(ProcessWatch::isProgramRunning(program));
    EXPECT_TRUE(job.restartMainProgram());
}

TEST_F(UpdateJobTest, NotConfiguredOrReadOnlyMakesNoRequest)
{
    const SignedRelease release =
        MakeRelease(MakeZip(newRelease(folder)), QStringLiteral("6.3.22"), QStringLiteral("sortilo-6.3.22.zip"));
    Publish(server, release, manifest);
    UpdateJob::Config config = configFor(folder, server, release);
    // An empty address must fail with NotConfiguredText before any request is made.
    config.address.clear();
    JobRun run = runJob(config);
    EXPECT_EQ(run.outcome, UpdateJob::Outcome::Failed);
    EXPECT_EQ(run.text, UpdateSettings::NotConfiguredText());

    // The read-only folder needs a small disk that can be mounted. Where that cannot be done, the
    // rest of the test is skipped.
    SmallDiskProgramFolder disk(256);
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    disk.writeBytes(QStringLiteral("sortilo"), "old");
    ASSERT_TRUE(disk.makeReadOnly());
    config = configFor(folder, server, release);
    config.programFolder = disk.path();
    run = runJob(config);
    EXPECT_EQ(run.outcome, UpdateJob::Outcome::Failed);
    // The failure text must contain the expected wording for a folder that cannot be written.
    EXPECT_TRUE(run.text.contains(u"不能写入")) << run.text.toStdString();
    // Both runs used the same server, so zero connections shows that neither run reached the
    // network.
    EXPECT_EQ(server.connections(), 0);
}

// A copy installed by a package is updated by the package manager: the job refuses at once, even where
// the folder can be written (root), and changes nothing.
TEST_F(UpdateJobTest, AnInstalledCopyIsNotUpdatedInPlace)
{
    const SignedRelease release =
        MakeRelease(MakeZip(newRelease(folder)), QStringLiteral("6.3.22"), QStringLiteral("sortilo-6.3.22.zip"));
    Publish(server, release, manifest);
    // The marker file is written empty, so its presence alone makes the job refuse.
    folder.writeBytes(QString::fromUtf16(InstalledMarkerFile), "");
    const QByteArray before = folder.readBytes(QStringLiteral("操作说明.txt"));
    const JobRun run = runJob(configFor(folder, server, release));
    EXPECT_EQ(run.outcome, UpdateJob::Outcome::Failed);
    EXPECT_TRUE(run.text.contains(QStringLiteral("软件包"))) << run.text.toStdString();
    EXPECT_EQ(folder.readBytes(QStringLiteral("操作说明.txt")), before);
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(UpdateJobTest, SpeechRepairRefusesDataOlderThanWhatItInstalled)
{
    // speechRelease builds a release holding only espeak-ng-data.
    auto speechRelease = [&](const char* version, const char* date, const QByteArray& voice) {
        SignedRelease r = MakeRelease(MakeZip({{QStringLiteral("espeak-ng-data/"), {}, true},
                                               {QStringLiteral("espeak-ng-data/zh_dict"), voice}}),
                                      QString::fromLatin1(version),
                                      QStringLiteral("espeak-") + QLatin1String(version) + QStringLiteral(".zip"));
        // Signed again with its own date.
        r.info.date = QString::fromLatin1(date);
        // After the date is changed, the manifest text is rebuilt and signed again with the
        // release's own secret key. Without that, the changed date would fail the signature check.
        r.manifest = r.info.toText();
        r.signature = ManifestSignature::sign(r.manifest, r.secretKey);
        return r;
    };
    // Each repair gets its own server, runs the SpeechRepair tool without starting the main
    // program, and reports the run together with whether the archive was requested.
    auto repair = [&](const SignedRelease& r) {
        LocalHttpServer local;
        Publish(local, r, QString::fromUtf16(UpdateSettings::SpeechManifest));
        UpdateJob::Config c = configFor(folder, local, r);
        c.tool = UpdateJob::SpeechRepair();
        c.startMainProgram = false;
        JobRun run = runJob(c);
        return std::pair{run, local.requests().contains(r.info.archive)};
    };
    // Nothing installed yet: any signed version is taken, and its version goes in with the data.
    auto [first, fetched] = repair(speechRelease("2.1", "2025-03-01", "voice 2.1"));
    ASSERT_EQ(first.outcome, UpdateJob::Outcome::Replaced) << first.text.toStdString();
    EXPECT_EQ(folder.readBytes(QStringLiteral("espeak-ng-data/zh_dict")), QByteArray("voice 2.1"));
    // The first successful repair writes the installed version into the file named by
    // ToolNames::SpeechDataVersion.
    const std::optional<UpdateJob::Installed> installed =
        UpdateJob::readInstalled(folder.file(QString::fromUtf16(ToolNames::SpeechDataVersion)));
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->version, QStringLiteral("2.1"));

    // An older signed manifest (a replayed one) is refused before anything is fetched.
    const QMap<QString, QByteArray> before = snapshot(folder.path());
    // Both cases are refused against the installed 2.1 dated 2025-03-01. 2.0 is lower even though
    // its date is later, and 2.1 has the same version but an earlier date.
    for (const auto& [version, date] : {std::pair{"2.0", "2025-06-01"}, std::pair{"2.1", "2025-02-01"}}) {
        auto [run, archiveFetched] = repair(speechRelease(version, date, "old voice"));
        EXPECT_EQ(run.outcome, UpdateJob::Outcome::Failed) << version;
        EXPECT_TRUE(run.text.contains(QStringLiteral("旧"))) << run.text.toStdString();
        EXPECT_FALSE(archiveFetched) << version;
        EXPECT_EQ(snapshot(folder.path()), before) << version;
    }
    // The same version again repairs damaged data; a newer one is taken too.
    folder.writeBytes(QStringLiteral("espeak-ng-data/zh_dict"), "damaged");
    // The same version with the same date is taken again, which restores the overwritten file.
    EXPECT_EQ(repair(speechRelease("2.1", "2025-03-01", "voice 2.1")).first.outcome, UpdateJob::Outcome::Replaced);
    EXPECT_EQ(folder.readBytes(QStringLiteral("espeak-ng-data/zh_dict")), QByteArray("voice 2.1"));
    // 2.2 is taken even though its date, 2025-01-01, is earlier than the installed one. A higher
    // version is enough; the date decides only between equal versions.
    EXPECT_EQ(repair(speechRelease("2.2", "2025-01-01", "voice 2.2")).first.outcome, UpdateJob::Outcome::Replaced);
    EXPECT_EQ(UpdateJob::readInstalled(folder.file(QString::fromUtf16(ToolNames::SpeechDataVersion)))->version,
              QStringLiteral("2.2"));
}
