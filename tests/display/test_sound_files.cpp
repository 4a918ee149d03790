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

TEST(QtSoundBackend, BrokenAndMissingFilesAreIgnored)
{
    TestApp();
    TempProgramFolder folder;
    folder.writeBytes(QStringLiteral("Sounds/OK.wav"), QByteArrayLiteral("this is not a wav file"));
    folder.writeBytes(QStringLiteral("Sounds/Up.wav"), QByteArray());
    AudioControl audio; // the real player
    for (int round = 0; round < 2; ++round) {
        for (const char16_t* name : SoundFile::All)
            audio.PlaySound(name);
        audio.WorkingSoundTick();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }
    audio.ToggleMute();
    audio.StopAll();
    SUCCEED();
}

TEST(QtSoundBackend, PlaysAndStopsTheGeneratedEffects)
{
    TestApp();
    QtSoundBackend backend;
    for (const char16_t* name : SoundFile::All)
        backend.play(soundsDir() + QString::fromUtf16(name), name == SoundFile::Working);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    backend.stop(soundsDir() + QString::fromUtf16(SoundFile::Working));
    backend.stopAll();
    SUCCEED();
}

} // namespace
