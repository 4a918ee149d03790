// The result display: what one flashing tick costs when the label on top repaints, and a full paint
// after a resize (the panel drawn anew).
#include "display/DisplayFont.h"
#include "display/ui/ResultDisplay.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

struct Display
{
    ResultDisplay display;
    QLabel* label = new QLabel(QStringLiteral("张三丰"), &display);
    QImage target{1920, 4 * ResultDisplay::DesignHeight, QImage::Format_ARGB32_Premultiplied};

    Display()
    {
        DisplayFont font;
        font.size = 115;
        label->setFont(font.toQFont());
        label->setAlignment(Qt::AlignCenter);
        display.setTextWidgets({label});
        display.resize(1900, display.height());
        display.setDisplayHeight(display.heightForMultiple(3));
        display.show();
        QCoreApplication::processEvents();
    }
};

// The rolling label changes its text every 40 ms; the display below repaints under it.
void BM_FlashingTickRepaint(benchmark::State& state)
{
    Display d;
    d.display.render(&d.target); // the panel is painted once
    const QRegion region(d.display.textRect());
    int n = 0;
    for (auto _ : state) {
        d.label->setText(QString::number(++n % 1000));
        d.display.render(&d.target, QPoint(), region);
    }
}
BENCHMARK(BM_FlashingTickRepaint)->Unit(benchmark::kMicrosecond);

// Every resize paints the three pieces again.
void BM_ResizeAndFullPaint(benchmark::State& state)
{
    Display d;
    int w = 1900;
    for (auto _ : state) {
        w = w == 1900 ? 1899 : 1900;
        d.display.resize(w, d.display.height());
        QCoreApplication::processEvents();
        d.display.render(&d.target);
    }
}
BENCHMARK(BM_ResizeAndFullPaint)->Unit(benchmark::kMicrosecond);

} // namespace

