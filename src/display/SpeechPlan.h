#pragma once

#include "display/SpeechBackend.h"

#include <QList>
#include <QString>

// The default voice names; they stand for the engine's default Chinese and English voices.
inline constexpr char16_t DefaultChineseVoiceName[] = u"MSSimplifiedChineseVoice";
inline constexpr char16_t DefaultEnglishVoiceName[] = u"MSSam";

// The index of the voice a name selects: the last voice whose id ends in the name. An empty name is the
// default name. With no such voice, the default names select the engine's default voice of the
// language, and so does any other name that matches nothing; failing that the first voice is used.
// -1 only when there are no voices.
int FindVoiceIndex(const QList<SpeechVoiceInfo>& voices, const QString& name, bool chinese);

// The pieces SpeakWord speaks. YuZhong 1 speaks the whole text with the Chinese voice, 2 with the
// English voice, anything else cuts it into Chinese and English runs (SplitMixedText) and drops the
// blank ones. The Chinese voice speaks at BaseYuShu + 1 + ExtendYuShu, the English one at
// BaseYuShu - 1 + ExtendYuShu. Empty when there are no voices.
QList<SpeechUtterance> PlanSpeech(const QString& strText, const QString& langCN, const QString& langEN, int YuZhong,
                                  int YinLiang, int BaseYuShu, int ExtendYuShu, const QList<SpeechVoiceInfo>& voices);
