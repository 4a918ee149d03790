// Question banks: the 1,000-question .docx of make_fixtures.py (100 pictures) read by the bank reader, the
// choice of the bank in the main window up to the shown candidate list (status window included), and a
// Confirm up to the shown question. Peak memory of the process is reported with each.
#include "BenchFixtures.h"
#include "core/ui/Dialogs.h"
#include "core/ProgramFolder.h"
#include "app/ui/Form1.h"
#include "sources/QuestionBank.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

namespace {

using BenchFixtures::fixtures;

template <typename T> T* child(QObject* form, const char* name)
{
    return form->findChild<T*>(QString::fromUtf8(name));
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// A program folder holding the fixture bank as 题目文件/bank.docx.
struct BankFolder
{
    QTemporaryDir dir;
    bool ok = false;
    BankFolder()
    {
        SetProgramFolder(dir.path());
        QDir().mkpath(dir.filePath(QStringLiteral("题目文件")));
        ok = fixtures().error().isEmpty() &&
             QFile::copy(fixtures().file("bank.docx"), dir.filePath(QStringLiteral("题目文件/bank.docx")));
    }
    QString bank() const { return dir.filePath(QStringLiteral("题目文件/bank.docx")); }
};

Form1::Startup quietStartup()
{
    Form1::Startup startup;
    startup.checkScreen = false;
    startup.officeProbe = [] { return QStringLiteral("LibreOffice 7.4"); };
    return startup;
}

// The reader alone: every row, with the pictures kept once.
void BM_ReadQuestionBank(benchmark::State& state)
{
    BankFolder folder;
    if (!folder.ok) {
        state.SkipWithError("bank.docx fixture missing (make_fixtures.py)");
        return;
    }
    qint64 questions = 0;
    qint64 pictures = 0;
    for (auto _ : state) {
        const QuestionBank::ReadResult r = QuestionBank::ReadQuestionBank(folder.bank(), folder.bank());
        if (!r.table) {
            state.SkipWithError("bank.docx did not read");
            return;
        }
        questions = r.table->keys().size();
        pictures = r.table->pictures.size();
    }
    state.counters["questions"] = double(questions);
    state.counters["pictures"] = double(pictures);
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_ReadQuestionBank)->Unit(benchmark::kMillisecond)->UseRealTime();

// The teacher chooses the bank in the shown main window: from the choice to the counted candidate list,
// with the status window shown and gone.
void BM_ChooseBankToCandidates(benchmark::State& state)
{
    BankFolder folder;
    if (!folder.ok) {
        state.SkipWithError("bank.docx fixture missing (make_fixtures.py)");
        return;
    }
    Form1 form;
    form.Load(quietStartup());
    form.SelectDrawModeFromMenu(Form1::ModeQuestions);
    form.show();
    QCoreApplication::processEvents();
    auto* files = child<QComboBox>(&form, "Combo选择姓名文件");
    for (auto _ : state) {
        files->setCurrentIndex(files->findText(QStringLiteral("bank.docx")));
        emit files->activated(files->currentIndex());
        QCoreApplication::processEvents();
    }
    state.counters["candidates"] = form.CandidateList()->count();
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_ChooseBankToCandidates)->Unit(benchmark::kMillisecond)->UseRealTime();

// Confirm up to the question, its answer and analysis in the panes (pictures included).
void BM_ConfirmToShownQuestion(benchmark::State& state)
{
    BankFolder folder;
    if (!folder.ok) {
        state.SkipWithError("bank.docx fixture missing (make_fixtures.py)");
        return;
    }
    Form1 form;
    form.Load(quietStartup());
    form.SelectDrawModeFromMenu(Form1::ModeQuestions);
    form.show();
    auto* files = child<QComboBox>(&form, "Combo选择姓名文件");
    files->setCurrentIndex(files->findText(QStringLiteral("bank.docx")));
    form.ResetCandidateList();
    QCoreApplication::processEvents();
    const QStringList keys = form.CandidateList()->items();
    if (keys.isEmpty()) {
        state.SkipWithError("no candidates");
        return;
    }
    qsizetype next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        form.Command开始_Click();
        // Every tenth question holds a picture: they come in turn.
        form.Session()->setFlashingPick(keys.at(next));
        next = (next + 9) % keys.size();
        state.ResumeTiming();
        form.Command确定_Click();
        QCoreApplication::processEvents();
    }
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_ConfirmToShownQuestion)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
