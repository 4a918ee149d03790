#include "core/TextFiles.h"

#include "core/Dialogs.h"
#include "core/Gbk.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

bool ReadWholeFile(const QString& path, QByteArray* bytes, qint64 maxSize)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = f.size();
    if (size > maxSize)
        return false;
    *bytes = f.readAll();
    return f.error() == QFileDevice::NoError;
}

QString ReadTextFile(const QString& path)
{
    QByteArray bytes;
    if (!ReadWholeFile(path, &bytes))
        return {};
    const QString text = fromGbk(bytes);
    QString result;
    result.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QStringView line = QStringView(text).mid(start, end - start);
        if (result.isEmpty()) {
            result = line.toString();
        } else {
            result += QLatin1String("\r\n");
            result += line;
        }
        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n')
            start = end + 2;
        else
            start = end + 1;
    }
    return result;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}

bool SaveTextFile(const QString& text, const QString& path, QString* error)
{
    QByteArray bytes = toGbk(text);
    bytes += "\r\n";
    return WriteFileAtomically(path, bytes, error);
}

void WriteTXTFile(const QString& text, const QString& path)
{
    QByteArray bytes;
    for (const QString& piece : SplitCrLf(text)) {
        bytes += toGbk(piece);
        bytes += "\r\n";
    }
    QString error;
    if (!WriteFileAtomically(path, bytes, &error))
        MessageBox::show(error, MsgIcon::Error);
}

QStringList SplitCrLf(const QString& text)
{
    return text.split(QLatin1String("\r\n"));
}
