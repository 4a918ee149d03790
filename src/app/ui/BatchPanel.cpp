// The batch draws of the advanced panel. The runner does the timing; the panel reads its settings, shows
// the progress and the results, and hands the draw of each item to the window.
#include "app/ui/BatchPanel.h"

#include "core/ControlNames.h"
#include "core/ui/Dialogs.h"
#include "core/DrawSession.h"
#include "core/WindowSettings.h"
#include "core/ui/TextBoxWidth.h"
#include "core/ui/WindowHelpers.h"
#include "display/DisplayModel.h"
#include "sources/BatchPlan.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Caption of the tick of a row: rows 0-9 are 1-10; on the second screen row 10 is 20 and row 19 is 11.
int rowCaption(int row)
{
    // For example, row 0 gives 1, row 12 gives 18 and row 19 gives 11.
    return row < 10 ? row + 1 : 30 - row;
}

// The place of a row on its screen, 0 at the top left.
int rowPlace(int row)
{
    // Second-screen rows are placed in reverse: row 19 at place 0 and row 10 at place 9. Together
    // with rowCaption, the captions read 11 to 20 from top to bottom on both screens.
    return row < 10 ? row : 19 - row;
}

QString plainText(const QString& text)
{
    // Only CRLF pairs become LF; a lone CR stays as it is.
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t;
}

template <typename W>
W* named(W* w, const QString& name)
{
    // Returning the widget lets it be created, named and stored in one expression.
    w->setObjectName(name);
    return w;
}

// A number box as wide as its longest valid value and a little more, never wider than it needs.
void fitNumberBox(QLineEdit* box, const QString& longest)
{
    const int width = LineEditWidthFor(box, longest);
    box->setMinimumWidth(width);
    // The maximum is one and a half times the minimum; for example, a 40-pixel minimum allows up
    // to 60.
    box->setMaximumWidth(width + width / 2);
}

// The longest count a box takes: a batch draws at most 32767 items.
constexpr char16_t LongestCount[] = u"32767";

} // namespace

BatchPanel::BatchPanel(Host* host, DrawSession* session, DisplayModel* shown, QObject* parent)
    : QObject(parent), m_host(host), m_session(session), m_shown(shown)
{
    setObjectName(QStringLiteral("BatchPanel"));
}

// The settings and the empty rows part come first. The twenty rows are built now, or on the first
// Show of the rows part when deferRows is set. Until then m_pendingRows stands in for them.
void BatchPanel::build(QWidget* parent, bool deferRows)
{
    buildSettings(parent);
    buildRowsPart(parent);
    // Until the rows exist, batchRows returns these defaults and showBatchRows replaces them.
    m_pendingRows = MultiBatchSettings::defaults();
    if (deferRows)
        m_rowsPart->installEventFilter(this);
    else
        ensureRowsBuilt();

    // Progress of the running batch.
    m_progressPart = new QWidget(parent);
    m_progressPart->setObjectName(QStringLiteral("Frame批量进度"));
    auto* progressRow = new QHBoxLayout(m_progressPart);
    progressRow->setContentsMargins(0, 0, 0, 0);
    ProgressBar批量抽取进度 = named(new QProgressBar(m_progressPart), QStringLiteral("ProgressBar批量抽取进度"));
    ProgressBar批量抽取进度->setRange(0, 100);
    ProgressBar批量抽取进度->setValue(0);
    Label批量进度提示 = named(new QLabel(m_progressPart), QStringLiteral("Label批量进度提示"));
    Label批量抽取提示 =
        named(new QLabel(QStringLiteral("正在自动批量抽取，请稍候..."), m_progressPart), QStringLiteral("Label批量抽取提示"));
    Label批量抽取提示->hide();
    progressRow->addWidget(ProgressBar批量抽取进度, 1);
    progressRow->addWidget(Label批量进度提示);
    progressRow->addWidget(Label批量抽取提示);

    // The panel is both the runner's host and its parent, so the runner asks the panel for
    // settings and for the draw of each item.
    m_runner = new BatchRunner(this, this);
    m_runner->setObjectName(QStringLiteral("BatchRunner"));
    connect(m_runner, &BatchRunner::finished, this, &BatchPanel::finished);
    // These connections need buttons from buildSettings and buildRowsPart, so they come after
    // both.
    connect(Command开始批量抽取, &QPushButton::clicked, this, &BatchPanel::Command开始批量抽取_Click);
    connect(Command开始多次批量抽取, &QPushButton::clicked, this, &BatchPanel::Command开始多次批量抽取_Click);
    for (int i = 0; i < int(Option批量抽取的方式.size()); ++i)
        connect(Option批量抽取的方式[i], &QRadioButton::clicked, this, [this, i] { Option批量抽取的方式_Click(i); });
}

void BatchPanel::buildSettings(QWidget* parent)
{
    // One setting a line, so that the column stays narrow beside the rows.
    m_settingsPart = new QWidget(parent);
    m_settingsPart->setObjectName(QStringLiteral("Frame批量设置"));
    QWidget* p = m_settingsPart;
    auto* lines = new QVBoxLayout(p);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);

    auto* counts = new QHBoxLayout;
    Text要出多少个号码 = named(new QLineEdit(QStringLiteral("3"), p), QStringLiteral("Text要出多少个号码"));
    Text每行放多少个号码 = named(new QLineEdit(QStringLiteral("3"), p), QStringLiteral("Text每行放多少个号码"));
    counts->addWidget(named(new QLabel(QStringLiteral("抽取个数"), p), QStringLiteral("Label抽取个数")));
    counts->addWidget(Text要出多少个号码);
    counts->addWidget(named(new QLabel(QStringLiteral("每行个数"), p), QStringLiteral("Label每行个数")));
    counts->addWidget(Text每行放多少个号码);
    counts->addStretch(1);
    lines->addLayout(counts);

    // The waits: the three fixed ones on one line, the random one and the instant one on the next.
    auto* waits = new QGridLayout;
    waits->setHorizontalSpacing(6);
    waits->setVerticalSpacing(2);
    for (int i = 0; i < int(Option时间间隔.size()); ++i) {
        Option时间间隔[i] =
            named(new QRadioButton(BatchRules::waitCaption(i), p), IndexedName(QStringLiteral("Option时间间隔"), i));
        // Indexes 0 to 2 fill the first line. Index 3 spans columns 0 and 1 of the second line,
        // and any later index sits in column 2 of that line.
        if (i < 3)
            waits->addWidget(Option时间间隔[i], 0, i);
        else
            waits->addWidget(Option时间间隔[i], 1, i == 3 ? 0 : 2, 1, i == 3 ? 2 : 1);
    }
    // The stretching empty column keeps the buttons packed to the left.
    waits->setColumnStretch(3, 1);
    lines->addLayout(waits);

    auto* kinds = new QHBoxLayout;
    Option批量抽取的方式[0] =
        named(new QRadioButton(QStringLiteral("单组多批次"), p), IndexedName(QStringLiteral("Option批量抽取的方式"), 0));
    Option批量抽取的方式[1] =
        named(new QRadioButton(QStringLiteral("多组复合"), p), IndexedName(QStringLiteral("Option批量抽取的方式"), 1));
    kinds->addWidget(Option批量抽取的方式[0]);
    kinds->addWidget(Option批量抽取的方式[1]);
    kinds->addStretch(1);
    lines->addLayout(kinds);

    auto* single = new QHBoxLayout;
    Check抽取结果添加序号 = named(new QCheckBox(QStringLiteral("添加序号"), p), QStringLiteral("Check抽取结果添加序号"));
    Command开始批量抽取 = named(new QPushButton(QStringLiteral("单批次抽取"), p), QStringLiteral("Command开始批量抽取"));
    single->addWidget(Check抽取结果添加序号);
    single->addStretch(1);
    single->addWidget(Command开始批量抽取);
    lines->addLayout(single);

    auto* pause = new QHBoxLayout;
    Check批量抽取每抽完一个暂停 = named(new QCheckBox(QStringLiteral("每抽完一个暂停    秒"), p),
                                        QStringLiteral("Check批量抽取每抽完一个暂停"));
    Check批量抽取每抽完一个暂停->setChecked(true);
    Text每抽完一个暂停多少秒 = named(new QLineEdit(QStringLiteral("3"), p), QStringLiteral("Text每抽完一个暂停多少秒"));
    pause->addWidget(Check批量抽取每抽完一个暂停);
    pause->addWidget(Text每抽完一个暂停多少秒);
    pause->addStretch(1);
    lines->addLayout(pause);

    for (QLineEdit* e : {Text要出多少个号码, Text每行放多少个号码, Text每抽完一个暂停多少秒})
        fitNumberBox(e, QString::fromUtf16(LongestCount));

    // Each array of option buttons is one group of its own.
    auto* waitGroup = new QButtonGroup(this);
    for (int i = 0; i < int(Option时间间隔.size()); ++i)
        waitGroup->addButton(Option时间间隔[i], i);
    auto* kindGroup = new QButtonGroup(this);
    for (int i = 0; i < int(Option批量抽取的方式.size()); ++i)
        kindGroup->addButton(Option批量抽取的方式[i], i);
    // The first kind is checked at start; applySettings does not change the kind.
    Option批量抽取的方式[0]->setChecked(true);
}

void BatchPanel::buildRowsPart(QWidget* parent)
{
    // The multi-batch rows, ten on each of two screens; the settings of the other kind go below them.
    m_rowsPart = new QWidget(parent);
    m_rowsPart->setObjectName(QStringLiteral("Frame单组多批次"));
    // The column starts as the run button plus a stretch. buildRows inserts the two frames above
    // the button, and addKindSettings inserts above the stretch.
    m_rowsColumn = new QVBoxLayout(m_rowsPart);
    m_rowsColumn->setContentsMargins(0, 0, 0, 0);
    Command开始多次批量抽取 =
        named(new QPushButton(QStringLiteral("○单组多批次抽取 GO!"), m_rowsPart), QStringLiteral("Command开始多次批量抽取"));
    m_rowsColumn->addWidget(Command开始多次批量抽取);
    m_rowsColumn->addStretch(1);
}

void BatchPanel::ensureRowsBuilt()
{
    if (m_rowsBuilt)
        return;
    // The flag must be set before showBatchRows, which would otherwise only store the rows into
    // m_pendingRows again.
    m_rowsBuilt = true;
    // The rows are built once, so later Show events need no filtering.
    m_rowsPart->removeEventFilter(this);
    buildRows();
    showBatchRows(m_pendingRows);
    // As the kind and a running batch left the rest of the panel.
    const bool multi = !Option批量抽取的方式[1]->isChecked();
    Frame多次批量抽取的设置->setVisible(multi);
    Frame多次批量抽取的设置2->hide();
    // A batch started before the rows existed could lock only the count boxes. The row boxes and
    // ticks are locked here to match.
    if (m_heldForBatch) {
        for (QLineEdit* e : Text各批次数量)
            e->setReadOnly(true);
        for (QCheckBox* c : Check选取抽取批次)
            c->setEnabled(false);
    }
    emit rowsWereBuilt();
}

void BatchPanel::buildRows()
{
    // Above the run command, in the order they always had.
    for (int screen = 0; screen < 2; ++screen) {
        auto* frame = new QFrame(m_rowsPart);
        frame->setObjectName(screen == 0 ? QStringLiteral("Frame多次批量抽取的设置")
                                         : QStringLiteral("Frame多次批量抽取的设置2"));
        frame->setFrameShape(QFrame::StyledPanel);
        (screen == 0 ? Frame多次批量抽取的设置 : Frame多次批量抽取的设置2) = frame;
        auto* rows = new QGridLayout(frame);
        rows->setContentsMargins(4, 4, 4, 4);
        rows->setHorizontalSpacing(4);
        rows->setVerticalSpacing(2);
        // Screen 0 holds rows 0 to 9 and screen 1 holds rows 10 to 19.
        for (int row = screen * 10; row < screen * 10 + 10; ++row) {
            Check选取抽取批次[row] = new QCheckBox(QString::number(rowCaption(row)), frame);
            Check选取抽取批次[row]->setObjectName(IndexedName(u"Check选取抽取批次", row));
            Text各批次名称[row] = new QLineEdit(frame);
            Text各批次名称[row]->setObjectName(IndexedName(u"Text各批次名称", row));
            Text各批次名称[row]->setToolTip(QStringLiteral("输入本批次名称"));
            Text各批次名称[row]->setMinimumWidth(LineEditWidthFor(Text各批次名称[row], QStringLiteral("第二十批")));
            Text各批次数量[row] = new QLineEdit(frame);
            Text各批次数量[row]->setObjectName(IndexedName(u"Text各批次数量", row));
            Text各批次数量[row]->setToolTip(QStringLiteral("输入本批次抽取的数量"));
            fitNumberBox(Text各批次数量[row], QStringLiteral("9999"));
            const int place = rowPlace(row);
            rows->addWidget(Check选取抽取批次[row], place, 0);
            rows->addWidget(Text各批次名称[row], place, 1);
            rows->addWidget(Text各批次数量[row], place, 2);
        }
        rows->setColumnStretch(1, 1);
        Command单组多批次设置切屏[screen] = new QPushButton(
            screen == 0 ? QStringLiteral("切换至下一屏(11-20)") : QStringLiteral("切换至上一屏(1-10)"), frame);
        Command单组多批次设置切屏[screen]->setObjectName(IndexedName(u"Command单组多批次设置切屏", screen));
        // The switch button takes grid row 10, below the ten rows, and spans all three columns.
        rows->addWidget(Command单组多批次设置切屏[screen], 10, 0, 1, 3);
        connect(Command单组多批次设置切屏[screen], &QPushButton::clicked, this,
                [this, screen] { Command单组多批次设置切屏_Click(screen); });
        // Inserting at index 0 and then 1 puts both frames above the run button, in screen order.
        m_rowsColumn->insertWidget(screen, frame);
    }
}

bool BatchPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The event is still passed on, so the first Show that builds the rows is handled as usual.
    if (watched == m_rowsPart && event->type() == QEvent::Show)
        ensureRowsBuilt();
    return QObject::eventFilter(watched, event);
}

void BatchPanel::addKindSettings(QWidget* settings)
{
    // Before the closing stretch.
    settings->setParent(m_rowsPart);
    // count() - 1 is the index of the closing stretch, so each added settings widget lands just
    // above it.
    m_rowsColumn->insertWidget(m_rowsColumn->count() - 1, settings);
}

bool BatchPanel::batchRunning() const
{
    // m_runner is null until build() runs.
    return m_runner && m_runner->isRunning();
}

// ---------------------------------------------------------------------------------------------
// Commands

void BatchPanel::Command开始批量抽取_Click()
{
    if (batchRunning())
        return;
    // The result holds either an error message or a plan checked against the current number of
    // candidates.
    const BatchPlan::Result result = BatchPlan::single(Text要出多少个号码->text(), Text每行放多少个号码->text(),
                                                       m_session->candidates()->count());
    if (const QString* message = std::get_if<QString>(&result)) {
        MessageBox::show(*message, MsgIcon::Error);
        return;
    }
    // The run's records hold only this batch: the earlier ones go to a history file first. Records that
    // could not be written stay in the run and are written at the next flush.
    m_host->writeHistory();
    startBatch(std::get<BatchPlan>(result), QString());
}

void BatchPanel::Command开始多次批量抽取_Click()
{
    if (batchRunning())
        return;
    // Each ticked row becomes a part of the plan. Unlike the single batch, the earlier records are
    // not written to history first.
    const BatchPlan::Result result =
        BatchPlan::multi(batchRows(), Text每行放多少个号码->text(), m_session->candidates()->count());
    if (const QString* message = std::get_if<QString>(&result)) {
        MessageBox::show(*message, MsgIcon::Error);
        return;
    }
    // A multi-batch carries the source name, while a single batch passes an empty one.
    startBatch(std::get<BatchPlan>(result), m_host->sourceName());
}

void BatchPanel::menu_批量抽取_Click()
{
    if (batchRunning())
        return;
    // The panel opens first, so that the rows and the results are in sight. Opening it selects the
    // multi-batch, so the kind is read before.
    const bool groups = Option批量抽取的方式[1]->isChecked();
    m_host->openAdvancedPanel();
    if (groups) {
        // The kind read before opening the panel is put back, and its settings are shown, before
        // the groups run.
        Option批量抽取的方式[1]->setChecked(true);
        Option批量抽取的方式_Click(1);
        m_host->runGroups();
    } else {
        Command开始多次批量抽取_Click();
    }
}

void BatchPanel::Option批量抽取的方式_Click(int index)
{
    // Rows not built yet take the kind when they are.
    if (m_rowsBuilt) {
        // Only the multi-batch kind (index 0) shows its first screen of rows; the groups kind
        // hides both screens.
        Frame多次批量抽取的设置->setVisible(index == 0);
        Frame多次批量抽取的设置2->hide();
    }
    Command开始多次批量抽取->setVisible(index == 0);
    m_host->showGroupSettings(index);
}

void BatchPanel::Command单组多批次设置切屏_Click(int index)
{
    // A screen switch can come before the first Show, so the rows are built first. The button on
    // screen 0 shows screen 1, and the reverse.
    ensureRowsBuilt();
    Frame多次批量抽取的设置->setVisible(index != 0);
    Frame多次批量抽取的设置2->setVisible(index == 0);
}

bool BatchPanel::groupsChosen() const
{
    return Option批量抽取的方式[1]->isChecked();
}

void BatchPanel::pressChosenBatch()
{
    const BatchRows rows = batchRows();
    // If any row is ticked, the multi-batch button is pressed; otherwise the single-batch button
    // is pressed.
    QPushButton* command = std::ranges::any_of(rows, [](const BatchRow& row) { return row.ticked; })
                               ? Command开始多次批量抽取
                               : Command开始批量抽取;
    // The batch buttons are disabled while the program is locked.
    if (command->isEnabled())
        command->click();
}

void BatchPanel::drawModeChanged(int mode)
{
    // A change of draw mode goes back to the multi-batch kind. In combined mode the second option
    // is relabelled for draws by category.
    Option批量抽取的方式[0]->setChecked(true);
    Option批量抽取的方式_Click(0);
    Option批量抽取的方式[1]->setText(mode == DrawSession::Combined ? QStringLiteral("按条件分类抽取")
                                                                   : QStringLiteral("多组复合"));
}

void BatchPanel::checkKind(int index)
{
    Option批量抽取的方式[index]->setChecked(true);
}

QString BatchPanel::perLineText() const
{
    return Text每行放多少个号码->text();
}

void BatchPanel::startBatch(const BatchPlan& plan, const QString& source)
{
    // batchBegins reads this flag to decide whether the count box should show each part's count.
    m_isMulti = plan.kind != BatchPlan::Kind::Single;
    ProgressBar批量抽取进度->setValue(0);
    Label批量抽取提示->show();
    m_host->batchStarting();
    holdForBatch(true);
    // If the runner refuses to start, the hold is undone at once.
    if (!m_runner->start(plan, source))
        holdForBatch(false);
}

void BatchPanel::stopBatch()
{
    if (m_runner)
        m_runner->stop();
}

void BatchPanel::holdForBatch(bool held)
{
    if (!held) {
        // Each held widget gets back the state it had before the batch, so a button that was
        // already disabled stays disabled. Null entries are skipped.
        for (const auto& [w, enabled] : m_held) {
            if (w)
                w->setEnabled(enabled);
        }
        m_held.clear();
    } else {
        // Clearing first means the list holds only the state recorded for this batch.
        m_held.clear();
        QList<QWidget*> commands{Command开始批量抽取, Command开始多次批量抽取};
        for (QRadioButton* b : Option批量抽取的方式)
            commands.append(b);
        for (QWidget* w : commands) {
            m_held.append({w, w->isEnabled()});
            w->setEnabled(false);
        }
    }
    // The counts were read at the start; their boxes stay as they were read until the end.
    Text要出多少个号码->setReadOnly(held);
    Text每行放多少个号码->setReadOnly(held);
    // ensureRowsBuilt reads this flag when the rows are built during a batch.
    m_heldForBatch = held;
    // Before the rows are built there are no row widgets to lock.
    if (!m_rowsBuilt)
        return;
    for (QLineEdit* e : Text各批次数量)
        e->setReadOnly(held);
    for (QCheckBox* c : Check选取抽取批次)
        c->setEnabled(!held);
}

// ---------------------------------------------------------------------------------------------
// What the runner asks of the panel

BatchHost::ItemSettings BatchPanel::itemSettings()
{
    ItemSettings s;
    // The first checked wait wins; with none checked, wait keeps its default.
    for (int i = 0; i < int(Option时间间隔.size()); ++i) {
        if (Option时间间隔[i]->isChecked()) {
            s.wait = i;
            break;
        }
    }
    s.numbered = Check抽取结果添加序号->isChecked();
    if (Check批量抽取每抽完一个暂停->isChecked())
        s.pauseSeconds = std::max<int>(0, BatchRules::toInt16(Text每抽完一个暂停多少秒->text()));
    return s;
}

std::optional<QString> BatchPanel::drawAtOnce() { return m_host->drawAtOnce(); }

bool BatchPanel::startFlashing() { return m_host->startFlashing(); }

std::optional<QString> BatchPanel::confirmFlashing() { return m_host->confirmFlashing(); }

void BatchPanel::replaceText(const QString& text)
{
    // Both replaceText and appendText turn CRLF into LF before the text reaches the display model.
    m_shown->setResultsLog(plainText(text));
}

void BatchPanel::appendText(const QString& text)
{
    m_shown->appendResultsText(plainText(text));
}

void BatchPanel::showCountdown(int secondsLeft) { m_host->showCountdown(secondsLeft); }

void BatchPanel::showProgress(int percent, qint64 k, qint64 n)
{
    ProgressBar批量抽取进度->setValue(percent);
    // For example, the third of ten items shows "3/10".
    Label批量进度提示->setText(QString::number(k) + u'/' + QString::number(n));
}

void BatchPanel::showRandomWait(const QString& caption)
{
    const int random = int(BatchRules::Wait::Random);
    // An empty caption brings back the random wait's default caption.
    Option时间间隔[random]->setText(caption.isEmpty() ? BatchRules::waitCaption(random) : caption);
}

bool BatchPanel::prepareGroup(const BatchPart& part) { return m_host->prepareGroup(part); }

void BatchPanel::batchBegins(const BatchPart& part)
{
    // The part name is wrapped in parentheses; the label stays until batchRunEnded clears it.
    m_session->setBatchLabel(u'(' + part.name + u')');
    // Only a multi-batch shows each part's count in the count box. A single batch leaves the count
    // the user typed.
    if (m_isMulti)
        Text要出多少个号码->setText(QString::number(part.count));
}

void BatchPanel::playSound(const QString& fileName) { m_host->playSound(fileName); }

void BatchPanel::batchRunEnded(const BatchPlan& plan, bool /*completed*/)
{
    // The batch label is cleared and the widgets are released before the host handles the end, so
    // the host finds the panel unlocked.
    m_session->setBatchLabel(std::nullopt);
    holdForBatch(false);
    Label批量抽取提示->hide();
    m_host->batchEnded(plan);
}

// ---------------------------------------------------------------------------------------------
// Settings: SettingA.lu and DuoPiChiSet.dat

void BatchPanel::storeSettings(WindowSettings& s) const
{
    s.batchCount = Text要出多少个号码->text();
    s.resultsPerLine = Text每行放多少个号码->text();
    // The value is -1 when no wait is checked, and applySettings ignores any index out of range.
    // In both cases the current choice stays.
    s.batchInterval = -1;
    for (int i = 0; i < int(Option时间间隔.size()); ++i) {
        if (Option时间间隔[i]->isChecked())
            s.batchInterval = i;
    }
    s.numberResults = Check抽取结果添加序号->isChecked();
    s.pauseAfterEach = Check批量抽取每抽完一个暂停->isChecked();
    s.pauseSeconds = Text每抽完一个暂停多少秒->text();
}

void BatchPanel::applySettings(const WindowSettings& s)
{
    Text要出多少个号码->setText(s.batchCount);
    Text每行放多少个号码->setText(s.resultsPerLine);
    if (s.batchInterval >= 0 && s.batchInterval < int(Option时间间隔.size()))
        Option时间间隔[s.batchInterval]->setChecked(true);
    Check抽取结果添加序号->setChecked(s.numberResults);
    Check批量抽取每抽完一个暂停->setChecked(s.pauseAfterEach);
    Text每抽完一个暂停多少秒->setText(s.pauseSeconds);
}

BatchRows BatchPanel::batchRows() const
{
    // Before the rows are built, the stored rows are returned, so loading, saving and planning
    // work without the widgets.
    if (!m_rowsBuilt)
        return m_pendingRows;
    BatchRows rows;
    for (int i = 0; i < BatchRowCount; ++i)
        rows[i] = {Check选取抽取批次[i]->isChecked(), Text各批次名称[i]->text(), Text各批次数量[i]->text()};
    return rows;
}

void BatchPanel::showBatchRows(const BatchRows& rows)
{
    if (!m_rowsBuilt) {
        m_pendingRows = rows;
        return;
    }
    for (int i = 0; i < BatchRowCount; ++i) {
        Check选取抽取批次[i]->setChecked(rows[i].ticked);
        Text各批次名称[i]->setText(rows[i].name);
        Text各批次数量[i]->setText(rows[i].count);
    }
}

void BatchPanel::LoadMultiBatchSettings()
{
    BatchRows rows;
    QStringList problems;
    const MultiBatchSettings::LoadResult result =
        MultiBatchSettings::load(rows, MultiBatchSettings::defaultPath(), &problems);
    // The rows are shown even after damage. The message tells the user that rows which could not
    // be read use the initial settings.
    showBatchRows(rows);
    if (result == MultiBatchSettings::LoadResult::Damaged || result == MultiBatchSettings::LoadResult::Unreadable)
        MessageBox::show(QStringLiteral("在读取多批次的设置时遇到错误！\r\nDuoPiChiSet.dat：") +
                             problems.join(QStringLiteral("；")) + QStringLiteral("。其余的批次使用初始设置。"),
                         MsgIcon::Error);
}

void BatchPanel::SaveMultiBatchSettings()
{
    QString error;
    // The rows are saved from the widgets, or from the stored rows if the widgets were never
    // built. The error text from the save is added under the file name.
    if (!MultiBatchSettings::save(batchRows(), MultiBatchSettings::defaultPath(), &error))
        MessageBox::show(QStringLiteral("无法保存多批次的设置：DuoPiChiSet.dat\r\n") + error, MsgIcon::Error);
}
