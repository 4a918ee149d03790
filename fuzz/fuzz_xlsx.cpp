// The .xlsx reader on any bytes: open, then every sheet's shown texts, values and rich text.
#include "XlsxWorkbook.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("input.xlsx"));

    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();

    QString error;
    auto wb = XlsxWorkbook::open(path, &error);
    if (!wb)
        return 0;
    for (int i = 0; i < wb->sheetCount(); ++i) {
        XlsxSheet* sheet = wb->sheet(i, &error);
        if (!sheet)
            continue;
        const int rows = std::min(sheet->lastRow(), 200);
        const int columns = std::min(sheet->lastColumn(), 30);
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= columns; ++c) {
                (void)sheet->text(r, c);
                (void)sheet->value(r, c);
                (void)sheet->html(r, c);
            }
        }
        sheet->setText(rows + 1, 1, QStringLiteral("x"));
        (void)sheet->xml();
    }
    return 0;
}
