#pragma once

#include "core/DrawProject.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Setting.lu, the file of the number projects. Little-endian binary:
//   offset 0            16-bit signed project count N
//   offset 2 + 544 * k  project k + 1:
//       0   20 bytes  name, GBK, padded with spaces
//      20    8 bytes  minimum (IEEE double)
//      28    8 bytes  maximum
//      36    8 bytes  step
//      44  500 bytes  excluded numbers, GBK, padded with spaces
// Readers go by N: bytes after the last record are ignored.
namespace ProjectStore {

inline constexpr int HeaderBytes = 2;
inline constexpr int RecordBytes = 544;
inline constexpr int MaxProjects = 32767;

// What a read of the file gave: the records that could be read whole and, when the file did not
// hold all it announced (or was not a project file at all), a description of the fault.
struct Content
{
    QList<DrawProject> projects;
    QString error; // empty when the whole file was read
};

// ProgramFolder() + "Setting.lu".
QString filePath();

QByteArray encodeRecord(const DrawProject& project);
// The header and the records; at most MaxProjects of them.
QByteArray encode(const QList<DrawProject>& projects);
Content decode(QByteArrayView bytes);

// Writes the projects from the first byte of the file on. An existing longer file keeps its bytes
// beyond the new end (readers ignore them), but the file is replaced in one piece, so a failure
// never leaves a half-written record. Returns false with the reason in *error.
bool write(const QString& path, const QList<DrawProject>& projects, QString* error = nullptr);

// Nothing when the file does not exist.
std::optional<Content> read(const QString& path);

} // namespace ProjectStore
