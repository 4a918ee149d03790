#pragma once

#include "core/Prompt.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The program-wide switches kept in GeneralSet.dat in the program folder. Every key of the file is a
// field of the same name; before the file is read every switch is off, every number 0, every text empty.
struct GeneralOptions
{
    GeneralOptions();

    bool RandomWaitingList;             // shuffle the candidate list after building it from a file
    bool RandomFlashing;                // hide characters of the flashing candidates
    qint16 RandomFlashingStyle;         // 0 all, 1 first N, 2 last N, 3 middle A to B
    qint16 RandomFlashing_Wei_1;        // N of style 1
    qint16 RandomFlashing_Wei_2;        // N of style 2
    qint16 RandomFlashing_Wei_3;        // A of style 3 (1-based)
    qint16 RandomFlashing_Wei_4;        // B of style 3
    qint16 RandomFlashing_CharStyle;    // 0 random symbols, 1 the custom character
    QString RandomFlashing_MyChar;      // the custom replacement
    bool DeleteHistoryWhenExit;         // clear the draw history on every exit
    bool AutoSetFontSize;               // best font size for the flashing box
    bool ShowAnswerFrameAfterDone_ChouTi;
    qint16 TiMuStyle_ChouTi;            // 0 single choice, 1 multiple choice
    bool AlltheTimeBringMeToTop;        // the main window stays in front
    bool DefaultReadPic;                // load name pictures without asking
    bool AutoClickOKAfterStart;         // Confirm follows Start by itself
    qint16 AutoClickOKAfterStart_Time;  // seconds between them
    bool SetDifferentFolderForPics;     // one picture folder per list
    QString FullScreenPic_Path;         // custom full-screen background picture
    double FullScreenPic_LeftBL;        // its place as fractions of the screen
    double FullScreenPic_TopBL;
    double FullScreenPic_WidthBL;
    double FullScreenPic_HeightBL;
    bool FullScreenPic_Use;
    bool FullScreenShowHaoXuanList;     // candidate list on the left in full screen
    bool ChouTiShouDongStartTime;       // the question countdown is started by hand
    bool ReadafterChou_NotTiMu;         // speak each result that is not a question
    bool ReadafterChou_TiMu;            // speak each question
    qint16 ReadafterChou_TiMu_Style;    // 0 Chinese and English, 1 Chinese only, 2 English only (3: none chosen)
    qint32 MaxTime_PublicDaoJiShi_Second; // default time of the manual countdown
    QString TTS_CnVoice;
    QString TTS_EnVoice;
    qint16 TTS_Speed;                   // -5 to 5

    bool operator==(const GeneralOptions&) const = default;
};

// The key names in the order the file is written in.
QStringList GeneralOptionKeys();

// Path of GeneralSet.dat.
QString GeneralOptionsPath();

// Applies the lines of a GeneralSet.dat (its bytes, GBK or UTF-8) to options. Keys may come in any order;
// a missing key keeps its value. A line with an unknown key, or a value that is not of the key's type or
// outside its range, is skipped and described in *problems. A line without "=" stops reading there:
// the result is false. The value of a line is everything after its first "=".
bool ReadGeneralOptions(QByteArrayView bytes, GeneralOptions& options, QStringList* problems);

// Loads GeneralSet.dat into options. Problems are described together in *report, one error box titled
// "读取选项设置错误！" for the window to show (empty when there were none). A missing file changes nothing.
// False when reading stopped at a broken line.
bool LoadGeneralOptions(GeneralOptions& options, const QString& path, Prompt* report = nullptr);
// Loads GeneralSet.dat of the program folder into the program's options; problems are not reported.
bool LoadGeneralOptions();

// The text of GeneralSet.dat without the final CR LF: "Key=value" lines in the fixed key order,
// "True"/"False", plain decimal integers, the shortest decimal form of doubles, texts as they are
// (line breaks inside a text become spaces).
QString GeneralOptionsText(const GeneralOptions& options);

// Replaces GeneralSet.dat with the options (whole or not at all). A failure leaves the file as it was and
// is described in *report: an error box titled "保存设置时遇到错误！" with the reason.
bool SaveGeneralOptions(const GeneralOptions& options, const QString& path, Prompt* report = nullptr);
bool SaveGeneralOptions(const GeneralOptions& options);

namespace Module公共变量 {
// The program's options, read at start-up and after the options dialog closes with OK.
GeneralOptions& Options();
} // namespace Module公共变量

// The options a window reads and the file they come from. Whoever opens a window hands it one (the main
// window hands on its own), so no window reaches for the program-wide object itself and a test can give a
// window options of its own. Program() is the program's: Module公共变量::Options() and GeneralSet.dat of
// the program folder.
class OptionsContext
{
public:
    // path empty: GeneralSet.dat of the program folder at the time of each read or write.
    explicit OptionsContext(GeneralOptions& values, QString path = {});

    static OptionsContext& Program();

    const GeneralOptions& values() const { return *m_values; }
    // For a change that lasts for this run only: nothing is written.
    GeneralOptions& values() { return *m_values; }
    QString path() const;

    // Reads the file into the values (see LoadGeneralOptions); its problems in *report.
    bool reload(Prompt* report = nullptr);
    // Makes chosen the options, writes the file and reads it back, so that the program goes on with what
    // the file holds. A failed write is described in *report and the program goes on with chosen for this
    // run; so are the problems of reading it back.
    bool apply(const GeneralOptions& chosen, Prompt* report = nullptr);

private:
    GeneralOptions* m_values;
    QString m_path;
};
