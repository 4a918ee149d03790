#pragma once

#include "updater/UpdateManifest.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ArchiveDownload;
class QNetworkAccessManager;
class QTimer;
class VersionCheck;

// One run of an updater tool: the signed manifest, the archive streamed into a staging folder below the
// program folder and checked against the manifest, unpacked, the main program waited for, the program's own
// files replaced (with a backup and a roll-back), and the main program started again.
class UpdateJob : public QObject
{
    Q_OBJECT
public:
    // What one build of the tool does.
    struct Tool
    {
        QString manifestName;   // beside the update address
        QStringList items;      // the program folder's items it replaces
        bool requireNewer;      // refuse a version that is not newer than the running program's
        QString successMessage; // shown when done
        // Below the program folder: the version installed by this tool ("" when the running program's
        // version is the one). A manifest older than it is refused; the file is written with the items.
        QString installedVersionFile;
    };
    // The version and date an installed-version file holds; nothing when it is missing or unreadable.
    struct Installed
    {
        QString version;
        QString date;
    };
    static std::optional<Installed> readInstalled(const QString& path);
    // True when the manifest is older than what is installed (an older version, or the same with an
    // earlier date).
    static bool olderThanInstalled(const UpdateManifest& manifest, const Installed& installed);
    static Tool ProgramUpdate();
    static Tool SpeechRepair();

    struct Config
    {
        Tool tool;
        QString programFolder; // with a trailing '/'
        QString address;       // the update site, "" when not configured
        QByteArray publicKey;
        QString ownVersion;
        qint64 waitPid = 0; // the main program to wait for, 0 for none
        bool startMainProgram = true;
        int silenceMs = 30000; // a transfer silent this long is tried again
        int maxAttempts = 11;
        int askAfterMs = 30000; // how long to wait for the main program before asking
        int manifestTimeoutMs = 15000;
    };
    enum class Outcome { Replaced, UpToDate, Failed, Cancelled };

    explicit UpdateJob(const Config& config, QObject* parent = nullptr);
    ~UpdateJob() override;

    // Asked when the main program still runs after askAfterMs: true waits again, false cancels.
    std::function<bool()> keepWaiting;

    // Refused at once (finished() from the event loop) when updates are not configured or the program
    // folder cannot be written.
    void start();
    // Stops the job before the files are replaced; the main program is started again when it is not running.
    void cancel();
    bool replacing() const { return m_replacing; }

    QString stagingFolder() const;
    // The main program of the folder (started again at the end).
    QString mainProgramPath() const;
    // Starts the main program when no copy of it runs (the one waited for or any other). No shell, no
    // waiting.
    bool restartMainProgram();

signals:
    void message(const QString& line);
    void status(const QString& text);
    void progress(qint64 received, qint64 total, double bytesPerSecond);
    void finished(UpdateJob::Outcome outcome, const QString& text);

private:
    void manifestArrived();
    void downloaded(bool ok, const QString& text);
    void waitForMainProgram();
    void install();
    void finish(Outcome outcome, const QString& text);

    Config m_config;
    QNetworkAccessManager* m_network;
    VersionCheck* m_check = nullptr;
    ArchiveDownload* m_download = nullptr;
    QTimer* m_waitTimer = nullptr;
    UpdateManifest m_manifest;
    qint64 m_waitedMs = 0;
    bool m_done = false;
    bool m_replacing = false;
};
