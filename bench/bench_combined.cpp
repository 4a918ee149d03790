// Combined data: a reset of the main window over 10,000 rows with their actions (target: under 300 ms),
// the action lookup of a confirmed row (under 5 ms), and 10,000 rows filtered by 4 conditions (under
// 200 ms).
#include "core/ui/Dialogs.h"
#include "core/Gbk.h"
#include "core/ProgramFolder.h"
#include "core/TextFiles.h"
#include "app/ui/Form1.h"
#include "sources/CombinedData.h"
#include "sources/ComboDataFormat.h"
#include "sources/Conditions.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Builds one pipe-separated row whose six fields follow the field-names file: for i = 7 it gives
// "00007|学生7|男|157cm|2010-8-8|8班", the first field padded to five digits. Days stay within 1 to
// 28, so every date exists in any month.
QString row(int i)
{
    return QStringLiteral("%1|学生%2|%3|%4cm|2010-%5-%6|%7班")
        .arg(i, 5, 10, QLatin1Char('0'))
        .arg(i)
        .arg(i % 2 ? QStringLiteral("男") : QStringLiteral("女"))
        .arg(150 + i % 40)
        .arg(1 + i % 12)
        .arg(1 + i % 28)
        .arg(1 + i % 9);
}

// Returns n rows in index order; reserving first keeps the 10,000 appends from growing the list
// repeatedly.
QStringList rows(int n)
{
    QStringList out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.append(row(i));
    return out;
}

// The four files of a 10,000-row import in a fresh program folder.
struct CombinedFolder
{
    // Declared before the data, so the folder exists before anything is written into it.
    QTemporaryDir dir;
    QStringList lines = rows(10000);

    // The program folder is set first, so the four files written below land in this temporary
    // folder.
    CombinedFolder()
    {
        SetProgramFolder(dir.path());
        using namespace ComboDataFormat;
        QStringList actions;
        for (int i = 0; i < lines.size(); ++i)
            actions.append(actionLine(i + 2, lines[i], i % 3, QStringLiteral("资料/%1.txt").arg(i)));
        // Rows are joined with CRLF and have no line break after the last one.
        SaveTextFile(lines.join(QStringLiteral("\r\n")), CombinedData::filePath(RowsFile));
        SaveTextFile(actions.join(QStringLiteral("\r\n")), CombinedData::filePath(ActionsFile));
        SaveTextFile(QStringLiteral("学号|姓名|性别|身高|生日|班级"), CombinedData::filePath(FieldNamesFile));
        SaveTextFile(QStringLiteral("/data/学生.xlsx\r\nSheet1"), CombinedData::filePath(SourceInfoFile));
    }
};

// All set-up happens outside the loop, so only ResetCandidateList is timed.
void BM_ResetTenThousandRows(benchmark::State& state)
{
    CombinedFolder folder;
    Form1 form;
    Form1::Startup startup;
    startup.checkScreen = false;
    startup.officeProbe = [] { return QStringLiteral("LibreOffice"); };
    form.Load(startup);
    form.SwitchDrawMode(Form1::ModeCombined);
    // Skips the benchmark unless combined mode listed all 10,000 rows.
    if (form.CandidateList()->count() != 10000)
        state.SkipWithError("the rows were not read");
    for (auto _ : state)
        form.ResetCandidateList();
}
BENCHMARK(BM_ResetTenThousandRows)->Unit(benchmark::kMillisecond);

void BM_ActionLookupAtConfirm(benchmark::State& state)
{
    CombinedFolder folder;
    // Loaded once, so each iteration times only the lookup and the row description.
    const CombinedData::Snapshot data = CombinedData::load();
    const QStringList names = data.fieldNames;
    int i = 0;
    for (auto _ : state) {
        // Stepping by 7919 scatters the lookups over the rows: 0, 7919, then 15838 % 10000 = 5838.
        const QString& item = folder.lines[(i++ * 7919) % folder.lines.size()];
        const CombinedData::Action action = data.actions.find(item);
        benchmark::DoNotOptimize(action);
        benchmark::DoNotOptimize(CombinedData::describeRow(names, item));
    }
}
BENCHMARK(BM_ActionLookupAtConfirm)->Unit(benchmark::kMicrosecond);

void BM_FourConditionsOverTenThousandRows(benchmark::State& state)
{
    const QStringList all = rows(10000);
    struct Test
    {
        // Column index into a row: 2 sex, 3 height ("157cm"), 4 date, 5 class.
        qsizetype column;
        Conditions::Condition condition;
    };
    auto make = [](const QString& method, const QString& target, const QString& type) {
        // std::get throws if make returns anything but a Condition, so a rejected condition ends
        // the benchmark with an exception.
        return std::get<Conditions::Condition>(Conditions::Condition::make(method, target, type));
    };
    const Test tests[] = {
        {2, make(QStringLiteral("等于"), QStringLiteral("男"), QStringLiteral("文本"))},
        {3, make(QStringLiteral("大于等于"), QStringLiteral("160"), QStringLiteral("数值"))},
        {4, make(QStringLiteral("小于"), QStringLiteral("2010年10月1日"), QStringLiteral("日期"))},
        {5, make(QStringLiteral("不等于"), QStringLiteral("3班"), QStringLiteral("文本"))},
    };
    // Each condition filters the full list, as each group starts from the whole table.
    for (auto _ : state) {
        // The conditions are not chained; each one scans all 10,000 rows.
        for (const Test& t : tests)
            benchmark::DoNotOptimize(Conditions::filterRows(all, t.column, t.condition));
    }
}
BENCHMARK(BM_FourConditionsOverTenThousandRows)->Unit(benchmark::kMillisecond);

} // namespace
