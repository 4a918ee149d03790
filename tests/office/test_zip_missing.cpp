// Without libzip the program still starts; reading or writing an office file or unpacking an update says
// which library is missing and writes nothing.
#include "TestSupport.h"
#include "office/OoxmlPackage.h"
#include "office/ZipLibrary.h"
#include "updater/ArchiveUnpacker.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>

TEST(ZipLibrary, MissingLibraryIsSaidAndNothingIsWritten)
{
    // Before anything in this process opens the library.
    setenv("SORTILO_ZIP_LIBRARY", "libzip-not-installed.so.4", 1);
    TempProgramFolder dir;
    dir.writeBytes(QStringLiteral("a.xlsx"), QByteArray("PK\x03\x04 whatever follows"));

    EXPECT_TRUE(ZipLibraryProblem().contains(u"libzip.so.4"));
    QString error;
    EXPECT_FALSE(OoxmlPackage::open(dir.file(QStringLiteral("a.xlsx")), &error));
    EXPECT_TRUE(error.contains(u"a.xlsx")) << error.toStdString();
    EXPECT_TRUE(error.contains(u"libzip.so.4")) << error.toStdString();

    OoxmlPackage fresh = OoxmlPackage::create();
    fresh.writePart(QStringLiteral("[Content_Types].xml"), "<Types/>");
    error.clear();
    EXPECT_FALSE(fresh.save(dir.file(QStringLiteral("new.xlsx")), &error));
    EXPECT_TRUE(error.contains(u"libzip.so.4")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("new.xlsx"))));

    const QString unpacked = ArchiveUnpacker::unpack(dir.file(QStringLiteral("a.xlsx")), dir.file(QStringLiteral("out")));
    EXPECT_TRUE(unpacked.contains(u"libzip.so.4")) << unpacked.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("out"))));
}
