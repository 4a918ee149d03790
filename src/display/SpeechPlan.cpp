/*
 * Turns a text and the speech settings into utterances. FindVoiceIndex resolves the Chinese and
 * English voice names to indices in the engine's voice list. PlanSpeech then builds one template
 * utterance per language with its voice, rate and volume, and copies the matching template for
 * each piece of text.
 */
#include "display/SpeechPlan.h"

#include "display/SpeechText.h"

int FindVoiceIndex(const QList<SpeechVoiceInfo>& voices, const QString& name, bool chinese)
{
    if (voices.isEmpty())
        return -1;
    const QString wanted =
        name.isEmpty() ? QStringView(chinese ? DefaultChineseVoiceName : DefaultEnglishVoiceName).toString() : name;
    int found = -1;
    // The loop does not stop at a match, so the last voice whose id ends in the name wins; the
    // match is on a tail, so "Sam" also matches an id ending in "MSSam".
    for (int i = 0; i < voices.size(); ++i) {
        if (voices[i].id.endsWith(wanted))
            found = i;
    }
    if (found >= 0)
        return found;
    // The default names are aliases of the engine's own voices; a name that matches nothing (a voice of
    // another machine) falls back to the same default rather than to an arbitrary first voice.
    for (int i = 0; i < voices.size(); ++i) {
        if (chinese ? voices[i].defaultChinese : voices[i].defaultEnglish)
            return i;
    }
    // No voice carries the default flag for this language, so the first voice is used.
    return 0;
}

QList<SpeechUtterance> PlanSpeech(const QString& strText, const QString& langCN, const QString& langEN, int YuZhong,
                                  int YinLiang, int BaseYuShu, int ExtendYuShu, const QList<SpeechVoiceInfo>& voices)
{
    const int cnIndex = FindVoiceIndex(voices, langCN, true);
    const int enIndex = FindVoiceIndex(voices, langEN, false);
    if (cnIndex < 0 || enIndex < 0)
        return {};
    // Rates are not clamped here: BaseYuShu 0 and ExtendYuShu 2 give the Chinese voice 3 and the
    // English voice 1.
    const SpeechUtterance chinese{QString(), voices[cnIndex].id, BaseYuShu + 1 + ExtendYuShu, YinLiang};
    const SpeechUtterance english{QString(), voices[enIndex].id, BaseYuShu - 1 + ExtendYuShu, YinLiang};

    QList<SpeechUtterance> plan;
    auto add = [&plan](const SpeechUtterance& voice, const QString& text) {
        SpeechUtterance piece = voice;
        piece.text = text;
        plan.append(piece);
    };
    if (YuZhong == 1) {
        add(chinese, strText);
    } else if (YuZhong == 2) {
        add(english, strText);
    } else {
        for (const QString& piece : SplitMixedText(strText)) {
            if (piece.trimmed().isEmpty())
                continue;
            // Each piece is given to a voice by its first character alone.
            add(IsChineseVoiceChar(piece[0]) ? chinese : english, piece);
        }
    }
    return plan;
}
