// The journal of the run (nothing lost on a crash) and verifiable draws, as the main window uses them.
#include "app/ui/Form1.h"

#include "core/ui/Dialogs.h"
#include "core/ProgramFolder.h"
#include "core/ProjectStore.h"
#include "core/Rtf.h"
#include "core/RunJournal.h"
#include "core/SettingsFiles.h"
#include "core/VerifiableDraw.h"
#include "settings/VerifiableOption.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <QTimer>

void Form1::recoverRunJournals()
{
    const RunJournal::Recovery recovery = RunJournal::recoverLeftOvers();
    m_recoveredBlockedList = recovery.blockedList;
    const QString message = recovery.message();
    if (message.isEmpty())
        return;
    // After the window is up, like the other start-up questions; the files are already in place.
    QTimer::singleShot(0, this, [message, problems = !recovery.problems.isEmpty()] {
        MessageBox::show(message, problems ? MsgIcon::Warning : MsgIcon::Information);
    });
}

void Form1::startRunJournal()
{
    // A run killed before any settings file existed: the settings load skipped pingbi.dat, which now
    // holds the recovered list; without this the exit would write the empty list over it.
    if (m_recoveredBlockedList && !QFile::exists(ProjectStore::filePath())) {
        bool ok = false;
        const RtfRuns runs = Rtf::load(SettingsFiles::blockedListPath(), &ok);
        if (ok)
            m_session->setBlockedRuns(runs);
    }
    VerifiableOption::load();
    m_session->setVerifiable(VerifiableOption::enabled());
    m_session->startJournal(ProgramFolder());
    connectRunSafety();
}

void Form1::connectRunSafety()
{
    // "On request": the seed of the open round can be disclosed before the run ends.
    menu_公开可验证种子 = new QAction(QStringLiteral("公开种子并结束本轮可验证抽取"), this);
    menu_公开可验证种子->setObjectName(QStringLiteral("menu_公开可验证种子"));
    menu_公开可验证种子->setEnabled(false);
    menu_操作->insertAction(menu其他工具->menuAction(), menu_公开可验证种子);
    connect(menu_公开可验证种子, &QAction::triggered, this, &Form1::DiscloseVerifiableSeed);
    connect(m_session, &DrawSession::roundBegun, this, [this] { menu_公开可验证种子->setEnabled(true); });
    connect(m_session, &DrawSession::roundEnded, this, [this] { menu_公开可验证种子->setEnabled(false); });

    // Shown once the current step is over: a box must not open in the middle of a Confirm.
    connect(
        m_session, &DrawSession::fileProblem, this,
        [](const QString& message) { MessageBox::show(message, MsgIcon::Error); }, Qt::QueuedConnection);
    // The results log, and so the printed results, carry the seed beside the commitment shown at the start.
    // The last link of the round's chain goes with it: a record rewritten afterwards ends differently.
    connect(m_session, &DrawSession::roundEnded, this,
            [this](const QString& path, const QByteArray& seed, const QByteArray& lastLink) {
                if (path.isEmpty() || m_exiting)
                    return;
                m_shown->appendResultsLine(QStringLiteral("可验证抽取：本轮结束，种子 ") + QString::fromLatin1(seed.toHex()) +
                                              QStringLiteral("，最后的链值 ") + QString::fromLatin1(lastLink.toHex()) +
                                              QStringLiteral("，记录文件：") + QDir::toNativeSeparators(path));
            });
}

QString Form1::verifiableSettingsText() const
{
    QStringList lines{QStringLiteral("抽取方式=") + DrawSession::modeCaption(DrawMode()),
                      QStringLiteral("来源=") + m_session->sourceName()};
    if (DrawMode() == ModeNumbers) {
        lines << QStringLiteral("最小值=") + TextSet[0]->text() << QStringLiteral("最大值=") + TextSet[1]->text()
              << QStringLiteral("步长=") + TextSet[2]->text() << QStringLiteral("排除数字=") + TextSet[3]->text()
              << QStringLiteral("自动排除=") + (Check自动排除->isChecked() ? u'1' : u'0');
    } else {
        lines << QStringLiteral("自动排除历史已抽=") + (Check自动排除已抽2->isChecked() ? u'1' : u'0')
              << QStringLiteral("屏蔽条目数=") + QString::number(m_session->countBlocked());
    }
    return lines.join(u'\n');
}

void Form1::prepareVerifiableRound()
{
    m_session->setVerifiable(VerifiableOption::enabled());
    if (!m_session->verifiable() || CandidateList()->count() == 0)
        return;
    if (const VerifiableRound* open = m_session->round(); open && open->current() == CandidateList()->items())
        return;
    const VerifiableRound& round = m_session->beginRound(verifiableSettingsText());
    const QString commitment = QString::fromLatin1(round.commitment().toHex());
    const QString listHash = QString::fromLatin1(round.listHash().toHex());
    const std::optional<QString> value =
        InputBox::ask(QStringLiteral("可验证抽取：候选名单已固定，随机种子已生成。\n\n种子承诺值（SHA-256）：\n") +
                          commitment + QStringLiteral("\n\n候选名单哈希：\n") + listHash +
                          QStringLiteral("\n\n请公布或记下承诺值。可以请在场的人报一个数作为公开值（可不填）："),
                      QStringLiteral("可验证抽取"));
    if (value && !value->trimmed().isEmpty())
        m_session->setRoundPublicValue(value->trimmed());
    m_shown->appendResultsLine(QStringLiteral("可验证抽取：承诺值 ") + commitment + QStringLiteral("，名单哈希 ") + listHash +
                         QStringLiteral("，公开值“") + round.publicValue() + QStringLiteral("”，记录文件：") +
                         QDir::toNativeSeparators(m_session->roundRecordPath()));
}

void Form1::DiscloseVerifiableSeed()
{
    const VerifiableRound* round = m_session->round();
    if (!round)
        return;
    const QString seed = QString::fromLatin1(round->seed().toHex());
    const QString lastLink = QString::fromLatin1(round->chainValue().toHex());
    const QString path = m_session->endRound();
    if (!path.isEmpty())
        MessageBox::show(QStringLiteral("本轮可验证抽取已结束，种子：\n") + seed +
                             QStringLiteral("\n\n最后的链值（请与种子一起公布）：\n") + lastLink +
                             QStringLiteral("\n\n记录文件：\n") +
                             QDir::toNativeSeparators(path) +
                             QStringLiteral("\n\n任何人都可以用 sortilo-verify 检查这份记录。"),
                         MsgIcon::Information);
}
