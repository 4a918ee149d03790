// Renders the program's SVG icon into the PNG sizes of the desktop's icon theme:
//   sortilo_makeicons ICON.svg OUTDIR SIZE...   writes OUTDIR/SIZExSIZE/apps/sortilo.png
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    // Fewer than three arguments means no size was given; exit code 2 marks a usage error and 1 a
    // failure to read or write.
    if (argc < 4) {
        std::fputs("usage: sortilo_makeicons ICON.svg OUTDIR SIZE...\n", stderr);
        return 2;
    }
    // Rendering needs no screen.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    // The platform variable must be set before this constructor runs, because the application
    // chooses its platform plugin when it is constructed.
    QGuiApplication app(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        // toInt gives 0 for text that is not a number, so such an argument fails the range check
        // and stops the run; icons already written stay.
        const int size = QByteArray(argv[i]).toInt();
        if (size <= 0 || size > 1024) {
            std::fprintf(stderr, "bad size %s\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage's pixels are undefined, so it is cleared to transparent before the SVG is
        // scaled onto the whole square.
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter);
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
        if (!QDir().mkpath(folder) || !image.save(folder + QStringLiteral("/sortilo.png"))) {
            std::fprintf(stderr, "cannot write the %dx%d icon below %s\n", size, size, argv[2]);
            return 1;
        }
    }
    return 0;
}
