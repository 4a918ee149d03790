// Combined-data readers: any bytes as any of the four files give rows, names, actions and a source without
// a crash; every row's field and description can be taken, and a row's action is found again by its text.
#include "FuzzFolder.h"
#include "core/Gbk.h"
#include "core/TextFiles.h"
#include "sources/CombinedData.h"
#include "sources/Conditions.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzProgramFolder(QStringLiteral("fuzz_combodata"));
    using namespace ComboDataFormat;
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    // The same bytes stand for all four files, through the reading of the program's own files.
    for (const char16_t* name : {RowsFile, ActionsFile, FieldNamesFile, SourceInfoFile}) {
        QFile f(CombinedData::filePath(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(input.data(), input.size());
    }
    const CombinedData::Snapshot s = CombinedData::load();
    const auto condition = std::get<Conditions::Condition>(
        Conditions::Condition::make(QStringLiteral("大于等于"), QStringLiteral("2020-1-1"), QStringLiteral("日期")));
    for (const QString& row : s.rows) {
        if (row.isEmpty())
            std::abort();
        (void)CombinedData::describeRow(s.fieldNames, row);
        for (qsizetype i = 0; i < 4; ++i) {
            if (const auto field = CombinedData::field(row, i))
                (void)condition.matches(*field);
        }
        (void)Conditions::parseDate(row);
    }
    // An action line written for a row is found again by the row's text.
    for (const QString& row : s.rows.mid(0, 8)) {
        if (row.contains(QString::fromUtf16(ActionSeparator)))
            continue;
        const CombinedData::ActionIndex index(actionLine(2, row, 2, QStringLiteral("a.txt")));
        if (index.find(row).type != 2)
            std::abort();
    }
    return 0;
}
