// WindowGeometry.dat as the main window reads it: the text of the file, base64, the window's saved
// geometry. Any bytes end with the geometry taken or refused; a geometry taken is one the window keeps.
#include "core/TextFiles.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("WindowGeometry.dat"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    QWidget window;
    if (window.restoreGeometry(QByteArray::fromBase64(ReadTextFile(path).trimmed().toLatin1()))) {
        if (window.width() < 0 || window.height() < 0)
            std::abort();
        QWidget again;
        if (!again.restoreGeometry(window.saveGeometry()))
            std::abort();
    }
    return 0;
}
