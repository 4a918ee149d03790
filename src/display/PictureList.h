#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// Pictures of names: the files a user drops into 图片列表/ named after the names of a list, found,
// decoded at the size they are shown in, and kept in memory so that rolling names can switch pictures
// on every flashing tick without touching the disk.
namespace PictureFiles {

// The folder of a names file's pictures, with a trailing '/': 图片列表/<main name of the file>/ when each
// list has its own folder, otherwise 图片列表/Public/ for all lists.
QString folderFor(const QString& namesFile, bool folderPerList);

// True for the name of a picture file: its last four characters, ignoring case, are one of .bmp .ico
// .cur .rle .wmf .emf .gif .jpg .png, or it ends in .webp. (So 张三.jpeg is no picture file.)
bool isPictureFile(const QString& fileName);

// True for the picture kinds that are counted but cannot be read (.wmf .emf .rle).
bool isUnreadableKind(const QString& fileName);

// The name a picture file stands for: its main name (up to the first '.' after the first character).
QString nameOf(const QString& fileName);

// The key two names are compared by (ignoring case).
QString nameKey(const QString& name);

struct File
{
    QString path;     // full path
    QString fileName; // name within the folder
    QString name;     // the name it stands for
};

// The picture files of the folder that stand for one of the names (ignoring case), ordered by file
// name; at most limit of them when limit >= 0. Nothing for a missing folder.
QList<File> matchingFiles(const QString& folder, const QStringList& names, qsizetype limit = -1);

// The box pictures are decoded for: the largest size they are shown in (the full-screen picture,
// 410 x 307 pixels of the screen).
inline constexpr QSize DisplayBox(410, 307);

} // namespace PictureFiles

// Decodes one picture file at display size, refusing what would take too much memory.
namespace PictureDecoder {

struct Limits
{
    qint64 maxPixels = 120'000'000; // a larger declared size is refused before any decoding
    int allocationMegabytes = 256;  // the most one decoded image may take
};

struct Result
{
    QImage image;  // null when refused
    QString error; // why it was refused, in Chinese; empty on success
};

// The picture fitted inside box keeping its proportions (never enlarged), turned upright by its EXIF
// orientation. A file that cannot be opened, whose kind is unknown or unreadable, that is damaged or
// cut short, or whose declared size is beyond the limits gives a null image and the reason.
Result decode(const QString& path, const QSize& box = PictureFiles::DisplayBox, const Limits& limits = {});

} // namespace PictureDecoder

// PictureList: the preloaded pictures of the current names file, numbered from 1 in the order they
// were added. Names are looked up ignoring case; the first entry of a name wins.
class PictureList
{
public:
    struct Entry
    {
        qint32 number = 0;
        QString name;
        QString path;
        QImage picture;
    };

    void clear();
    // Adds the next entry and returns its number.
    qint32 append(const QString& name, const QString& path, const QImage& picture);

    // The first entry of the name (ignoring case) or of the file path, nullptr when there is none.
    const Entry* find(const QString& name) const;
    const Entry* findPath(const QString& path) const;

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<Entry>& entries() const { return m_entries; }

private:
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_byName;
    QHash<QString, qsizetype> m_byPath;
};
