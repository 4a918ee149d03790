/*
 * Builds the options dialog in code, fills its controls from the current GeneralOptions, and on OK
 * validates them, turns them back into a GeneralOptions and applies it. OK also writes the
 * verifiable-draw switch and the full-screen screen choice to their own files, and only when they
 * differ from what is stored. The constructor runs buildControls, connectInterlocks and Form_Load
 * in that order, because the interlocks and the loading both need every control to exist. Small
 * number fields are laid over runs of spaces inside radio-button and label captions, and an event
 * filter keeps them in place. The background-picture area is kept in the tem_FSP_ fields until OK,
 * which copies it only when tem_FSP_FullScreenPic_Xiugai is set. Speech, the voice list and
 * picture placement come through the Services bundle, so the dialog also works without an
 * AudioControl.
 */
#include "settings/ui/OptionsDialog.h"

#include "core/ui/Dialogs.h"
#include "core/NumberText.h"
#include "core/ProgramFolder.h"
#include "core/SharedState.h"
#include "core/ui/PromptBox.h"
#include "display/AudioControl.h"
#include "display/SpeechPlan.h"
#include "display/ui/BackgroundAreaDialog.h"
#include "core/ui/SecondaryWindow.h"
#include "settings/FullScreenScreenOption.h"
#include "settings/HideChars.h"
#include "settings/VerifiableOption.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// The sample text of the preview.
constexpr char16_t PreviewSample[] = u"123456789012345";

QString u16(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// The number a field holds, read like the values of GeneralSet.dat: the leading number, to the nearest
// integer with halves to the even neighbour.
double roundedNumber(const QLineEdit* edit)
{
    return std::nearbyint(Val(edit->text()));
}

// NaN gives 0, and anything beyond the qint16 range is clamped to its nearest end before the cast.
// For example, 40000 becomes 32767 and -1e9 becomes -32768, so the cast never overflows.
qint16 toInt16(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double lo = std::numeric_limits<qint16>::min();
    constexpr double hi = std::numeric_limits<qint16>::max();
    return qint16(value < lo ? lo : value > hi ? hi : value);
}

// Returns the index of the first checked button, or -1 when none is checked. Callers map -1 to 0,
// keep the stored value, or use a fallback of their own.
template <std::size_t N> int checkedIndex(const std::array<QRadioButton*, N>& options)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (options[i]->isChecked())
            return int(i);
    }
    return -1;
}

// A stored index outside 0..N-1 leaves every button as it is rather than failing.
template <std::size_t N> void checkIndex(const std::array<QRadioButton*, N>& options, int index)
{
    if (index >= 0 && std::size_t(index) < N)
        options[std::size_t(index)]->setChecked(true);
}

// Builds the object name of an array element from a base name and an index, e.g. base X and index
// 2 give X_2.
QString arrayName(const char16_t* name, int index)
{
    return u16(name) + u'_' + QString::number(index);
}

// Returns a bold caption label with the given object name, used as the heading of each section.
QLabel* sectionLabel(const char16_t* caption, const char16_t* name)
{
    auto* label = new QLabel(u16(caption));
    label->setObjectName(u16(name));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// A sunken horizontal line placed between two sections of the same column.
QFrame* separator()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A small number field that sits inside a caption.
QLineEdit* gapEdit(const QString& name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignCenter);
    edit->setMaxLength(8);
    // It sits in the blanks of a caption: a thin border and no padding leave room for two digits.
    edit->setTextMargins(0, 0, 0, 0);
    edit->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid palette(mid); padding: 0px; }"));
    return edit;
}

} // namespace

// placePicture is always set to the marked-area dialog. Without an AudioControl the voice list
// stays empty and speak stays unset, which makes the speech test button do nothing.
OptionsDialog::Services OptionsDialog::ServicesFor(AudioControl* audio)
{
    Services services;
    services.placePicture = PlaceOnMarkedArea;
    if (!audio)
        return services;
    services.voices = audio->SpeechVoices();
    // The QPointer lets the stored lambda skip the call once the AudioControl is gone, since the
    // lambda lives as long as the dialog's Services.
    QPointer<AudioControl> target(audio);
    services.speak = [target](const QString& strText, const QString& langCN, const QString& langEN, int YuZhong,
                              int YinLiang, int BaseYuShu, int ExtendYuShu, bool Wait) {
        if (target)
            target->SpeakWord(strText, langCN, langEN, YuZhong, YinLiang, BaseYuShu, ExtendYuShu, Wait);
    };
    return services;
}

// This overload builds the services from an AudioControl, which may be null.
OptionsDialog* OptionsDialog::ShowOptions(QWidget* mainWindow, AudioControl* audio)
{
    return ShowOptions(mainWindow, ServicesFor(audio));
}

OptionsDialog* OptionsDialog::ShowOptions(QWidget* mainWindow, Services services)
{
    auto* dialog = new OptionsDialog(std::move(services));
    // OK, Cancel, Escape and the close box all end in finished(): the main window comes back on every path.
    ShowSecondaryWindow(mainWindow, dialog, [dialog](QWidget* main, int result) {
        // Only turning topmost on is handled here. It needs an accepted dialog, the option set in
        // options(), and a main window that is not topmost yet.
        if (result == QDialog::Accepted && dialog->options().values().AlltheTimeBringMeToTop &&
            !main->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            // Topmost from now on, neither moved nor resized. Unticking the option takes effect at the
            // next start.
            SetStaysOnTop(main, true);
        }
    });
    return dialog;
}

void OptionsDialog::PlaceOnWholeScreen(OptionsDialog& form)
{
    // Sets the area to 0, 0, 1, 1 and raises the changed flag, so that OptionsFromControls copies
    // it. It is used by the picture button when no placePicture service is set.
    form.tem_FSP_FullScreenPic_LeftBL = 0;
    form.tem_FSP_FullScreenPic_TopBL = 0;
    form.tem_FSP_FullScreenPic_WidthBL = 1;
    form.tem_FSP_FullScreenPic_HeightBL = 1;
    form.tem_FSP_FullScreenPic_Xiugai = true;
}

// Delegates with a default Services, so options() falls back to OptionsContext::Program() whenever
// no options context is supplied.
OptionsDialog::OptionsDialog() : OptionsDialog(Services{}) {}

void OptionsDialog::PlaceOnMarkedArea(OptionsDialog& form)
{
    // The area stored so far is the starting point of the placement dialog.
    const FullScreenLayout::MarkedArea stored{form.tem_FSP_FullScreenPic_LeftBL, form.tem_FSP_FullScreenPic_TopBL,
                                              form.tem_FSP_FullScreenPic_WidthBL, form.tem_FSP_FullScreenPic_HeightBL};
    const std::optional<FullScreenLayout::MarkedArea> area =
        BackgroundAreaDialog::place(form.tem_FSP_FullScreenPic_Path, stored, &form);
    // A dialog that returns no area leaves both the area and the changed flag as they were.
    if (!area)
        return;
    form.tem_FSP_FullScreenPic_LeftBL = area->left;
    form.tem_FSP_FullScreenPic_TopBL = area->top;
    form.tem_FSP_FullScreenPic_WidthBL = area->width;
    form.tem_FSP_FullScreenPic_HeightBL = area->height;
    form.tem_FSP_FullScreenPic_Xiugai = true;
}

OptionsDialog::OptionsDialog(Services services, QWidget* parent) : QDialog(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("Form选项"));
    setWindowTitle(QStringLiteral("选项设置"));
    // buildControls must come first, because the other two calls use its widgets. Form_Load runs
    // after connectInterlocks, so its setChecked and setText calls emit toggled and textChanged,
    // which refresh the preview. These programmatic changes emit neither clicked nor textEdited,
    // so loading never runs the interlock rules.
    buildControls();
    connectInterlocks();
    Form_Load();
}

OptionsDialog::~OptionsDialog() = default;

// ---- Controls

void OptionsDialog::buildControls()
{
    // Two columns, so that the dialog fits a 1024x768 screen: the general and other settings on the left,
    // full screen, questions and the speech settings on the right. The long captions keep their width; the
    // columns share what is left.
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(buildGeneralSection());
    left->addWidget(separator());
    left->addWidget(buildOtherSection());
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(buildFullScreenSection());
    right->addWidget(separator());
    right->addWidget(buildQuestionSection());
    // With stretch 1, the speech column takes the spare height of the right column.
    right->addWidget(buildSpeechColumn(), 1);
    // The left and right columns share the spare width in the ratio 3 to 2.
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);

    OKButton = new QPushButton(QStringLiteral("确定"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("取消"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Where the settings are kept: beside the program, or in the user's data folder.
    auto* dataFolder = new QLabel(DataFolderText());
    dataFolder->setObjectName(QStringLiteral("Label数据文件夹"));
    // The text is selectable with the mouse so that it can be copied.
    dataFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(dataFolder);
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);

    auto* root = new QVBoxLayout(this);
    root->addLayout(columns);
    root->addLayout(buttons);

    // The remaining buttons are wired here because every one of them exists once the sections are
    // built.
    connect(OKButton, &QPushButton::clicked, this, &OptionsDialog::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &OptionsDialog::CancelButton_Click);
    connect(CommandTTS语音测试, &QPushButton::clicked, this, &OptionsDialog::CommandTTS语音测试_Click);
    connect(Command设置_全屏时使用自定义背景图, &QPushButton::clicked, this,
            &OptionsDialog::Command设置_全屏时使用自定义背景图_Click);
}

QWidget* OptionsDialog::buildGeneralSection()
{
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sectionLabel(u"通用", u"Label通用"));

    Check候选列表也随机排列 = new QCheckBox(QStringLiteral("候选列表也随机排列（不按源文件顺序，每次顺序不一样）"));
    Check候选列表也随机排列->setObjectName(QStringLiteral("Check候选列表也随机排列"));
    layout->addWidget(Check候选列表也随机排列);

    Check滚动时随机字符 = new QCheckBox(QStringLiteral("滚动时隐藏字符"));
    Check滚动时随机字符->setObjectName(QStringLiteral("Check滚动时随机字符"));
    layout->addWidget(Check滚动时随机字符);

    // Where characters are hidden: the number fields sit in the gaps of the captions.
    Frame滚动时随机字符样式选择 = new QGroupBox(QStringLiteral("隐藏位置选择"));
    Frame滚动时随机字符样式选择->setObjectName(QStringLiteral("Frame滚动时随机字符样式选择"));
    auto* positions = new QVBoxLayout(Frame滚动时随机字符样式选择);
    auto* positionGroup = new QButtonGroup(this);
    // The runs of spaces in these captions are the blanks that addCaptionGap later covers with
    // number fields.
    const char16_t* positionCaptions[] = {u"全部字符", u"首      位", u"末      位", u"中间第      位至第      位"};
    for (int i = 0; i < 4; ++i) {
        auto* option = new QRadioButton(u16(positionCaptions[i]));
        option->setObjectName(arrayName(u"Option滚动时随机字符样式", i));
        positionGroup->addButton(option, i);
        positions->addWidget(option);
        Option滚动时随机字符样式[std::size_t(i)] = option;
    }
    // Text随机字符是第几位 is used from index 1 to 4. Boxes 1 and 2 belong to options 1 and 2, while boxes
    // 3 and 4 both sit in the caption of option 3.
    for (int i = 1; i <= 4; ++i)
        Text随机字符是第几位[std::size_t(i)] = gapEdit(arrayName(u"Text随机字符是第几位", i));
    // The third argument must match the caption up to the start of the blanks, because its width
    // places the box. For box 4 it includes the first blanks and the text after them, so the box
    // lands in the second run of spaces.
    addCaptionGap(Option滚动时随机字符样式[1], Text随机字符是第几位[1], u16(u"首"));
    addCaptionGap(Option滚动时随机字符样式[2], Text随机字符是第几位[2], u16(u"末"));
    addCaptionGap(Option滚动时随机字符样式[3], Text随机字符是第几位[3], u16(u"中间第"));
    addCaptionGap(Option滚动时随机字符样式[3], Text随机字符是第几位[4], u16(u"中间第      位至第"));

    Frame符号选择 = new QGroupBox(QStringLiteral("替代符号选择"));
    Frame符号选择->setObjectName(QStringLiteral("Frame符号选择"));
    auto* symbols = new QVBoxLayout(Frame符号选择);
    auto* symbolGroup = new QButtonGroup(this);
    const char16_t* symbolCaptions[] = {u"随机产生", u"自定义字符:"};
    // Both symbol options share one button group, so checking one unchecks the other.
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(u16(symbolCaptions[i]));
        option->setObjectName(arrayName(u"Option替代符号选择", i));
        symbolGroup->addButton(option, i);
        Option替代符号选择[std::size_t(i)] = option;
    }
    // Option 0 stands alone, while option 1 shares a row with the custom character field.
    symbols->addWidget(Option替代符号选择[0]);
    // The field starts with one character, which Form_Load then replaces with the stored one.
    Text自定义替代字符 = new QLineEdit(QStringLiteral("？"));
    Text自定义替代字符->setObjectName(QStringLiteral("Text自定义替代字符"));
    Text自定义替代字符->setMaximumWidth(40);
    auto* custom = new QHBoxLayout;
    custom->addWidget(Option替代符号选择[1]);
    custom->addWidget(Text自定义替代字符);
    custom->addStretch(1);
    symbols->addLayout(custom);
    symbols->addStretch(1);

    auto* frames = new QHBoxLayout;
    frames->addWidget(Frame滚动时随机字符样式选择, 3);
    frames->addWidget(Frame符号选择, 2);
    layout->addLayout(frames);

    // This label shows the same sample that refreshPreview passes to HideChars, so the two lines
    // can be compared.
    Label1[0] = new QLabel(QStringLiteral("原信息：123456789012345"));
    Label1[0]->setObjectName(QStringLiteral("Label1_0"));
    Label2 = new QLabel(QStringLiteral("预览效果："));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label随机字符样式预览效果 = new QLabel;
    Label随机字符样式预览效果->setObjectName(QStringLiteral("Label随机字符样式预览效果"));
    // Plain text makes the HideChars result appear exactly as returned and never as rich text.
    Label随机字符样式预览效果->setTextFormat(Qt::PlainText);
    layout->addWidget(Label1[0]);
    auto* preview = new QHBoxLayout;
    preview->addWidget(Label2);
    preview->addWidget(Label随机字符样式预览效果, 1);
    layout->addLayout(preview);

    Check每次退出自动清除历史记录 = new QCheckBox(QStringLiteral("每次退出自动清除历史记录"));
    Check每次退出自动清除历史记录->setObjectName(QStringLiteral("Check每次退出自动清除历史记录"));
    layout->addWidget(Check每次退出自动清除历史记录);
    Check可验证抽取 =
        new QCheckBox(QStringLiteral("可验证抽取（结果由事先承诺的随机种子决定，不再取决于按“确定”的时机）"));
    Check可验证抽取->setObjectName(QStringLiteral("Check可验证抽取"));
    layout->addWidget(Check可验证抽取);
    Check自动设置滚动框字号 = new QCheckBox(QStringLiteral("自动设置滚动框字号(最佳字号),临时设置的字号下次失效。"));
    Check自动设置滚动框字号->setObjectName(QStringLiteral("Check自动设置滚动框字号"));
    layout->addWidget(Check自动设置滚动框字号);
    return section;
}

QWidget* OptionsDialog::buildFullScreenSection()
{
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sectionLabel(u"全屏", u"Label全屏"));

    Check全屏时使用自定义背景图 = new QCheckBox(QStringLiteral("全屏时使用自定义背景图"));
    Check全屏时使用自定义背景图->setObjectName(QStringLiteral("Check全屏时使用自定义背景图"));
    Command设置_全屏时使用自定义背景图 = new QPushButton(QStringLiteral("设置"));
    Command设置_全屏时使用自定义背景图->setObjectName(QStringLiteral("Command设置_全屏时使用自定义背景图"));
    auto* picture = new QHBoxLayout;
    picture->addWidget(Check全屏时使用自定义背景图);
    picture->addWidget(Command设置_全屏时使用自定义背景图);
    picture->addStretch(1);
    layout->addLayout(picture);

    Check全屏抽取时左侧显示候选列表 = new QCheckBox(QStringLiteral("全屏抽取时，左侧显示候选列表"));
    Check全屏抽取时左侧显示候选列表->setObjectName(QStringLiteral("Check全屏抽取时左侧显示候选列表"));
    layout->addWidget(Check全屏抽取时左侧显示候选列表);

    // With a projector beside the screen in use, the full-screen windows can open there.
    auto* screenLabel = new QLabel(QStringLiteral("全屏窗口显示在："));
    screenLabel->setObjectName(QStringLiteral("Label全屏显示屏幕"));
    // The list is filled by fillScreenList during Form_Load.
    Combo全屏显示屏幕 = new QComboBox;
    Combo全屏显示屏幕->setObjectName(QStringLiteral("Combo全屏显示屏幕"));
    Combo全屏显示屏幕->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    screenLabel->setBuddy(Combo全屏显示屏幕);
    auto* screenRow = new QHBoxLayout;
    screenRow->addWidget(screenLabel);
    screenRow->addWidget(Combo全屏显示屏幕);
    screenRow->addStretch(1);
    layout->addLayout(screenRow);
    return section;
}

QWidget* OptionsDialog::buildQuestionSection()
{
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sectionLabel(u"抽题:", u"Label抽题"));

    Check全屏抽题后显示答题框 = new QCheckBox(QStringLiteral("全屏抽题后显示答题框"));
    Check全屏抽题后显示答题框->setObjectName(QStringLiteral("Check全屏抽题后显示答题框"));
    layout->addWidget(Check全屏抽题后显示答题框);

    auto* type = new QHBoxLayout;
    auto* typeLabel = new QLabel(QStringLiteral("题型："));
    typeLabel->setObjectName(QStringLiteral("Label题型"));
    type->addWidget(typeLabel);
    auto* typeGroup = new QButtonGroup(this);
    const char16_t* typeCaptions[] = {u"单选", u"多选"};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(u16(typeCaptions[i]));
        option->setObjectName(arrayName(u"Option抽题的题型", i));
        typeGroup->addButton(option, i);
        type->addWidget(option);
        Option抽题的题型[std::size_t(i)] = option;
    }
    type->addStretch(1);
    layout->addLayout(type);

    Check抽题目后手动开始倒计时 = new QCheckBox(QStringLiteral("抽出题目后手动开始倒计时(留时间人工读题)"));
    Check抽题目后手动开始倒计时->setObjectName(QStringLiteral("Check抽题目后手动开始倒计时"));
    layout->addWidget(Check抽题目后手动开始倒计时);
    return section;
}

QWidget* OptionsDialog::buildOtherSection()
{
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sectionLabel(u"其它", u"Label其它"));

    Check抽取窗口一直置顶 = new QCheckBox(QStringLiteral("抽取窗口一直置顶（所有窗口的前面）"));
    Check抽取窗口一直置顶->setObjectName(QStringLiteral("Check抽取窗口一直置顶"));
    layout->addWidget(Check抽取窗口一直置顶);
    Check默认读入名字对应的滚动图片 = new QCheckBox(QStringLiteral("默认读入名字(文本)对应的滚动图片,不再询问"));
    Check默认读入名字对应的滚动图片->setObjectName(QStringLiteral("Check默认读入名字对应的滚动图片"));
    layout->addWidget(Check默认读入名字对应的滚动图片);
    Check名字对应的图片分目录存放 =
        new QCheckBox(QStringLiteral("名字对应的图片，分目录存放(不勾选则全部图片放在一个统一的文件夹)"));
    Check名字对应的图片分目录存放->setObjectName(QStringLiteral("Check名字对应的图片分目录存放"));
    layout->addWidget(Check名字对应的图片分目录存放);

    Check开始滚动后自动按确定 = new QCheckBox(QStringLiteral("[开始]滚动后自动按[确定]"));
    Check开始滚动后自动按确定->setObjectName(QStringLiteral("Check开始滚动后自动按确定"));
    layout->addWidget(Check开始滚动后自动按确定);
    // This flat group is visible only while Check开始滚动后自动按确定 is checked. connectInterlocks keeps it
    // in step, and Form_Load sets it once.
    Frame开始滚动后自动按确定_时间设定 = new QGroupBox;
    Frame开始滚动后自动按确定_时间设定->setObjectName(QStringLiteral("Frame开始滚动后自动按确定_时间设定"));
    Frame开始滚动后自动按确定_时间设定->setFlat(true);
    auto* frameLayout = new QHBoxLayout(Frame开始滚动后自动按确定_时间设定);
    // The blanks after the first part of this caption take the interval field, which is positioned
    // by addCaptionGap.
    auto* intervalLabel = new QLabel(QStringLiteral("时间间隔：       秒(请填1-99的数字)"));
    intervalLabel->setObjectName(QStringLiteral("Label时间间隔"));
    frameLayout->addWidget(intervalLabel);
    frameLayout->addStretch(1);
    Text时间间隔_开始滚动后自动按确定 = gapEdit(QStringLiteral("Text时间间隔_开始滚动后自动按确定"));
    Text时间间隔_开始滚动后自动按确定->setText(QStringLiteral("5"));
    Text时间间隔_开始滚动后自动按确定->setToolTip(QStringLiteral("请填1-99的数字"));
    addCaptionGap(intervalLabel, Text时间间隔_开始滚动后自动按确定, QStringLiteral("时间间隔："));
    layout->addWidget(Frame开始滚动后自动按确定_时间设定);

    auto* countdownLabel = new QLabel(QStringLiteral("手动倒计时器默认时间:"));
    countdownLabel->setObjectName(QStringLiteral("Label手动倒计时器默认时间"));
    layout->addWidget(countdownLabel);
    auto* countdown = new QHBoxLayout;
    const char16_t* units[] = {u"小时", u"分", u"秒"};
    const char16_t* unitNames[] = {u"Label小时", u"Label分", u"Label秒"};
    // Fields 0, 1 and 2 hold hours, minutes and seconds. ValidateOptions and OptionsFromControls
    // rely on that order.
    for (int i = 0; i < 3; ++i) {
        auto* edit = new QLineEdit(QStringLiteral("0"));
        edit->setObjectName(arrayName(u"Text手动倒计时器时间设定", i));
        edit->setAlignment(Qt::AlignRight);
        edit->setMaxLength(8);
        edit->setMaximumWidth(48);
        // The filter makes each countdown field select all of its text when it gets the focus.
        edit->installEventFilter(this);
        Text手动倒计时器时间设定[std::size_t(i)] = edit;
        auto* unit = new QLabel(u16(units[i]));
        unit->setObjectName(u16(unitNames[i]));
        countdown->addWidget(edit);
        countdown->addWidget(unit);
    }
    countdown->addStretch(1);
    layout->addLayout(countdown);
    return section;
}

QWidget* OptionsDialog::buildSpeechColumn()
{
    auto* column = new QFrame;
    column->setObjectName(QStringLiteral("Frame朗读"));
    column->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(column);

    Label10 = new QLabel(QStringLiteral("电脑朗读内容:"));
    Label10->setObjectName(QStringLiteral("Label10"));
    layout->addWidget(Label10);
    Check抽出即朗读 = new QCheckBox(QStringLiteral("抽出即电脑朗读(非题目)"));
    Check抽出即朗读->setObjectName(QStringLiteral("Check抽出即朗读"));
    layout->addWidget(Check抽出即朗读);
    Check抽出题目后即电脑朗读 = new QCheckBox(QStringLiteral("抽出题目后即电脑朗读:"));
    Check抽出题目后即电脑朗读->setObjectName(QStringLiteral("Check抽出题目后即电脑朗读"));
    layout->addWidget(Check抽出题目后即电脑朗读);
    auto* languageGroup = new QButtonGroup(this);
    const char16_t* languages[] = {u"中英文混合", u"只读中文", u"只读英文"};
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(u16(languages[i]));
        option->setObjectName(arrayName(u"Option抽出题目后即朗读的语种", i));
        languageGroup->addButton(option, i);
        layout->addWidget(option);
        Option抽出题目后即朗读的语种[std::size_t(i)] = option;
    }

    auto* readerLabel = new QLabel(QStringLiteral("朗读者:"));
    readerLabel->setObjectName(QStringLiteral("Label朗读者"));
    layout->addWidget(readerLabel);
    const char16_t* voiceLabels[] = {u"中文:", u"英文:"};
    const char16_t* voiceLabelNames[] = {u"Label中文", u"Label英文"};
    // These default names are the starting text of each box and also its placeholder.
    const char16_t* designVoices[] = {DefaultChineseVoiceName, DefaultEnglishVoiceName};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(u16(voiceLabels[i]));
        label->setObjectName(u16(voiceLabelNames[i]));
        auto* combo = new QComboBox;
        combo->setObjectName(arrayName(u"ComboTTS语音引擎", i));
        // The box is editable so that any voice name can be typed. NoInsert keeps typed names out
        // of the list.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        // Wide enough for a voice name; the list itself shows the longest one whole.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(16);
        combo->view()->setTextElideMode(Qt::ElideNone);
        // Form_Load later replaces this text with the stored voice name.
        combo->setCurrentText(u16(designVoices[i]));
        // An empty box means the default voice: say which.
        combo->lineEdit()->setPlaceholderText(u16(designVoices[i]));
        ComboTTS语音引擎[std::size_t(i)] = combo;
        auto* row = new QHBoxLayout;
        row->addWidget(label);
        row->addWidget(combo, 1);
        layout->addLayout(row);
    }

    auto* speedLabel = new QLabel(QStringLiteral("朗读速度:"));
    speedLabel->setObjectName(QStringLiteral("Label朗读速度"));
    Combo朗读速度 = new QComboBox;
    Combo朗读速度->setObjectName(QStringLiteral("Combo朗读速度"));
    // Adds the items -5 to 5 at indexes 0 to 10, so index 5 holds 0.
    for (int speed = -5; speed <= 5; ++speed)
        Combo朗读速度->addItem(QString::number(speed));
    Combo朗读速度->setCurrentIndex(5); // "0"
    auto* speedRow = new QHBoxLayout;
    speedRow->addWidget(speedLabel);
    speedRow->addWidget(Combo朗读速度, 1);
    layout->addLayout(speedRow);
    // The slider covers the same -5..5 range as the combo, and connectInterlocks keeps the two in
    // step.
    SliderTTS朗读速度 = new QSlider(Qt::Horizontal);
    SliderTTS朗读速度->setObjectName(QStringLiteral("SliderTTS朗读速度"));
    SliderTTS朗读速度->setRange(-5, 5);
    SliderTTS朗读速度->setSingleStep(1);
    SliderTTS朗读速度->setPageStep(1);
    SliderTTS朗读速度->setTickInterval(1);
    SliderTTS朗读速度->setTickPosition(QSlider::TicksBelow);
    SliderTTS朗读速度->setValue(0);
    layout->addWidget(SliderTTS朗读速度);

    CommandTTS语音测试 = new QPushButton(QStringLiteral("语音测试"));
    CommandTTS语音测试->setObjectName(QStringLiteral("CommandTTS语音测试"));
    layout->addWidget(CommandTTS语音测试);
    layout->addStretch(1);

    // The text is set by Form_Load from Module公共变量::OfficeVersionText.
    Label已安装的Office版本 = new QLabel;
    Label已安装的Office版本->setObjectName(QStringLiteral("Label已安装的Office版本"));
    Label已安装的Office版本->setWordWrap(true);
    Label已安装的Office版本->setTextFormat(Qt::PlainText);
    layout->addWidget(Label已安装的Office版本);
    return column;
}

// ---- Screen of the full-screen windows

void OptionsDialog::fillScreenList()
{
    // The list is rebuilt from scratch each time it is filled.
    Combo全屏显示屏幕->clear();
    // Item 0 carries empty data, which stands for the main window's screen. Every other item
    // carries the screen's name, which is what gets stored.
    Combo全屏显示屏幕->addItem(QStringLiteral("主窗口所在的屏幕"), QString());
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QScreen* s = screens[i];
        const QSize size = s->geometry().size();
        // Screens are numbered from 1 in the caption, e.g. the second screen shows 2 followed by
        // its name and its width by height.
        Combo全屏显示屏幕->addItem(QStringLiteral("屏幕%1：%2（%3×%4）")
                                       .arg(i + 1)
                                       .arg(s->name())
                                       .arg(size.width())
                                       .arg(size.height()),
                                   s->name());
    }
    // The first addItem after clear() makes item 0 current, so an empty stored choice leaves the
    // main-window item selected.
    const QString chosen = FullScreenScreenOption::load();
    if (chosen.isEmpty())
        return;
    int index = Combo全屏显示屏幕->findData(chosen);
    // A projector that is not connected now stays chosen: the windows go there once it is back.
    if (index < 0) {
        // The added item carries the stored name as its data, so OK sees no change and leaves the
        // file alone.
        Combo全屏显示屏幕->addItem(chosen + QStringLiteral("（未连接）"), chosen);
        index = Combo全屏显示屏幕->count() - 1;
    }
    Combo全屏显示屏幕->setCurrentIndex(index);
}

// ---- Number fields inside captions

void OptionsDialog::addCaptionGap(QWidget* owner, QLineEdit* edit, const QString& before)
{
    // Records a box over the spaces that follow before in the owner's caption, e.g. caption A   B
    // with before A gives the three spaces. Only the length of before is used to find where the
    // spaces start. Its text is measured again later to find the left edge.
    const QString caption = owner->property("text").toString();
    qsizetype end = before.size();
    while (end < caption.size() && caption[end] == u' ')
        ++end;
    // With the owner as parent, the box's geometry is in the owner's coordinates and the box is
    // drawn over the caption.
    edit->setParent(owner);
    // The box is a little taller than the caption's text: the caption makes room for it.
    owner->setMinimumHeight(std::max(owner->minimumHeight(), QFontMetrics(owner->font()).height() + 4));
    // One owner may hold several gaps; option 3 holds two.
    m_gaps.append({owner, edit, before, caption.mid(before.size(), end - before.size())});
    // The filter places the box again on every show, resize, font change and style change of the
    // owner.
    owner->installEventFilter(this);
}

void OptionsDialog::placeCaptionGap(const CaptionGap& gap)
{
    // Where the caption's text starts inside the control.
    int textLeft = 0;
    // For a radio button, the style's contents rectangle begins after the indicator, which is
    // where the caption's text starts.
    if (auto* button = qobject_cast<QRadioButton*>(gap.owner)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        textLeft = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button).left();
    } else if (auto* label = qobject_cast<QLabel*>(gap.owner)) {
        // For a label, the offset is the contents left plus the larger of the margin and a
        // positive indent. Any other owner uses 0.
        textLeft = label->contentsRect().left() + std::max(label->margin(), label->indent() > 0 ? label->indent() : 0);
    }
    const QFontMetrics metrics(gap.owner->font());
    const int left = textLeft + metrics.horizontalAdvance(gap.before);
    // The box fills the blanks of the caption and never reaches the text after them.
    const int width = std::max(metrics.horizontalAdvance(gap.blanks), 8);
    // The height is the edit's size hint at most, capped by the larger of the owner's height and
    // the text height plus 4. For example, a hint of 24, an owner of 20 and a text height of 16
    // give 20, placed at top 0.
    const int height = std::min(gap.edit->sizeHint().height(), std::max(gap.owner->height(), metrics.height() + 4));
    gap.edit->setGeometry(left, (gap.owner->height() - height) / 2, width, height);
    gap.edit->show();
}

bool OptionsDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Both the caption owners and the countdown fields are watched, so each event type checks
    // which kind it has.
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::FontChange:
    case QEvent::StyleChange:
        for (const CaptionGap& gap : std::as_const(m_gaps)) {
            if (gap.owner == watched)
                placeCaptionGap(gap);
        }
        break;
    case QEvent::FocusIn:
        // The countdown fields select all of their text when they get the focus.
        for (QLineEdit* edit : Text手动倒计时器时间设定) {
            // The select-all is deferred to the next event-loop pass, so the mouse press that gave
            // the focus does not undo it by placing the cursor.
            if (edit == watched)
                QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        }
        break;
    default:
        break;
    }
    // No event is consumed here: the base class always decides.
    return QDialog::eventFilter(watched, event);
}

// ---- Interlocks and the preview

void OptionsDialog::connectInterlocks()
{
    for (int i = 0; i < 4; ++i) {
        // clicked fires only on user action and runs the interlock rules. toggled fires on every
        // change, including programmatic ones, and only refreshes the preview.
        connect(Option滚动时随机字符样式[std::size_t(i)], &QRadioButton::clicked, this,
                [this, i] { positionOptionClicked(i); });
        connect(Option滚动时随机字符样式[std::size_t(i)], &QRadioButton::toggled, this, &OptionsDialog::refreshPreview);
    }
    for (int i = 0; i < 2; ++i) {
        connect(Option替代符号选择[std::size_t(i)], &QRadioButton::clicked, this,
                [this, i] { replacementOptionClicked(i); });
        connect(Option替代符号选择[std::size_t(i)], &QRadioButton::toggled, this, &OptionsDialog::refreshPreview);
    }
    // Typing a number chooses the position it belongs to; typing a character chooses the custom character.
    for (int i = 1; i <= 4; ++i) {
        QLineEdit* edit = Text随机字符是第几位[std::size_t(i)];
        connect(edit, &QLineEdit::textEdited, this, [this, i] {
            // Box 4 is the second box of option 3, so typing in it selects option 3.
            const int option = i == 4 ? 3 : i;
            Option滚动时随机字符样式[std::size_t(option)]->setChecked(true);
            positionOptionClicked(option);
        });
        connect(edit, &QLineEdit::textChanged, this, &OptionsDialog::refreshPreview);
    }
    connect(Text自定义替代字符, &QLineEdit::textEdited, this, [this] {
        Option替代符号选择[1]->setChecked(true);
        replacementOptionClicked(1);
    });
    connect(Text自定义替代字符, &QLineEdit::textChanged, this, &OptionsDialog::refreshPreview);

    // The interval frame follows the checkbox directly.
    connect(Check开始滚动后自动按确定, &QCheckBox::toggled, Frame开始滚动后自动按确定_时间设定, &QWidget::setVisible);

    // The combo and the slider update each other. Setting an unchanged value or index emits
    // nothing, so the exchange stops after one round.
    connect(Combo朗读速度, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            SliderTTS朗读速度->setValue(Combo朗读速度->itemText(index).toInt());
    });
    connect(SliderTTS朗读速度, &QSlider::valueChanged, this, [this](int value) {
        const int index = Combo朗读速度->findText(QString::number(value));
        if (index >= 0)
            Combo朗读速度->setCurrentIndex(index);
    });
}

void OptionsDialog::positionOptionClicked(int index)
{
    // Every character hidden: the custom character would only repeat itself, so random symbols.
    if (index == 0)
        Option替代符号选择[0]->setChecked(true);
    refreshPreview();
}

void OptionsDialog::replacementOptionClicked(int index)
{
    // This is the reverse of positionOptionClicked: choosing the custom character while all
    // characters are hidden moves the choice to option 2. With Form_Load's rule, that pair never
    // stays selected.
    if (index == 1 && Option滚动时随机字符样式[0]->isChecked())
        Option滚动时随机字符样式[2]->setChecked(true);
    refreshPreview();
}

void OptionsDialog::refreshPreview()
{
    // Returns while the preview label does not exist yet.
    if (!Label随机字符样式预览效果)
        return;
    // The numbers go through the same rounding and clamping as OptionsFromControls, so the preview
    // shows what OK would store.
    auto number = [this](int i) { return toInt16(roundedNumber(Text随机字符是第几位[std::size_t(i)])); };
    // When no option is checked, index 0 is used.
    const int style = std::max(checkedIndex(Option滚动时随机字符样式), 0);
    const int symbols = std::max(checkedIndex(Option替代符号选择), 0);
    Label随机字符样式预览效果->setText(HideChars(u16(PreviewSample), qint16(style), number(1), number(2), number(3),
                                                 number(4), qint16(symbols), Text自定义替代字符->text()));
}

// ---- Loading

void OptionsDialog::fillVoiceLists()
{
    // The design names stand for the engine's default Chinese and English voices.
    ComboTTS语音引擎[0]->addItem(u16(DefaultChineseVoiceName));
    ComboTTS语音引擎[1]->addItem(u16(DefaultEnglishVoiceName));
    // Names are sorted by text alone. An upper-case copy containing CHINESE or CN goes to the
    // Chinese list, e.g. a name with zh-CN, and every other name goes to the English list.
    for (const SpeechVoiceInfo& voice : std::as_const(m_services.voices)) {
        const QString name = voice.name();
        if (name.isEmpty())
            continue;
        const QString upper = name.toUpper();
        const bool chinese = upper.contains(QLatin1String("CHINESE")) || upper.contains(QLatin1String("CN"));
        QComboBox* combo = ComboTTS语音引擎[chinese ? 0 : 1];
        // An exact, case-sensitive match skips duplicates, including the default name added above.
        if (combo->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
            combo->addItem(name);
    }
}

OptionsContext& OptionsDialog::options() const
{
    // The supplied options context is used when set, otherwise the program-wide one.
    return m_services.options ? *m_services.options : OptionsContext::Program();
}

void OptionsDialog::Form_Load()
{
    const GeneralOptions& o = options().values();

    const QString office = Module公共变量::OfficeVersionText;
    // An empty version text shows the fixed message in place of a version.
    Label已安装的Office版本->setText(office.isEmpty() ? QStringLiteral("系统还未安装Office!")
                                                      : office + QStringLiteral("已安装"));
    // The voice lists are filled before the stored names are set, so a stored name that is in a
    // list selects its item.
    fillVoiceLists();

    Check抽取窗口一直置顶->setChecked(o.AlltheTimeBringMeToTop);
    Check候选列表也随机排列->setChecked(o.RandomWaitingList);
    Check滚动时随机字符->setChecked(o.RandomFlashing);
    // Text box i gets wei[i - 1], because the boxes are used from index 1.
    const qint16 wei[] = {o.RandomFlashing_Wei_1, o.RandomFlashing_Wei_2, o.RandomFlashing_Wei_3,
                          o.RandomFlashing_Wei_4};
    for (int i = 1; i <= 4; ++i)
        Text随机字符是第几位[std::size_t(i)]->setText(QString::number(wei[i - 1]));
    checkIndex(Option滚动时随机字符样式, o.RandomFlashingStyle);
    Text自定义替代字符->setText(o.RandomFlashing_MyChar);
    checkIndex(Option替代符号选择, o.RandomFlashing_CharStyle);
    // The dialog never offers every character replaced by the custom character: such a stored pair comes
    // up as the last characters replaced by it.
    if (Option滚动时随机字符样式[0]->isChecked() && Option替代符号选择[1]->isChecked())
        Option滚动时随机字符样式[2]->setChecked(true);
    Check每次退出自动清除历史记录->setChecked(o.DeleteHistoryWhenExit);
    Check可验证抽取->setChecked(VerifiableOption::enabled());
    Check自动设置滚动框字号->setChecked(o.AutoSetFontSize);
    Check全屏抽题后显示答题框->setChecked(o.ShowAnswerFrameAfterDone_ChouTi);
    checkIndex(Option抽题的题型, o.TiMuStyle_ChouTi);
    Check默认读入名字对应的滚动图片->setChecked(o.DefaultReadPic);
    Check开始滚动后自动按确定->setChecked(o.AutoClickOKAfterStart);
    // setChecked emits toggled only when the state changes, so the frame is set explicitly for the
    // case where the stored value equals the initial unchecked state.
    Frame开始滚动后自动按确定_时间设定->setVisible(o.AutoClickOKAfterStart);
    Text时间间隔_开始滚动后自动按确定->setText(QString::number(o.AutoClickOKAfterStart_Time));
    Check名字对应的图片分目录存放->setChecked(o.SetDifferentFolderForPics);
    tem_FSP_FullScreenPic_Path = o.FullScreenPic_Path;
    tem_FSP_FullScreenPic_LeftBL = o.FullScreenPic_LeftBL;
    tem_FSP_FullScreenPic_TopBL = o.FullScreenPic_TopBL;
    tem_FSP_FullScreenPic_WidthBL = o.FullScreenPic_WidthBL;
    tem_FSP_FullScreenPic_HeightBL = o.FullScreenPic_HeightBL;
    // The flag starts cleared, so the stored area is copied back only after the picture button
    // changes it.
    tem_FSP_FullScreenPic_Xiugai = false;
    Check全屏时使用自定义背景图->setChecked(o.FullScreenPic_Use);
    Check全屏抽取时左侧显示候选列表->setChecked(o.FullScreenShowHaoXuanList);
    fillScreenList();
    Check抽题目后手动开始倒计时->setChecked(o.ChouTiShouDongStartTime);
    Check抽出即朗读->setChecked(o.ReadafterChou_NotTiMu);
    Check抽出题目后即电脑朗读->setChecked(o.ReadafterChou_TiMu);
    checkIndex(Option抽出题目后即朗读的语种, o.ReadafterChou_TiMu_Style);
    // A negative total shows as zero. For example, 3725 seconds fills in 1, 2 and 5.
    const qint32 total = std::max<qint32>(o.MaxTime_PublicDaoJiShi_Second, 0);
    Text手动倒计时器时间设定[0]->setText(QString::number(total / 3600));
    Text手动倒计时器时间设定[1]->setText(QString::number(total % 3600 / 60));
    Text手动倒计时器时间设定[2]->setText(QString::number(total % 60));
    ComboTTS语音引擎[0]->setCurrentText(o.TTS_CnVoice);
    ComboTTS语音引擎[1]->setCurrentText(o.TTS_EnVoice);
    const int speed = Combo朗读速度->findText(QString::number(o.TTS_Speed));
    // A stored speed outside -5..5 falls back to the 0 item.
    Combo朗读速度->setCurrentIndex(speed >= 0 ? speed : Combo朗读速度->findText(QStringLiteral("0")));
    // The combo's signal already moves the slider when the index changes; this line covers an
    // index that stayed the same.
    SliderTTS朗读速度->setValue(Combo朗读速度->currentText().toInt());
    // One last refresh, after every field that affects the preview is set.
    refreshPreview();
}

// ---- OK and Cancel

bool OptionsDialog::ValidateOptions()
{
    // Shows an error box and returns false, so each check can end the validation in one statement.
    auto fail = [](const QString& message) {
        MessageBox::show(message, MsgIcon::Error);
        return false;
    };
    // The position and character checks apply only while hiding characters is on.
    if (Check滚动时随机字符->isChecked()) {
        for (int i = 1; i <= 2; ++i) {
            const double n = roundedNumber(Text随机字符是第几位[std::size_t(i)]);
            // The negated comparison also rejects NaN, which fails every comparison.
            if (!(n >= 1 && n <= 5))
                return fail(QStringLiteral("位数设置有误！应是界于1-5的整数！"));
        }
        const double start = roundedNumber(Text随机字符是第几位[3]);
        if (!(start >= 2))
            return fail(QStringLiteral("开始位数必须大于或等于2！"));
        // start must not exceed the end, e.g. 3 and 2 fail while 3 and 3 pass.
        if (!(start <= roundedNumber(Text随机字符是第几位[4])))
            return fail(QStringLiteral("末位应比初位数大！"));
        // The trimmed text is written back into the field, so the value stored later carries no
        // surrounding spaces.
        Text自定义替代字符->setText(Text自定义替代字符->text().trimmed());
        // toUcs4 counts code points, so a character stored as a surrogate pair counts as one,
        // while two letters or an empty field fail.
        if (Text自定义替代字符->text().toUcs4().size() != 1)
            return fail(QStringLiteral("自定义字符必须有且只有一个！"));
    }
    struct Range
    {
        double max;
        const char16_t* message;
    };
    // Every countdown field also needs at least 0. Only the upper limit differs between fields.
    const Range ranges[] = {{10, u"小时的设定范围为：0~10，请重新设定！"},
                            {59, u"分钟的设定范围为：0~59，请重新设定！"},
                            {59, u"秒的设定范围为：0~59，请重新设定！"}};
    for (int i = 0; i < 3; ++i) {
        const double n = roundedNumber(Text手动倒计时器时间设定[std::size_t(i)]);
        if (!(n >= 0 && n <= ranges[i].max))
            return fail(u16(ranges[i].message));
    }
    // The label asks for 1 to 99 seconds; only while the automatic Confirm is on does the number matter.
    if (Check开始滚动后自动按确定->isChecked()) {
        // The interval is rounded before the check, like every other field.
        const double seconds = roundedNumber(Text时间间隔_开始滚动后自动按确定);
        if (!(seconds >= 1 && seconds <= 99))
            return fail(QStringLiteral("时间间隔请填1-99的数字！"));
    }
    return true;
}

GeneralOptions OptionsDialog::OptionsFromControls() const
{
    // The result starts from the current values, so fields without a control here keep what is
    // stored.
    GeneralOptions o = options().values();
    o.RandomWaitingList = Check候选列表也随机排列->isChecked();
    o.RandomFlashing = Check滚动时随机字符->isChecked();
    // When no option is checked, the stored style is kept.
    if (const int style = checkedIndex(Option滚动时随机字符样式); style >= 0)
        o.RandomFlashingStyle = qint16(style);
    o.RandomFlashing_Wei_1 = toInt16(roundedNumber(Text随机字符是第几位[1]));
    o.RandomFlashing_Wei_2 = toInt16(roundedNumber(Text随机字符是第几位[2]));
    o.RandomFlashing_Wei_3 = toInt16(roundedNumber(Text随机字符是第几位[3]));
    o.RandomFlashing_Wei_4 = toInt16(roundedNumber(Text随机字符是第几位[4]));
    if (const int symbols = checkedIndex(Option替代符号选择); symbols >= 0)
        o.RandomFlashing_CharStyle = qint16(symbols);
    o.RandomFlashing_MyChar = Text自定义替代字符->text();
    o.DeleteHistoryWhenExit = Check每次退出自动清除历史记录->isChecked();
    o.AutoSetFontSize = Check自动设置滚动框字号->isChecked();
    o.ShowAnswerFrameAfterDone_ChouTi = Check全屏抽题后显示答题框->isChecked();
    // Unlike the other option groups, no checked button here gives 1.
    o.TiMuStyle_ChouTi = Option抽题的题型[0]->isChecked() ? 0 : 1;
    o.AlltheTimeBringMeToTop = Check抽取窗口一直置顶->isChecked();
    o.DefaultReadPic = Check默认读入名字对应的滚动图片->isChecked();
    o.AutoClickOKAfterStart = Check开始滚动后自动按确定->isChecked();
    o.AutoClickOKAfterStart_Time = toInt16(roundedNumber(Text时间间隔_开始滚动后自动按确定));
    o.SetDifferentFolderForPics = Check名字对应的图片分目录存放->isChecked();
    // The area is copied only when the picture button changed it during this dialog.
    if (tem_FSP_FullScreenPic_Xiugai) {
        o.FullScreenPic_Path = tem_FSP_FullScreenPic_Path;
        o.FullScreenPic_LeftBL = tem_FSP_FullScreenPic_LeftBL;
        o.FullScreenPic_TopBL = tem_FSP_FullScreenPic_TopBL;
        o.FullScreenPic_WidthBL = tem_FSP_FullScreenPic_WidthBL;
        o.FullScreenPic_HeightBL = tem_FSP_FullScreenPic_HeightBL;
    }
    o.FullScreenPic_Use = Check全屏时使用自定义背景图->isChecked();
    o.FullScreenShowHaoXuanList = Check全屏抽取时左侧显示候选列表->isChecked();
    o.ChouTiShouDongStartTime = Check抽题目后手动开始倒计时->isChecked();
    o.ReadafterChou_NotTiMu = Check抽出即朗读->isChecked();
    o.ReadafterChou_TiMu = Check抽出题目后即电脑朗读->isChecked();
    const int language = checkedIndex(Option抽出题目后即朗读的语种);
    o.ReadafterChou_TiMu_Style = qint16(language >= 0 ? language : 3); // 3: none chosen
    // The checks keep each field within its range, so the total fits easily.
    double total = 0;
    const double factors[] = {3600, 60, 1};
    for (int i = 0; i < 3; ++i)
        total += roundedNumber(Text手动倒计时器时间设定[std::size_t(i)]) * factors[i];
    // A zero total, or one beyond qint32, becomes 0, which OKButton_Click warns about. For
    // example, 1 hour, 2 minutes and 5 seconds give 3725.
    o.MaxTime_PublicDaoJiShi_Second = total > 0 && total <= std::numeric_limits<qint32>::max() ? qint32(total) : 0;
    o.TTS_CnVoice = ComboTTS语音引擎[0]->currentText();
    o.TTS_EnVoice = ComboTTS语音引擎[1]->currentText();
    o.TTS_Speed = qint16(Combo朗读速度->currentText().toInt());
    return o;
}

void OptionsDialog::OKButton_Click()
{
    if (!ValidateOptions())
        return;
    const GeneralOptions chosen = OptionsFromControls();
    // The warning does not stop OK: the options are still applied.
    if (chosen.MaxTime_PublicDaoJiShi_Second <= 0)
        MessageBox::show(QStringLiteral("倒计时时间设得太小了吧？"), MsgIcon::Warning);
    // The flag is cleared once the area has been taken into chosen.
    tem_FSP_FullScreenPic_Xiugai = false;
    // The program goes on with what the file holds; when the file cannot be written (the user has been
    // told) it goes on with the choices for the rest of this run.
    Prompt report;
    // Any messages from apply are gathered in report and shown together right after.
    options().apply(chosen, &report);
    ShowPrompt(report);
    // The switch file is written only when the box differs from this run's value. On failure, save
    // has still taken the new value for this run.
    if (QString error; Check可验证抽取->isChecked() != VerifiableOption::enabled() &&
                       !VerifiableOption::save(Check可验证抽取->isChecked(), &error))
        MessageBox::show(error, MsgIcon::Error);
    // The main-window item has empty data, and it is compared against the stored choice like any
    // screen name.
    if (QString error, screen = Combo全屏显示屏幕->currentData().toString();
        screen != FullScreenScreenOption::load() && !FullScreenScreenOption::save(screen, &error))
        MessageBox::show(error, MsgIcon::Error);
    // The dialog closes even after an error message from either file.
    accept();
}

void OptionsDialog::CancelButton_Click()
{
    reject();
}

// ---- Speech test and background picture

void OptionsDialog::CommandTTS语音测试_Click()
{
    // Without a speak service, for example when no AudioControl was given, the test does nothing.
    if (!m_services.speak)
        return;
    // Speaking returns at once; a second click starts the test again in place of the first.
    const int language = std::max(checkedIndex(Option抽出题目后即朗读的语种), 0);
    // Passes 100 as YinLiang, -3 as BaseYuShu and the slider's value as ExtendYuShu, together with
    // the current text of both voice boxes.
    m_services.speak(QStringLiteral("欢迎使用青岚随机抽取系统！Welcome to use qinglan yet random system!"),
                     ComboTTS语音引擎[0]->currentText(), ComboTTS语音引擎[1]->currentText(), language, 100, -3,
                     SliderTTS朗读速度->value(), true);
}

void OptionsDialog::Command设置_全屏时使用自定义背景图_Click()
{
    // With no stored path, the file dialog opens at once. Otherwise the user is asked first, and
    // answering No opens the file dialog.
    bool choose = tem_FSP_FullScreenPic_Path.isEmpty();
    if (!choose) {
        const MsgAnswer answer = MessageBox::show(QStringLiteral("还使用上次设定的图片:") + tem_FSP_FullScreenPic_Path +
                                                      QStringLiteral("吗？"),
                                                  MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes);
        // Yes, the default, keeps the stored path.
        choose = answer == MsgAnswer::No;
    }
    if (choose) {
        const QString file =
            FileDialog::getOpenFileName(QStringLiteral("选择全屏背景图片"), QString(),
                                        QStringLiteral("JPG图片( *.jpg);;BMP图片( *.bmp);;Gif图片( *.gif)"));
        // Cancelling the file dialog leaves the path and the area unchanged.
        if (file.isEmpty())
            return;
        tem_FSP_FullScreenPic_Path = file;
    }
    // The file must exist whether it was just chosen or kept from before; otherwise no placement
    // runs.
    if (!QFileInfo(tem_FSP_FullScreenPic_Path).isFile()) {
        MessageBox::show(QStringLiteral("文件") + tem_FSP_FullScreenPic_Path + QStringLiteral(" 不存在！"),
                         MsgIcon::Error);
        return;
    }
    // Both placement paths raise the changed flag, so OK copies the picture's path and area.
    if (m_services.placePicture)
        m_services.placePicture(*this);
    else
        PlaceOnWholeScreen(*this);
}
