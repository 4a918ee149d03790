#include "display/QtSoundBackend.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

namespace {
// How long the player waits at its end for sounds that are still being loaded.
constexpr int LoadingGraceMs = 3000;
} // namespace

QtSoundBackend::QtSoundBackend() = default;

QtSoundBackend::~QtSoundBackend()
{
    // Qt Multimedia decodes sound files on a loader thread of a process-wide cache. When the process
    // ends while a file is still being decoded, the cache's destructor and that thread wait for each
    // other for ever (Qt 6.4): let loading finish first.
    const auto loading = [this] {
        for (const auto& [path, effect] : m_effects) {
            if (effect->status() == QSoundEffect::Loading)
                return true;
        }
        return false;
    };
    const QDeadlineTimer deadline(LoadingGraceMs);
    while (QCoreApplication::instance() && loading() && !deadline.hasExpired()) {
        // Loading reports its end through queued events; only this destructor waits, at the end of the run.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10); // at exit only: a file still decoding deadlocks Qt 6.4
        QThread::msleep(2);
    }
    stopAll();
}

void QtSoundBackend::play(const QString& path, bool loop)
{
    auto it = m_effects.find(path);
    if (it == m_effects.end()) {
        auto effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(path));
        it = m_effects.emplace(path, std::move(effect)).first;
    }
    QSoundEffect* effect = it->second.get();
    // A file that is not a readable WAV ends in the Error state; playing it does nothing.
    if (effect->status() == QSoundEffect::Error)
        return;
    effect->setLoopCount(loop ? int(QSoundEffect::Infinite) : 1);
    // Stopping first makes a repeated sound start again from its beginning.
    effect->stop();
    effect->play();
}

void QtSoundBackend::stop(const QString& path)
{
    const auto it = m_effects.find(path);
    if (it != m_effects.end())
        it->second->stop();
}

void QtSoundBackend::stopAll()
{
    for (auto& [path, effect] : m_effects)
        effect->stop();
}

QtSoundBackend::EffectState QtSoundBackend::state(const QString& path) const
{
    EffectState state;
    const auto it = m_effects.find(path);
    if (it == m_effects.end())
        return state;
    const QSoundEffect& effect = *it->second;
    state.made = true;
    state.failed = effect.status() == QSoundEffect::Error;
    state.loading = effect.status() == QSoundEffect::Loading;
    state.looping = effect.loopCount() == int(QSoundEffect::Infinite);
    state.playing = effect.isPlaying();
    return state;
}

QStringList QtSoundBackend::files() const
{
    QStringList paths;
    for (const auto& [path, effect] : m_effects)
        paths.append(path);
    return paths; // the map keeps them sorted
}
