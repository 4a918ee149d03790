/*
 * Sets up throwaway program folders for tests. TempProgramFolder points both the program and
 * install folders at a QTemporaryDir. SmallDiskProgramFolder mounts a size-limited tmpfs on its
 * directory, so writes can be made to fail for lack of space or on a read-only mount. Each
 * constructor clears the recorded MessageBox and InputBox history, and each destructor resets the
 * folders to an empty path before the QTemporaryDir member removes the directory. Files are named
 * relative to the folder and appended to a path that ends in '/'.
 */
#include "TestSupport.h"

#include "core/ui/Dialogs.h"
#include "core/Gbk.h"
#include "core/ProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

TempProgramFolder::TempProgramFolder()
{
    // A portable program folder: the programs and the data in one place.
    SetProgramFolder(m_dir.path());
    SetInstallFolder(m_dir.path());
    // Clearing the history here means a test's checks of shown boxes see only what appeared during
    // that test.
    MessageBox::clearHistory();
    InputBox::clearHistory();
}

TempProgramFolder::~TempProgramFolder()
{
    // These run in the destructor body, before m_dir is destroyed, so the program folder no longer
    // names the directory when it is removed.
    SetProgramFolder({});
    SetInstallFolder({});
}

QString TempProgramFolder::path() const { return m_dir.path() + u'/'; }

void TempProgramFolder::writeBytes(const QString& relative, const QByteArray& bytes) const
{
    const QString full = file(relative);
    // mkpath creates every missing parent, so writeBytes("a/b/c.dat", …) makes a and a/b first.
    // When the open fails, nothing is written and no error is returned.
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

void TempProgramFolder::writeGbk(const QString& relative, const QString& text) const
{
    writeBytes(relative, toGbk(text));
}

QByteArray TempProgramFolder::readBytes(const QString& relative) const
{
    QFile f(file(relative));
    // A missing or unreadable file gives an empty QByteArray, the same result as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

namespace {
// fill() creates this file and allFiles() leaves it out of its listing.
const QString FillerName = QStringLiteral(".filler");
}

SmallDiskProgramFolder::SmallDiskProgramFolder(int kilobytes)
{
    // With the default of 64 the options read "size=64k,mode=0755": the tmpfs holds at most 64 KiB
    // and its root gets mode 0755.
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
    // On failure, errno becomes the skip reason and m_mounted stays false. The program folder is
    // then left unset and the destructor skips the unmount.
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_skipReason = QStringLiteral("mounting a small tmpfs was refused (%1); the full-disk test needs root")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Only the program folder is moved here; unlike TempProgramFolder, the install folder is not
    // set.
    m_mounted = true;
    SetProgramFolder(m_dir.path());
    MessageBox::clearHistory();
    InputBox::clearHistory();
}

SmallDiskProgramFolder::~SmallDiskProgramFolder()
{
    SetProgramFolder({});
    // MNT_DETACH detaches the mount at once even while files on it are open. m_dir then removes
    // the now-empty mount point.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

QString SmallDiskProgramFolder::path() const
{
    return m_dir.path() + u'/';
}

void SmallDiskProgramFolder::writeBytes(const QString& relative, const QByteArray& bytes) const
{
    const QString full = file(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray SmallDiskProgramFolder::readBytes(const QString& relative) const
{
    QFile f(file(relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QStringList SmallDiskProgramFolder::allFiles() const
{
    QStringList names;
    // Hidden and System bring in dot-files and special entries. Subdirectories adds nested
    // entries, directories included, each made relative to the folder.
    QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QDir(m_dir.path()).relativeFilePath(it.next());
        if (name != FillerName)
            names.append(name);
    }
    // Sorting gives a fixed order that tests can compare directly with an expected list.
    names.sort();
    return names;
}

void SmallDiskProgramFolder::fill() const
{
    const int fd = ::open(QFile::encodeName(file(FillerName)).constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return;
    // Whole 4096-byte pages are appended until a write returns no bytes. Single bytes are then
    // appended the same way, so the space left below one page is used up too.
    const QByteArray page(4096, 'f');
    while (::write(fd, page.constData(), size_t(page.size())) > 0) {
    }
    while (::write(fd, "f", 1) > 0) {
    }
    ::close(fd);
}

bool SmallDiskProgramFolder::makeReadOnly() const
{
    // The remount keeps the same tmpfs and its files, but later writes to it fail.
    return ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// SORTILO_TEST_DATA_DIR must be defined as a string by the build. It is returned as given, with no
// '/' added.
QString TestDataDir() { return QStringLiteral(SORTILO_TEST_DATA_DIR); }
