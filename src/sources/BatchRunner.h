#pragma once

#include "sources/BatchPlan.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QTimer;

// What a batch needs from the window that runs it: the draw cycle, the results log and the progress
// display. Every call returns at once; the runner does all waiting with its timer.
class BatchHost
{
public:
    virtual ~BatchHost() = default;

    // The panel's per-item choices, read before each item: the wait button, numbering, the pause.
    struct ItemSettings
    {
        int wait = 0; // index of the wait button (BatchRules::Wait)
        bool numbered = false;
        int pauseSeconds = 0; // 0 when no pause is wanted
    };
    virtual ItemSettings itemSettings() = 0;

    // Picks and confirms one item without flashing; nothing when nothing can be drawn.
    virtual std::optional<QString> drawAtOnce() = 0;
    // Starts flashing; false when nothing can be drawn.
    virtual bool startFlashing() = 0;
    // Confirms the flashing pick; nothing when the draw was stopped meanwhile.
    virtual std::optional<QString> confirmFlashing() = 0;

    // The results log: replaced at the start, appended to afterwards.
    virtual void replaceText(const QString& text) = 0;
    virtual void appendText(const QString& text) = 0;
    // Seconds left before the flashing item is confirmed; -1 empties the display.
    virtual void showCountdown(int secondsLeft) = 0;
    virtual void showProgress(int percent, qint64 k, qint64 n) = 0;
    // The random wait shows the seconds it chose on its button; an empty caption restores the button.
    virtual void showRandomWait(const QString& caption) = 0;
    // A group of a multi-group run is about to begin: the window makes its candidate list. False stops
    // the run (the window has said why); the group's heading is written only after this.
    virtual bool prepareGroup(const BatchPart& /*part*/) { return true; }
    // A batch of the plan begins: the window shows its count and labels its records with its name.
    virtual void batchBegins(const BatchPart& part) = 0;
    virtual void playSound(const QString& fileName) = 0;
    // The run ended, drawn whole or stopped.
    virtual void batchRunEnded(const BatchPlan& plan, bool completed) = 0;
};

// Runs a batch plan item by item on the window's own event loop: a state and a timer, never a nested
// loop. Each item flashes for its wait (or is drawn at once), is confirmed, written into the results
// log and followed by the pause; between instant items the event loop turns once so that the window
// repaints.
class BatchRunner : public QObject
{
    Q_OBJECT
public:
    explicit BatchRunner(BatchHost* host, QObject* parent = nullptr);

    // Starts the plan; false when a run is already going (a second batch never starts inside the first).
    // source names the project or file in the multi-batch heading (the multi-group run has none).
    bool start(const BatchPlan& plan, const QString& source = {});
    bool isRunning() const { return m_step != Step::Idle; }
    // Ends a running batch at once: what was drawn stays, the log gets its end line.
    void stop();

    // Length of one second of waiting (tests shorten it).
    static void setSecondLength(std::chrono::milliseconds length);
    static std::chrono::milliseconds secondLength();

    // Sounds of the multi-batch, below the Sounds folder.
    static constexpr char16_t StartSound[] = u"plqqks.WAV";
    static constexpr char16_t EndSound[] = u"plqqwb.WAV";
    // Seconds between the start sound of a multi-batch and its first item.
    static constexpr int IntroSeconds = 3;

signals:
    void itemDrawn(qint64 k, const QString& item);
    void finished(bool completed);

private:
    enum class Step { Idle, Intro, Flashing, Pause, Next };

    void beginPart();
    void nextItem();
    void takeItem(quint64 run, const std::optional<QString>& item);
    void itemDone(const QString& item);
    void onTimer();
    void finish(bool completed);
    void wait(Step step, int seconds);
    // False when the run ended (or another began) during a call into the window.
    bool stillRunning(quint64 run) const { return m_run == run && m_step != Step::Idle; }

    BatchHost* m_host;
    QTimer* m_timer;
    BatchPlan m_plan;
    Step m_step = Step::Idle;
    quint64 m_run = 0;
    qsizetype m_part = 0;
    qint64 m_k = 0;
    qint64 m_j = 0;
    int m_left = 0;
    BatchHost::ItemSettings m_settings;
};
