#pragma once

#include "display/SpeechBackend.h"
#include "settings/GeneralOptions.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <array>
#include <functional>

class AudioControl;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

// The options dialog: shows the options it is handed (the program's by default), checks them on OK, writes
// their file and reads it back so that the running program uses what the file now holds.
// Controls are public: the main window and the tests reach them by member and by object name; the
// object name is the form's name, "Form选项".
class OptionsDialog : public QDialog
{
    Q_OBJECT

public:
    // SpeakWord of the main window's speech (AudioControl::SpeakWord).
    using SpeakFunction = std::function<void(const QString& strText, const QString& langCN, const QString& langEN,
                                             int YuZhong, int YinLiang, int BaseYuShu, int ExtendYuShu, bool Wait)>;
    // Places the chosen background picture on the screen: reads tem_FSP_FullScreenPic_Path and, when the
    // user has placed it, writes the four tem_FSP_ fractions and sets tem_FSP_FullScreenPic_Xiugai.
    using PlacePictureFunction = std::function<void(OptionsDialog& form)>;

    // What the dialog needs from the rest of the program.
    struct Services
    {
        QList<SpeechVoiceInfo> voices;     // the voices of the speech engine, for the two voice lists
        SpeakFunction speak;               // the speech test; nothing is spoken when empty
        PlacePictureFunction placePicture; // empty: PlaceOnWholeScreen; ServicesFor: PlaceOnMarkedArea
        OptionsContext* options = nullptr; // the options shown and changed; null: the program's
    };

    // The voices and SpeakWord of the main window's speech (audio may be null: no voices, no speech).
    static Services ServicesFor(AudioControl* audio);

    // Opens the dialog the way the main window opens its secondary windows and returns at once: the main
    // window hides and the dialog shows without being modal. When the dialog finishes, by OK, Cancel,
    // Escape or its close box, the main window shows again (topmost when the options now say so) and the
    // dialog deletes itself; finished() carries QDialog::Accepted for OK.
    static OptionsDialog* ShowOptions(QWidget* mainWindow, AudioControl* audio);
    static OptionsDialog* ShowOptions(QWidget* mainWindow, Services services);

    // The placement without the picture-placing dialog: the whole screen (0, 0, 1, 1).
    static void PlaceOnWholeScreen(OptionsDialog& form);
    // The picture-placing dialog (Form设置全屏背景图) over the dialog's screen: its area is stored on
    // "确定" (the stored one stays when the marked area has no size), nothing on "取消".
    static void PlaceOnMarkedArea(OptionsDialog& form);

    // Builds the controls and loads them from the program's options (the Load event).
    OptionsDialog();
    explicit OptionsDialog(Services services, QWidget* parent = nullptr);
    ~OptionsDialog() override;

    // The checks OK runs before saving; the first failing one is shown in an error box.
    bool ValidateOptions();
    // The options as the controls hold them (the program's options for what the dialog does not edit).
    GeneralOptions OptionsFromControls() const;

    void OKButton_Click();
    void CancelButton_Click();
    void CommandTTS语音测试_Click();
    void Command设置_全屏时使用自定义背景图_Click();

    // The background picture and its place while the dialog is open; copied into the options on OK only
    // when tem_FSP_FullScreenPic_Xiugai is true.
    QString tem_FSP_FullScreenPic_Path;
    double tem_FSP_FullScreenPic_LeftBL = 0;
    double tem_FSP_FullScreenPic_TopBL = 0;
    double tem_FSP_FullScreenPic_WidthBL = 0;
    double tem_FSP_FullScreenPic_HeightBL = 0;
    bool tem_FSP_FullScreenPic_Xiugai = false;

    // 通用
    QCheckBox* Check候选列表也随机排列 = nullptr;
    QCheckBox* Check滚动时随机字符 = nullptr;
    QGroupBox* Frame滚动时随机字符样式选择 = nullptr;
    std::array<QRadioButton*, 4> Option滚动时随机字符样式{};
    std::array<QLineEdit*, 5> Text随机字符是第几位{}; // indexes 1 to 4 (0 is not used)
    QGroupBox* Frame符号选择 = nullptr;
    std::array<QRadioButton*, 2> Option替代符号选择{};
    QLineEdit* Text自定义替代字符 = nullptr;
    std::array<QLabel*, 1> Label1{};
    QLabel* Label2 = nullptr;
    QLabel* Label随机字符样式预览效果 = nullptr;
    QCheckBox* Check每次退出自动清除历史记录 = nullptr;
    QCheckBox* Check可验证抽取 = nullptr; // kept in its own file (settings/VerifiableOption.h)
    QCheckBox* Check自动设置滚动框字号 = nullptr;
    // 全屏
    QCheckBox* Check全屏时使用自定义背景图 = nullptr;
    QPushButton* Command设置_全屏时使用自定义背景图 = nullptr;
    QCheckBox* Check全屏抽取时左侧显示候选列表 = nullptr;
    // The screen of the full-screen windows: entry 0 the main window's, then each screen by name (item
    // data). Kept in its own file (settings/FullScreenScreenOption.h).
    QComboBox* Combo全屏显示屏幕 = nullptr;
    // 抽题
    QCheckBox* Check全屏抽题后显示答题框 = nullptr;
    std::array<QRadioButton*, 2> Option抽题的题型{};
    QCheckBox* Check抽题目后手动开始倒计时 = nullptr;
    // 其它
    QCheckBox* Check抽取窗口一直置顶 = nullptr;
    QCheckBox* Check默认读入名字对应的滚动图片 = nullptr;
    QCheckBox* Check名字对应的图片分目录存放 = nullptr;
    QCheckBox* Check开始滚动后自动按确定 = nullptr;
    QGroupBox* Frame开始滚动后自动按确定_时间设定 = nullptr;
    QLineEdit* Text时间间隔_开始滚动后自动按确定 = nullptr;
    std::array<QLineEdit*, 3> Text手动倒计时器时间设定{}; // hours, minutes, seconds
    // Speech
    QLabel* Label10 = nullptr;
    QCheckBox* Check抽出即朗读 = nullptr;
    QCheckBox* Check抽出题目后即电脑朗读 = nullptr;
    std::array<QRadioButton*, 3> Option抽出题目后即朗读的语种{};
    std::array<QComboBox*, 2> ComboTTS语音引擎{}; // Chinese, English
    QComboBox* Combo朗读速度 = nullptr;
    QSlider* SliderTTS朗读速度 = nullptr;
    QPushButton* CommandTTS语音测试 = nullptr;
    QLabel* Label已安装的Office版本 = nullptr;

    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A number field drawn over the blank run of a caption ("首      位").
    struct CaptionGap
    {
        QWidget* owner;
        QLineEdit* edit;
        QString before; // the caption up to the blank run
        QString blanks; // the blank run itself
    };

    void buildControls();
    QWidget* buildGeneralSection();
    QWidget* buildFullScreenSection();
    QWidget* buildQuestionSection();
    QWidget* buildOtherSection();
    QWidget* buildSpeechColumn();
    void connectInterlocks();
    void addCaptionGap(QWidget* owner, QLineEdit* edit, const QString& caption);
    void placeCaptionGap(const CaptionGap& gap);
    void Form_Load();
    void fillVoiceLists();
    void fillScreenList();

    void positionOptionClicked(int index);
    void replacementOptionClicked(int index);
    void refreshPreview();

    Services m_services;
    OptionsContext& options() const;
    QList<CaptionGap> m_gaps;
};
