/*
 * Runs a BatchPlan item by item through a BatchHost, driven by one single-shot timer and the step
 * in m_step. A run goes start, then an optional intro wait, then beginPart for each part, then
 * nextItem for each item. Each item is either flashed through a countdown or drawn at once, then
 * passes through takeItem and itemDone, then a pause or a zero-length timer tick, and ends in
 * finish. The counter m_run rises at every start and finish; a method captures it before calling
 * into the host and checks stillRunning afterwards, because a host call or signal slot may stop
 * the run or start another.
 */
#include "sources/BatchRunner.h"

#include "core/Clock.h"
#include "core/RandomSource.h"
#include "sources/BatchText.h"

#include <QTimer>

namespace {
// Shared by every runner; wait multiplies it by the seconds asked for, so shortening it speeds up
// every intro, countdown and pause.
std::chrono::milliseconds g_second{1000};
}

void BatchRunner::setSecondLength(std::chrono::milliseconds length)
{
    g_second = length;
}

std::chrono::milliseconds BatchRunner::secondLength()
{
    return g_second;
}

BatchRunner::BatchRunner(BatchHost* host, QObject* parent) : QObject(parent), m_host(host), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &BatchRunner::onTimer);
}

bool BatchRunner::start(const BatchPlan& plan, const QString& source)
{
    // An empty plan is refused like a second run, leaving the state untouched.
    if (isRunning() || plan.parts.isEmpty())
        return false;
    m_plan = plan;
    m_part = 0;
    // Any run value captured before this point is now stale, so the checks after replaceText and
    // playSound see whether the host ended the run.
    ++m_run;
    const quint64 run = m_run;
    // A single batch has no intro wait and no sound. m_step is made non-Idle before the host is
    // called, because stillRunning also requires a non-Idle step.
    if (plan.kind == BatchPlan::Kind::Single) {
        m_step = Step::Next;
        m_host->replaceText(BatchText::singleStart(Clock::now()));
        if (stillRunning(run))
            beginPart();
        return true;
    }
    m_step = Step::Intro;
    m_host->replaceText(plan.kind == BatchPlan::Kind::Groups ? BatchText::singleStart(Clock::now())
                                                             : BatchText::multiStart(Clock::now(), source));
    m_host->playSound(QString::fromUtf16(StartSound));
    if (stillRunning(run))
        wait(Step::Intro, IntroSeconds);
    return true;
}

void BatchRunner::stop()
{
    if (isRunning())
        finish(false);
}

void BatchRunner::wait(Step step, int seconds)
{
    m_step = step;
    // For example, 3 seconds at the default length starts a 3000 ms single shot.
    m_timer->start(g_second * seconds);
}

void BatchRunner::beginPart()
{
    // Running past the last part is the only way a run finishes as completed.
    if (m_part >= m_plan.parts.size()) {
        finish(true);
        return;
    }
    const quint64 run = m_run;
    const BatchPart& part = m_plan.parts[m_part];
    if (m_plan.kind == BatchPlan::Kind::Groups) {
        if (!m_host->prepareGroup(part)) {
            if (stillRunning(run))
                finish(false);
            return;
        }
        if (!stillRunning(run))
            return;
    }
    if (!part.heading.isEmpty())
        m_host->appendText(QStringLiteral("\r\n") + part.heading + QStringLiteral("\r\n"));
    else if (m_plan.kind == BatchPlan::Kind::Multi)
        m_host->appendText(BatchText::batchHeading(part.name));
    // m_k counts the items drawn in this part; m_j is the item's place on the current log line.
    m_k = 0;
    m_j = 0;
    m_host->batchBegins(part);
    if (!stillRunning(run))
        return;
    m_host->showProgress(0, 0, part.count);
    nextItem();
}

void BatchRunner::nextItem()
{
    const quint64 run = m_run;
    // A part with count 0 moves straight on to the next part.
    if (m_k >= m_plan.parts[m_part].count) {
        ++m_part;
        beginPart();
        return;
    }
    // The settings are read again for every item, so changes made on the panel apply from the next
    // item on.
    m_settings = m_host->itemSettings();
    if (!stillRunning(run))
        return;
    const bool random = m_settings.wait == int(BatchRules::Wait::Random);
    const int seconds = BatchRules::waitSeconds(m_settings.wait, random ? RandomSource::unit() : 0.0);
    if (random)
        m_host->showRandomWait(QString::number(seconds) + QStringLiteral("秒"));
    // With no wait there is no countdown and no timer; the item is taken at once.
    if (seconds == 0) {
        const std::optional<QString> item = m_host->drawAtOnce();
        takeItem(run, item);
        return;
    }
    if (!m_host->startFlashing()) {
        if (stillRunning(run))
            finish(false);
        return;
    }
    if (!stillRunning(run))
        return;
    // With 3 seconds, 3 is shown now and ticks show 2, 1 and 0; the pick is confirmed on the third
    // tick.
    m_left = seconds;
    m_host->showCountdown(m_left);
    wait(Step::Flashing, 1);
}

void BatchRunner::takeItem(quint64 run, const std::optional<QString>& item)
{
    if (!stillRunning(run))
        return;
    if (!item) {
        finish(false); // nothing could be drawn: the batch ends with what it has
        return;
    }
    itemDone(*item);
}

void BatchRunner::itemDone(const QString& item)
{
    const quint64 run = m_run;
    const qint64 n = m_plan.parts[m_part].count;
    ++m_k;
    ++m_j;
    // With perLine 5 and n 12, items 5 and 10 end their lines through j, and item 12 ends its line
    // as the last item. j restarts after each line end.
    const bool ends = BatchText::lineEnds(m_j, m_plan.perLine, m_k, n);
    m_host->appendText(BatchText::item(m_k, item, m_settings.numbered, ends));
    if (ends)
        m_j = 0;
    m_host->showProgress(BatchRules::progressPercent(m_k, n), m_k, n);
    // A slot may stop the run, so the run is checked before any further timer is started.
    emit itemDrawn(m_k, item);
    if (!stillRunning(run))
        return;
    // A pause of 2 waits two ticks: the first leaves 1 and waits again, the second reaches 0 and
    // draws the next item.
    if (m_settings.pauseSeconds > 0) {
        m_left = m_settings.pauseSeconds;
        wait(Step::Pause, 1);
        return;
    }
    // The next item comes on the next turn of the event loop, after the window has repainted.
    m_step = Step::Next;
    m_timer->start(0);
}

void BatchRunner::onTimer()
{
    const quint64 run = m_run;
    switch (m_step) {
    case Step::Idle:
        return;
    case Step::Intro:
    case Step::Next:
        // Intro turns into Next before beginPart, so isRunning stays true during the host calls.
        if (m_step == Step::Intro) {
            m_step = Step::Next;
            beginPart();
        } else {
            nextItem();
        }
        return;
    case Step::Flashing: {
        --m_left;
        m_host->showCountdown(m_left);
        if (!stillRunning(run))
            return;
        if (m_left > 0) {
            wait(Step::Flashing, 1);
            return;
        }
        const std::optional<QString> item = m_host->confirmFlashing();
        takeItem(run, item);
        return;
    }
    case Step::Pause:
        if (--m_left > 0) {
            wait(Step::Pause, 1);
            return;
        }
        m_step = Step::Next;
        nextItem();
        return;
    }
}

void BatchRunner::finish(bool completed)
{
    // The step becomes Idle and the run count rises, so every captured run value goes stale and
    // pending work stops at its next check.
    m_timer->stop();
    m_step = Step::Idle;
    ++m_run;
    m_host->appendText(BatchText::end(Clock::now()));
    m_host->showRandomWait(QString());
    m_host->showCountdown(-1);
    // Only a multi-batch or group run that ran to its end plays the end sound.
    if (m_plan.kind != BatchPlan::Kind::Single && completed)
        m_host->playSound(QString::fromUtf16(EndSound));
    m_host->batchRunEnded(m_plan, completed);
    emit finished(completed);
}
