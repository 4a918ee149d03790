#pragma once

#include <QString>

// What the full-screen windows read of the program's options. Their host fills it from the options
// of the settings; the windows never read the settings themselves.
struct FullScreenOptions
{
    bool AutoSetFontSize = false;                 // best font size for the flashing box
    bool ShowAnswerFrameAfterDone_ChouTi = false; // answer buttons once a question is drawn
    qint16 TiMuStyle_ChouTi = 0;                  // 0 single choice, 1 multiple choice
    QString FullScreenPic_Path;                   // custom full-screen background picture
    double FullScreenPic_LeftBL = 0;              // its place as fractions of the screen
    double FullScreenPic_TopBL = 0;
    double FullScreenPic_WidthBL = 0;
    double FullScreenPic_HeightBL = 0;
    bool FullScreenPic_Use = false;
    bool FullScreenShowHaoXuanList = false;       // candidate list on the left in full screen
    bool ChouTiShouDongStartTime = false;         // the question countdown is started by hand
    bool ReadafterChou_TiMu = false;              // speak each question
};
