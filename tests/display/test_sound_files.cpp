#include "display/AudioControl.h"
#include "display/QtSoundBackend.h"
#include "display/SoundFiles.h"
#include "TestApp.h"
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSoundEffect>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QString soundsDir()
{
    return QStringLiteral(SORTILO_SOUNDS_DIR "/");
}

struct Wav
{
    bool ok = false;
    int channels = 0, rate = 0, bits = 0;
    QByteArray data;
    double seconds() const { return rate > 0 ? double(data.size()) / (2.0 * rate) : 0.0; }
    int peak() const
    {
        int best = 0;
        for (qsizetype i = 0; i + 1 < data.size(); i += 2)
            best = std::max(best, std::abs(int(qFromLittleEndian<qint16>(data.constData() + i))));
        return best;
    }
};

Wav readWav(const QString& path)
{
    Wav wav;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return wav;
    const QByteArray b = file.readAll();
    if (b.size() < 44 || !b.startsWith("RIFF") || b.mid(8, 8) != "WAVEfmt ")
        return wav;
    wav.channels = qFromLittleEndian<quint16>(b.constData() + 22);
    wav.rate = int(qFromLittleEndian<quint32>(b.constData() + 24));
    wav.bits = qFromLittleEndian<quint16>(b.constData() + 34);
    const quint32 size = qFromLittleEndian<quint32>(b.constData() + 40);
    wav.data = b.mid(44);
    wav.ok = b.mid(36, 4) == "data" && size == quint32(wav.data.size());
    return wav;
}

TEST(GeneratedSounds, EveryEffectIsAShortAudibleWav)
{
    for (const char16_t* name : SoundFile::All) {
        const QString file = QString::fromUtf16(name);
        const Wav wav = readWav(soundsDir() + file);
        ASSERT_TRUE(wav.ok) << file.toStdString();
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.rate, 22050);
        EXPECT_EQ(wav.bits, 16);
        EXPECT_GT(wav.peak(), 8000) << file.toStdString();
        EXPECT_LT(wav.peak(), 32767) << file.toStdString(); // no clipping
        EXPECT_GT(wav.seconds(), 0.1) << file.toStdString();
        EXPECT_LT(wav.seconds(), 2.5) << file.toStdString();
    }
    // Played once a second for the last three seconds: must not run into itself.
    EXPECT_LT(readWav(soundsDir() + QString::fromUtf16(SoundFile::TimeUp)).seconds(), 1.0);
    // The flashing loop lasts about as long as the timer's design interval.
    EXPECT_NEAR(readWav(soundsDir() + QString::fromUtf16(SoundFile::Working)).seconds(), 2.2, 0.1);
}

TEST(GeneratedSounds, WorkingLoopJoinsWithoutAClick)
{
    const Wav wav = readWav(soundsDir() + QString::fromUtf16(SoundFile::Working));
    ASSERT_TRUE(wav.ok);
    const auto sample = [&wav](qsizetype i) { return int(qFromLittleEndian<qint16>(wav.data.constData() + 2 * i)); };
    const qsizetype n = wav.data.size() / 2;
    // The loop ends in silence and starts at the beginning of a tick.
    EXPECT_LT(std::abs(sample(n - 1)), 200);
    EXPECT_LT(std::abs(sample(0)), 200);
}

bool waitForStatus(QSoundEffect& effect)
{
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && effect.status() != QSoundEffect::Ready && effect.status() != QSoundEffect::Error)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return effect.status() == QSoundEffect::Ready;
}

TEST(GeneratedSounds, QtMultimediaLoadsEveryEffect)
{
    TestApp();
    for (const char16_t* name : SoundFile::All) {
        QSoundEffect effect;
        effect.setSource(QUrl::fromLocalFile(soundsDir() + QString::fromUtf16(name)));
        EXPECT_TRUE(waitForStatus(effect)) << QString::fromUtf16(name).toStdString();
    }
}

// Runs the event loop until no effect of the player is still loading.
bool waitForLoading(const QtSoundBackend& backend)
{
    const QDeadlineTimer deadline(10000);
    const auto loading = [&backend] {
        for (const QString& path : backend.files()) {
            if (backend.state(path).loading)
                return true;
        }
        return false;
    };
    while (!deadline.hasExpired() && loading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !loading();
}

TEST(QtSoundBackend, BrokenAndMissingFilesAreIgnored)
{
    TestApp();
    TempProgramFolder folder;
    folder.writeBytes(QStringLiteral("Sounds/OK.wav"), QByteArrayLiteral("this is not a wav file"));
    folder.writeBytes(QStringLiteral("Sounds/Up.wav"), QByteArray());
    auto* player = new QtSoundBackend; // the real player
    AudioControl audio{std::unique_ptr<SoundBackend>(player)};
    const QString ok = AudioControl::SoundPath(SoundFile::OK);
    const QString up = AudioControl::SoundPath(SoundFile::Up);
    for (int round = 0; round < 2; ++round) {
        for (const char16_t* name : SoundFile::All)
            audio.PlaySound(name);
        audio.WorkingSoundTick();
        // Missing files never reach the player; the text file fails to load and stays silent (the
        // empty one may stay loading, and waiting to play, for ever in Qt 6.4).
        EXPECT_EQ(player->files(), (QStringList{ok, up}));
        const QDeadlineTimer deadline(10000);
        while (!player->state(ok).failed && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(player->state(ok).failed);
        EXPECT_FALSE(player->state(ok).playing);
    }
    audio.ToggleMute();
    audio.StopAll();
    EXPECT_TRUE(audio.isMuted());
    for (const QString& path : player->files())
        EXPECT_FALSE(player->state(path).playing);
}

TEST(QtSoundBackend, PlaysAndStopsTheGeneratedEffects)
{
    TestApp();
    QtSoundBackend backend;
    const QString working = soundsDir() + QString::fromUtf16(SoundFile::Working);
    for (const char16_t* name : SoundFile::All)
        backend.play(soundsDir() + QString::fromUtf16(name), name == SoundFile::Working);
    ASSERT_TRUE(waitForLoading(backend));
    // Every generated file loads; only the working sound repeats. (Whether an effect is audible now
    // depends on the machine's audio device.)
    EXPECT_EQ(backend.files().size(), qsizetype(std::size(SoundFile::All)));
    for (const QString& path : backend.files()) {
        EXPECT_TRUE(backend.state(path).made);
        EXPECT_FALSE(backend.state(path).failed) << path.toStdString();
        EXPECT_EQ(backend.state(path).looping, path == working) << path.toStdString();
    }
    backend.stop(working);
    EXPECT_FALSE(backend.state(working).playing);
    backend.play(working, true); // starts again from the beginning
    EXPECT_TRUE(backend.state(working).looping);
    backend.stopAll();
    for (const QString& path : backend.files())
        EXPECT_FALSE(backend.state(path).playing) << path.toStdString();
}

} // namespace
