#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// A zip package of Office Open XML parts (.docx, .xlsx), read and written directly.
// Reading is guarded: entries with absolute or ".." names, entries larger than MaxEntrySize
// unpacked, and a total beyond MaxTotalSize are refused with an error, never unpacked.
// Saving writes every part: replaced or added parts with their new bytes, untouched parts
// byte for byte as they were; the target file is replaced only once the new one is complete.
class OoxmlPackage
{
public:
    static constexpr qint64 MaxEntrySize = qint64(256) << 20;
    static constexpr qint64 MaxTotalSize = qint64(1) << 30;

    OoxmlPackage();
    ~OoxmlPackage();
    OoxmlPackage(OoxmlPackage&&) noexcept;
    OoxmlPackage& operator=(OoxmlPackage&&) noexcept;

    // Opens an existing package; nothing on failure, with the reason in *error.
    static std::optional<OoxmlPackage> open(const QString& path, QString* error = nullptr);
    // An empty package to be filled with parts and saved.
    static OoxmlPackage create();

    QStringList partNames() const;
    bool hasPart(const QString& name) const;
    // The bytes of a part (pending changes included); nothing when missing or refused.
    std::optional<QByteArray> readPart(const QString& name, QString* error = nullptr) const;
    // Replaces or adds a part; takes effect at save().
    void writePart(const QString& name, const QByteArray& bytes);
    void removePart(const QString& name);

    bool save(const QString& path, QString* error = nullptr) const;

    // Resolves a relationship target against the folder of the part that refers to it
    // ("xl/workbook.xml" + "worksheets/sheet1.xml" -> "xl/worksheets/sheet1.xml"; absolute
    // targets "/xl/..." as written by some generators are accepted too).
    static QString resolveTarget(const QString& sourcePart, const QString& target);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
