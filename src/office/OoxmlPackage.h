#pragma once

#include "office/FirstTouch.h"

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
class OoxmlPartReader;

// A part's bytes in a block of their own (huge pages where there are such): for a large part read
// whole once.
struct OoxmlPartBlock
{
    FirstTouch::LargeBlock block;
    qint64 size = 0;
    const char* data() const { return block.get(); }
};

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
    // The same in a block of its own (for large parts: see FirstTouch).
    std::optional<OoxmlPartBlock> readLargePart(const QString& name, QString* error = nullptr) const;
    // Starts unpacking a deflated part of a size in [from, below) on a second thread, where there is a
    // second processor, for a readLargePart() of it to come, which then takes the bytes (or the reason
    // they cannot be had) from there. One part at a time; nothing happens when one is being read ahead.
    void readAhead(const QString& name, qint64 from, qint64 below);
    // The same part piece by piece, for parts too big to hold whole; the package must outlive it.
    std::unique_ptr<OoxmlPartReader> openPart(const QString& name, QString* error = nullptr) const;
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

// A part read piece by piece under the guards of OoxmlPackage::readPart: never more than its
// declared size, and an error when it holds fewer or more bytes, or its checksum fails.
class OoxmlPartReader
{
public:
    ~OoxmlPartReader();
    qint64 size() const { return m_size; } // as declared
    // Up to max bytes into buffer: their number, 0 at the end of the part, -1 on an error.
    qint64 read(char* buffer, qint64 max);
    const QString& error() const { return m_error; }

private:
    friend class OoxmlPackage;
    OoxmlPartReader() = default;
    QString m_name;
    QByteArray m_bytes; // a part written but not saved yet
    struct zip_file* m_file = nullptr;
    qint64 m_size = 0;
    qint64 m_got = 0;
    bool m_checked = false;
    QString m_error;
};
