/*
 * Builds the key=value lines of option files for tests and turns them into the bytes stored on
 * disk. full() and quiet() give the same keys in the same order with contrasting values. A list
 * can be taken from either, edited one key at a time with withLine(), and then passed to bytes()
 * for writing into a program folder.
 */
#pragma once

#include "core/Gbk.h"

#include <QString>
#include <QStringList>

// GeneralSet.dat files for the option tests, as the options dialog writes them.
namespace OptionsFiles {

// Every switch on and every number a valid one, each key away from its initial value.
inline QStringList full()
{
    // The values include non-ASCII text, an '=' inside the path value, a repeating fraction and an
    // exponent form. A reader must split each line at its first '=' to get "/home/老师/图片/a=b.jpg"
    // back whole.
    return {
        QStringLiteral("RandomWaitingList=True"),
        QStringLiteral("RandomFlashing=True"),
        QStringLiteral("RandomFlashingStyle=3"),
        QStringLiteral("RandomFlashing_Wei_1=2"),
        QStringLiteral("RandomFlashing_Wei_2=5"),
        QStringLiteral("RandomFlashing_Wei_3=2"),
        QStringLiteral("RandomFlashing_Wei_4=9"),
        QStringLiteral("RandomFlashing_CharStyle=1"),
        QStringLiteral("RandomFlashing_MyChar=★"),
        QStringLiteral("DeleteHistoryWhenExit=True"),
        QStringLiteral("AutoSetFontSize=True"),
        QStringLiteral("ShowAnswerFrameAfterDone_ChouTi=True"),
        QStringLiteral("TiMuStyle_ChouTi=1"),
        QStringLiteral("AlltheTimeBringMeToTop=True"),
        QStringLiteral("DefaultReadPic=True"),
        QStringLiteral("AutoClickOKAfterStart=True"),
        QStringLiteral("AutoClickOKAfterStart_Time=99"),
        QStringLiteral("SetDifferentFolderForPics=True"),
        QStringLiteral("FullScreenPic_Path=/home/老师/图片/a=b.jpg"),
        QStringLiteral("FullScreenPic_LeftBL=0.25"),
        QStringLiteral("FullScreenPic_TopBL=0.1"),
        QStringLiteral("FullScreenPic_WidthBL=0.3333333333333333"),
        QStringLiteral("FullScreenPic_HeightBL=1e-05"),
        QStringLiteral("FullScreenPic_Use=True"),
        QStringLiteral("FullScreenShowHaoXuanList=True"),
        QStringLiteral("ChouTiShouDongStartTime=True"),
        QStringLiteral("ReadafterChou_NotTiMu=True"),
        QStringLiteral("ReadafterChou_TiMu=True"),
        QStringLiteral("ReadafterChou_TiMu_Style=2"),
        QStringLiteral("MaxTime_PublicDaoJiShi_Second=39599"),
        QStringLiteral("TTS_CnVoice=普通话 女声"),
        QStringLiteral("TTS_EnVoice=MSSam"),
        QStringLiteral("TTS_Speed=-5"),
    };
}

// Every switch off and the numbers at other valid values.
inline QStringList quiet()
{
    // The lines match full() key for key, so the two lists can be compared line by line.
    // FullScreenPic_Path and TTS_CnVoice have nothing after '=', so an empty value is covered as
    // well.
    return {
        QStringLiteral("RandomWaitingList=False"),
        QStringLiteral("RandomFlashing=False"),
        QStringLiteral("RandomFlashingStyle=0"),
        QStringLiteral("RandomFlashing_Wei_1=0"),
        QStringLiteral("RandomFlashing_Wei_2=-3"),
        QStringLiteral("RandomFlashing_Wei_3=300"),
        QStringLiteral("RandomFlashing_Wei_4=0"),
        QStringLiteral("RandomFlashing_CharStyle=0"),
        QStringLiteral("RandomFlashing_MyChar=ab"),
        QStringLiteral("DeleteHistoryWhenExit=False"),
        QStringLiteral("AutoSetFontSize=False"),
        QStringLiteral("ShowAnswerFrameAfterDone_ChouTi=False"),
        QStringLiteral("TiMuStyle_ChouTi=0"),
        QStringLiteral("AlltheTimeBringMeToTop=False"),
        QStringLiteral("DefaultReadPic=False"),
        QStringLiteral("AutoClickOKAfterStart=False"),
        QStringLiteral("AutoClickOKAfterStart_Time=0"),
        QStringLiteral("SetDifferentFolderForPics=False"),
        QStringLiteral("FullScreenPic_Path="),
        QStringLiteral("FullScreenPic_LeftBL=0"),
        QStringLiteral("FullScreenPic_TopBL=0"),
        QStringLiteral("FullScreenPic_WidthBL=0"),
        QStringLiteral("FullScreenPic_HeightBL=0"),
        QStringLiteral("FullScreenPic_Use=False"),
        QStringLiteral("FullScreenShowHaoXuanList=False"),
        QStringLiteral("ChouTiShouDongStartTime=False"),
        QStringLiteral("ReadafterChou_NotTiMu=False"),
        QStringLiteral("ReadafterChou_TiMu=False"),
        QStringLiteral("ReadafterChou_TiMu_Style=3"),
        QStringLiteral("MaxTime_PublicDaoJiShi_Second=3725"),
        QStringLiteral("TTS_CnVoice="),
        QStringLiteral("TTS_EnVoice=gmw/en"),
        QStringLiteral("TTS_Speed=5"),
    };
}

// The lines with the value of one key replaced.
inline QStringList withLine(QStringList lines, const QString& key, const QString& value)
{
    // lines is taken by value, so the caller's list stays as it was and the edited copy is
    // returned.
    for (QString& line : lines) {
        // The test matches the key followed by '=', not the key alone, so a key that is a prefix
        // of others hits only its own line. For example, withLine(lines, "RandomFlashing",
        // "False") changes RandomFlashing=True but leaves RandomFlashingStyle=3 and
        // RandomFlashing_Wei_1=2 alone.
        if (line.startsWith(key + u'='))
            line = key + u'=' + value;
    }
    // Every line with the key is replaced. A key found on no line leaves the list unchanged, and
    // no line is added for it.
    return lines;
}

// The file's bytes: GBK, each line ended by CR LF.
inline QByteArray bytes(const QStringList& lines)
{
    // The CR LF added after the join ends the last line too, so {"A=1","B=2"} becomes
    // "A=1\r\nB=2\r\n" before GBK encoding. An empty list gives just "\r\n".
    return toGbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

} // namespace OptionsFiles
