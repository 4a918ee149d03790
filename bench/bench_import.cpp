// The spreadsheet import dialogs on big.xlsx (10,000 rows x 10 columns): the dialog ready to use (the
// workbook open, the first worksheet read, its fields listed; the name dialog also builds its preview
// of the 姓名 column), the combined-data preview under 8 conditions, and the import that writes the
// four combined-data files. Targets: ready under 1 s, preview under 1 s, import under 200 ms.
#include "BenchFixtures.h"
#include "core/ui/Dialogs.h"
#include "core/ProgramFolder.h"
#include "sources/ui/CombinedImportDialog.h"
#include "sources/ui/NameImportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <memory>

namespace {

// Points the program folder at its own temporary folder for as long as it lives.
class ProgramFolderForBench
{
public:
    ProgramFolderForBench() { SetProgramFolder(m_dir.path()); }

private:
    QTemporaryDir m_dir;
};

bool ready()
{
    // A static, made on the first call and kept until exit, so every benchmark in this file shares
    // one program folder.
    static ProgramFolderForBench folder;
    // Cleared so that each benchmark's message check sees only the messages raised after this
    // call.
    MessageBox::clearHistory();
    // The first call runs the fixture script; a non-empty error means big.xlsx was not made.
    return BenchFixtures::fixtures().error().isEmpty();
}

template <typename T> T* find(QWidget* dialog, const QString& name)
{
    // Finds the child by object name; returns null when no child has that name.
    return dialog->findChild<T*>(name);
}

// Every field chosen and eight conditions that most rows pass, so that every row is compared eight times.
void setEightConditions(CombinedImportDialog* d)
{
    // Selects every field, so the preview carries all columns.
    auto* fields = find<QListWidget>(d, QStringLiteral("List选择字段"));
    for (int i = 0; i < fields->count(); ++i)
        fields->item(i)->setSelected(true);
    // Each entry sets one condition row: field is a combo index, while method and type are chosen
    // by text.
    const struct
    {
        int field;
        const char* method;
        const char* value;
        const char* type;
    } conditions[] = {
        {0, "大于", "20260000", "数值"}, {2, "不等于", "未知", "文本"},   {4, "大于等于", "150", "数值"},
        {5, "小于等于", "100", "数值"},  {7, "大于", "2018/1/1", "日期"}, {3, "大于", "高", "文本"},
        {8, "大于等于", "0", "数值"},    {6, "不等于", "x", "文本"},
    };
    // Eight table entries for the eight condition rows, named with suffixes _0 to _7.
    for (int i = 0; i < 8; ++i) {
        const QString n = QString::number(i);
        find<QCheckBox>(d, QStringLiteral("Check用筛选条件_") + n)->setChecked(true);
        find<QComboBox>(d, QStringLiteral("Combo筛选条件中的项目名称_") + n)->setCurrentIndex(conditions[i].field);
        find<QComboBox>(d, QStringLiteral("Combo比较方法_") + n)
            ->setCurrentText(QString::fromUtf8(conditions[i].method));
        find<QLineEdit>(d, QStringLiteral("Text被比较的值_") + n)->setText(QString::fromUtf8(conditions[i].value));
        find<QComboBox>(d, QStringLiteral("Combo数据类型_") + n)->setCurrentText(QString::fromUtf8(conditions[i].type));
    }
}

void BM_NameDialogReady(benchmark::State& state)
{
    // Skipped with the fixture script's error text when the files could not be made.
    if (!ready())
        return state.SkipWithError(qPrintable(BenchFixtures::fixtures().error()));
    const QString big = BenchFixtures::fixtures().file("big.xlsx");
    for (auto _ : state) {
        std::unique_ptr<NameImportDialog> d(new NameImportDialog(big, {}));
        // Delete-on-close is turned off so that only the unique_ptr deletes the dialog.
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        d->start();
        // Ready means all 10,000 rows were read and the preview holds one line per row.
        if (!d->isReady() || d->table().rows.size() != 10000 ||
            find<QPlainTextEdit>(d.get(), QStringLiteral("Text导入结果预览"))->document()->blockCount() != 10000)
            state.SkipWithError("the dialog did not read the worksheet");
    }
}
BENCHMARK(BM_NameDialogReady)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CombinedDialogReady(benchmark::State& state)
{
    if (!ready())
        return state.SkipWithError(qPrintable(BenchFixtures::fixtures().error()));
    const QString big = BenchFixtures::fixtures().file("big.xlsx");
    for (auto _ : state) {
        std::unique_ptr<CombinedImportDialog> d(new CombinedImportDialog(big, {}));
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        d->start();
        // Also requires all ten columns to be listed as fields.
        if (!d->isReady() || d->table().rows.size() != 10000 || d->table().fields.size() != 10)
            state.SkipWithError("the dialog did not read the worksheet");
    }
}
BENCHMARK(BM_CombinedDialogReady)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PreviewWithEightConditions(benchmark::State& state)
{
    if (!ready())
        return state.SkipWithError(qPrintable(BenchFixtures::fixtures().error()));
    // The dialog is built and configured once, so only Command更新结果_Click is timed.
    std::unique_ptr<CombinedImportDialog> d(new CombinedImportDialog(BenchFixtures::fixtures().file("big.xlsx"), {}));
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    d->start();
    setEightConditions(d.get());
    for (auto _ : state) {
        d->Command更新结果_Click();
        const int lines = find<QPlainTextEdit>(d.get(), QStringLiteral("Text导入结果预览"))->document()->blockCount();
        // A recorded message box, or fewer than 1,000 preview lines, means the preview was not
        // built.
        if (!MessageBox::history().isEmpty() || lines < 1000)
            state.SkipWithError("the preview was not built");
    }
}
BENCHMARK(BM_PreviewWithEightConditions)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CombinedImport(benchmark::State& state)
{
    if (!ready())
        return state.SkipWithError(qPrintable(BenchFixtures::fixtures().error()));
    const QString big = BenchFixtures::fixtures().file("big.xlsx");
    for (auto _ : state) {
        // Building the dialog, selecting the fields and the preview are untimed; only
        // Command确定导入_Click is measured.
        state.PauseTiming();
        bool imported = false;
        // Held as a raw pointer; the callback flips imported only when the import finishes.
        auto* d = new CombinedImportDialog(big, [&imported] { imported = true; });
        d->start();
        auto* fields = find<QListWidget>(d, QStringLiteral("List选择字段"));
        for (int i = 0; i < fields->count(); ++i)
            fields->item(i)->setSelected(true);
        d->Command更新结果_Click();
        state.ResumeTiming();
        d->Command确定导入_Click();
        state.PauseTiming();
        // Runs pending deferred deletes outside the timing, so a dialog that deleted itself
        // through deleteLater is freed before the next iteration.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!imported)
            state.SkipWithError("the import failed");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CombinedImport)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
