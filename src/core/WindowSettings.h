#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The main window's settings kept in SettingA.lu: one value per line, GBK, CR LF after each line.
// Numbers are written in the print form (" 5 ", "-1 "), texts as they stand. On reading, a line
// that is missing, empty or does not start with a number leaves the field at its default (the
// window's design value); so does a number outside the field's range.
struct WindowSettings
{
    // Line 1: text of Text要出多少个号码 (items of a single batch); read back as its numeric value.
    QString batchCount = QStringLiteral("3");
    // Line 2: text of Text每行放多少个号码 (results per line); read back as its numeric value.
    QString resultsPerLine = QStringLiteral("3");
    // Line 3: index of the selected Option时间间隔 button, -1 for none (written as the button count).
    int batchInterval = -1;
    // Line 4: the advanced batch panel is open (Tag of Command显示批量抽取, "1" open, "0" closed).
    bool advancedPanelOpen = false;
    // Line 5: selected entry of Combo项目, -1 for none.
    int projectIndex = -1;
    // Line 6: value of Check自动排除 (0, 1 or 2).
    int autoExclude = 1;
    // Line 7: text of Text分身个数 (extra program windows of the clone command); read back as its numeric value.
    QString cloneCount = QStringLiteral("4");
    // Line 8: value of Check禁止2连号.
    int forbidTwoConsecutive = 0;
    // Line 9: value of Check禁止3连号.
    int forbidThreeConsecutive = 0;
    // Line 10: index of the selected Option禁止范围 button.
    int consecutiveRange = 0;
    // Line 11: the draw mode (index of the selected Option抽取方式 button, 0 to 3).
    int drawMode = 0;
    // Line 12: text of Combo选择姓名文件 (the chosen names or questions file), as it stands.
    QString sourceFile;
    // Line 13: Check自动排除已抽2 ticked (written 1 or 0).
    bool excludeBlocked = true;
    // Line 14: alignment of Label结果 (0 left, 1 right, 2 centre); nothing keeps the design value.
    std::optional<int> resultAlignment;
    // Line 15: height of the result display box in twips; nothing keeps the design value.
    std::optional<int> resultBoxHeight;
    // Line 16: left of the lower separator Frame下部分隔线 in twips (written, not applied on load).
    std::optional<int> separatorLeft;
    // Line 17: Check抽取结果添加序号 ticked.
    bool numberResults = false;
    // Line 18: Check批量抽取每抽完一个暂停 ticked.
    bool pauseAfterEach = true;
    // Line 19: text of Text每抽完一个暂停多少秒; read back as it stands when it starts with a number.
    QString pauseSeconds = QStringLiteral("3");
    // Line 20: Check抽中后执行动作_组合数据 ticked.
    bool actionAfterDraw = true;
    // Line 21: date and time of saving in the system's format; the time of writing when empty.
    QString savedAt;

    friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

namespace WindowSettingsFile {

inline constexpr int LineCount = 21;
// Buttons of Option时间间隔; line 3 holds this count when none is selected.
inline constexpr int BatchIntervalButtons = 5;

// ProgramFolder() + "SettingA.lu".
QString filePath();

QByteArray encode(const WindowSettings& settings);
WindowSettings decode(QByteArrayView bytes);

// Creates or replaces the file in one piece.
bool write(const QString& path, const WindowSettings& settings, QString* error = nullptr);
// Nothing when the file does not exist; defaults for what an existing file does not give.
std::optional<WindowSettings> read(const QString& path);

} // namespace WindowSettingsFile
