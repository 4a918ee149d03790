#include "QtSoundBackend.h"

#include <QSoundEffect>
#include <QUrl>

QtSoundBackend::QtSoundBackend() = default;

QtSoundBackend::~QtSoundBackend() = default;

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
