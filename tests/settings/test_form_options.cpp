/*
 * Tests the options dialog against GeneralSet.dat files built by OptionsFiles: full() turns every
 * switch on, quiet() turns them off, and withLine sets one key's line. The tests cover captions
 * and controls, and a byte-exact load-then-OK round trip. They check that every key is written
 * from its control, and that options handed in through an OptionsContext stay apart from the
 * program's. They also cover the hiding preview and interlocks, OK validation, the speech test
 * through the speak service or an AudioControl, the background picture, and opening in place of
 * the main window. init resets the shared Module公共变量 state and seeds RandomSource, so random
 * preview symbols repeat from run to run.
 */
#include "OptionsFiles.h"
#include "FormTestHelpers.h"
#include "TestSupport.h"
#include "core/ui/Dialogs.h"
#include "core/Gbk.h"
#include "core/RandomSource.h"
#include "core/SharedState.h"
#include "display/AudioControl.h"
#include "display/RecordingSoundBackend.h"
#include "display/RecordingSpeechBackend.h"
#include "settings/GeneralOptions.h"
#include "settings/HideChars.h"
#include "settings/VerifiableOption.h"
#include "settings/ui/OptionsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QLayout>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Object names and texts are written as narrow UTF-8 literals. This helper converts them,
// including the Chinese names used for every findChild lookup.
QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

using OptionsFiles::withLine;

// Selecting all and then sending one key press that carries the whole text replaces the contents
// as if it were typed. Typing runs the interlocks that pick a position or the custom character,
// which a plain setText bypasses.
void setField(OptionsDialog& f, const char* name, const QString& text)
{
    QLineEdit* edit = child<QLineEdit>(&f, name);
    edit->setFocus();
    edit->selectAll();
    // Typed (Chinese included), so the interlocks run.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
}

// Only the id is filled in. The tests expect the voice lists to show the part after the backslash.
SpeechVoiceInfo voice(const char* id)
{
    SpeechVoiceInfo v;
    v.id = u(id);
    return v;
}

// Holds the arguments of one call to services.speak, in the order they are passed.
struct SpeakCall
{
    QString text, cn, en;
    int yuZhong, yinLiang, base, extend;
    bool wait;
};

} // namespace

class TestFormOptions : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<TempProgramFolder>();
        // The options are reset to a default GeneralOptions, so tests that load no file start from
        // the defaults, and one test's edits never leak into the next.
        Module公共变量::Options() = GeneralOptions();
        Module公共变量::OfficeVersionText.clear();
        // With a fixed seed, the random replacement symbols in the preview are the same on every
        // run.
        RandomSource::setSeed(11);
    }
    void cleanup() { m_dir.reset(); }

    void controlsCarryTheirCaptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // The captions must match exactly, including the runs of spaces in the position options.
        const char* rows[][2] = {
            {"Check候选列表也随机排列", "候选列表也随机排列（不按源文件顺序，每次顺序不一样）"},
            {"Check滚动时随机字符", "滚动时隐藏字符"},
            {"Frame滚动时随机字符样式选择", "隐藏位置选择"},
            {"Option滚动时随机字符样式_0", "全部字符"},
            {"Option滚动时随机字符样式_1", "首      位"},
            {"Option滚动时随机字符样式_2", "末      位"},
            {"Option滚动时随机字符样式_3", "中间第      位至第      位"},
            {"Frame符号选择", "替代符号选择"},
            {"Option替代符号选择_0", "随机产生"},
            {"Option替代符号选择_1", "自定义字符:"},
            {"Label1_0", "原信息：123456789012345"},
            {"Label2", "预览效果："},
            {"Check每次退出自动清除历史记录", "每次退出自动清除历史记录"},
            {"Check自动设置滚动框字号", "自动设置滚动框字号(最佳字号),临时设置的字号下次失效。"},
            {"Check全屏时使用自定义背景图", "全屏时使用自定义背景图"},
            {"Command设置_全屏时使用自定义背景图", "设置"},
            {"Check全屏抽取时左侧显示候选列表", "全屏抽取时，左侧显示候选列表"},
            {"Check全屏抽题后显示答题框", "全屏抽题后显示答题框"},
            {"Option抽题的题型_0", "单选"},
            {"Option抽题的题型_1", "多选"},
            {"Check抽题目后手动开始倒计时", "抽出题目后手动开始倒计时(留时间人工读题)"},
            {"Check抽取窗口一直置顶", "抽取窗口一直置顶（所有窗口的前面）"},
            {"Check默认读入名字对应的滚动图片", "默认读入名字(文本)对应的滚动图片,不再询问"},
            {"Check名字对应的图片分目录存放", "名字对应的图片，分目录存放(不勾选则全部图片放在一个统一的文件夹)"},
            {"Check开始滚动后自动按确定", "[开始]滚动后自动按[确定]"},
            {"Label10", "电脑朗读内容:"},
            {"Check抽出即朗读", "抽出即电脑朗读(非题目)"},
            {"Check抽出题目后即电脑朗读", "抽出题目后即电脑朗读:"},
            {"Option抽出题目后即朗读的语种_0", "中英文混合"},
            {"Option抽出题目后即朗读的语种_1", "只读中文"},
            {"Option抽出题目后即朗读的语种_2", "只读英文"},
            {"CommandTTS语音测试", "语音测试"},
            {"OKButton", "确定"},
            {"CancelButton", "取消"},
        };
        for (const auto& row : rows)
            QTest::newRow(row[0]) << u(row[0]) << u(row[1]);
    }
    void controlsCarryTheirCaptions()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        OptionsDialog f;
        QCOMPARE(f.objectName(), u("Form选项"));
        QWidget* w = f.findChild<QWidget*>(name);
        QVERIFY2(w, qPrintable(name));
        // Group boxes show their caption as the title. Every other control is compared through its
        // text property.
        if (auto* box = qobject_cast<QGroupBox*>(w))
            QCOMPARE(box->title(), caption);
        else
            QCOMPARE(w->property("text").toString(), caption);
    }

    void fieldsAndListsExist()
    {
        OptionsDialog f;
        for (const char* name :
             {"Text随机字符是第几位_1", "Text随机字符是第几位_2", "Text随机字符是第几位_3", "Text随机字符是第几位_4",
              "Text自定义替代字符", "Text时间间隔_开始滚动后自动按确定", "Text手动倒计时器时间设定_0",
              "Text手动倒计时器时间设定_1", "Text手动倒计时器时间设定_2"})
            QVERIFY2(f.findChild<QLineEdit*>(u(name)), name);
        // The position boxes are indexed by their number, so index 3 is the box named _3.
        QCOMPARE(f.Text随机字符是第几位[3]->objectName(), u("Text随机字符是第几位_3"));
        QCOMPARE(child<QLineEdit>(&f, "Text时间间隔_开始滚动后自动按确定")->toolTip(), u("请填1-99的数字"));
        QVERIFY(child<QGroupBox>(&f, "Frame开始滚动后自动按确定_时间设定"));
        QCOMPARE(child<QComboBox>(&f, "ComboTTS语音引擎_0"), f.ComboTTS语音引擎[0]);
        QCOMPARE(child<QComboBox>(&f, "ComboTTS语音引擎_1"), f.ComboTTS语音引擎[1]);
        QComboBox* speed = child<QComboBox>(&f, "Combo朗读速度");
        // The speed list holds the 11 values from -5 to 5, the same range as the slider.
        QCOMPARE(speed->count(), 11);
        QCOMPARE(speed->itemText(0), u("-5"));
        QCOMPARE(speed->itemText(10), u("5"));
        QSlider* slider = child<QSlider>(&f, "SliderTTS朗读速度");
        QCOMPARE(slider->minimum(), -5);
        QCOMPARE(slider->maximum(), 5);
        QVERIFY(child<QLabel>(&f, "Label已安装的Office版本"));
        QVERIFY(child<QLabel>(&f, "Label随机字符样式预览效果"));
        QStringList sections;
        // The texts of all labels are collected once, and each expected section text must appear
        // among them.
        for (QLabel* label : f.findChildren<QLabel*>())
            sections.append(label->text());
        for (const char* text : {"通用", "全屏", "抽题:", "其它", "题型：", "手动倒计时器默认时间:", "小时", "分", "秒",
                                 "朗读者:", "中文:", "英文:", "朗读速度:", "时间间隔：       秒(请填1-99的数字)"})
            QVERIFY2(sections.contains(u(text)), text);
    }

    // Load, OK: the file comes out as it went in, byte for byte.
    void okWritesWhatWasLoaded_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("every switch on") << OptionsFiles::full();
        QTest::newRow("every switch off") << OptionsFiles::quiet();
        // RandomFlashingStyle 1 with RandomFlashing_CharStyle 0 selects hiding the first
        // characters.
        QTest::newRow("hiding the first characters") << withLine(
            withLine(OptionsFiles::full(), u("RandomFlashingStyle"), u("1")), u("RandomFlashing_CharStyle"), u("0"));
        QTest::newRow("single choice, mixed speech") << withLine(
            withLine(OptionsFiles::full(), u("TiMuStyle_ChouTi"), u("0")), u("ReadafterChou_TiMu_Style"), u("0"));
        // 36000 seconds is the ten-hour maximum, the largest value the hour box accepts (0~10).
        QTest::newRow("countdown of ten hours")
            << withLine(OptionsFiles::quiet(), u("MaxTime_PublicDaoJiShi_Second"), u("36000"));
        QTest::newRow("speed 0, Chinese only")
            << withLine(withLine(OptionsFiles::quiet(), u("TTS_Speed"), u("0")), u("ReadafterChou_TiMu_Style"), u("1"));
    }
    void okWritesWhatWasLoaded()
    {
        QFETCH(QStringList, lines);
        const QByteArray bytes = OptionsFiles::bytes(lines);
        m_dir->writeBytes(u("GeneralSet.dat"), bytes);
        // The file is loaded before the dialog is made, so the dialog shows the file's values.
        QVERIFY(LoadGeneralOptions());
        const GeneralOptions loaded = Module公共变量::Options();
        OptionsDialog f;
        f.OKButton->click();
        QCOMPARE(MessageBox::history(), QStringList());
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // Comparing the decoded text first makes a failure show readable lines. The raw bytes are
        // then compared to catch differences in encoding or line endings.
        QCOMPARE(QString::fromUtf8(fromGbk(m_dir->readBytes(u("GeneralSet.dat"))).toUtf8()), fromGbk(bytes));
        QCOMPARE(m_dir->readBytes(u("GeneralSet.dat")), bytes);
        // OK must also leave the shared options equal to what was loaded.
        QVERIFY(Module公共变量::Options() == loaded);
    }

    // Every key the dialog edits is written from its control, not from the options it was opened with:
    // the options change behind the open dialog, and only the picture's place follows them.
    void everyKeyComesFromItsControl_data()
    {
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("behind");
        QTest::newRow("on over off") << OptionsFiles::full() << OptionsFiles::quiet();
        QTest::newRow("off over on") << OptionsFiles::quiet() << OptionsFiles::full();
    }
    void everyKeyComesFromItsControl()
    {
        QFETCH(QStringList, shown);
        QFETCH(QStringList, behind);
        m_dir->writeBytes(u("GeneralSet.dat"), OptionsFiles::bytes(shown));
        LoadGeneralOptions();
        OptionsDialog f;
        // The shared options are replaced after the dialog has read them. Only keys the dialog
        // does not take from its controls can then come from behind.
        Module公共变量::Options() = GeneralOptions();
        QVERIFY(ReadGeneralOptions(OptionsFiles::bytes(behind), Module公共变量::Options(), nullptr));
        f.OKButton->click();
        QCOMPARE(MessageBox::history(), QStringList());
        QStringList expected = shown;
        // Every FullScreenPic_ line except FullScreenPic_Use= takes behind's line at the same
        // index. This works only because full() and quiet() list the keys in the same order.
        for (qsizetype i = 0; i < expected.size(); ++i) {
            if (expected[i].startsWith(u("FullScreenPic_")) && !expected[i].startsWith(u("FullScreenPic_Use=")))
                expected[i] = behind[i];
        }
        QCOMPARE(fromGbk(m_dir->readBytes(u("GeneralSet.dat"))), fromGbk(OptionsFiles::bytes(expected)));
    }

    // A dialog handed options of its own shows and changes those and their file, never the program's.
    void handedOptionsStayApartFromTheProgram()
    {
        m_dir->writeBytes(u("other.dat"), OptionsFiles::bytes(OptionsFiles::full()));
        GeneralOptions own;
        // The context binds the own struct to other.dat. The path is joined without a separator,
        // so m_dir->path() ends with one.
        OptionsContext context(own, m_dir->path() + u("other.dat"));
        QVERIFY(context.reload());
        OptionsDialog::Services services;
        services.options = &context;
        OptionsDialog f(services);
        QCOMPARE(f.Text自定义替代字符->text(), u("★"));
        f.Text自定义替代字符->setText(u("◆"));
        f.OKButton->click();
        QCOMPARE(own.RandomFlashing_MyChar, u("◆"));
        QVERIFY(fromGbk(m_dir->readBytes(u("other.dat"))).contains(u("RandomFlashing_MyChar=◆")));
        QCOMPARE(Module公共变量::Options().RandomFlashing_MyChar, GeneralOptions().RandomFlashing_MyChar);
        QVERIFY(!QFile::exists(m_dir->path() + u("GeneralSet.dat")));
    }

    void controlsShowTheOptions()
    {
        m_dir->writeBytes(u("GeneralSet.dat"), OptionsFiles::bytes(OptionsFiles::full()));
        LoadGeneralOptions();
        Module公共变量::OfficeVersionText = u("LibreOffice 7.4");
        OptionsDialog f;
        QVERIFY(f.Option滚动时随机字符样式[3]->isChecked());
        QVERIFY(f.Option替代符号选择[1]->isChecked());
        QCOMPARE(f.Text随机字符是第几位[4]->text(), u("9"));
        QCOMPARE(f.Text自定义替代字符->text(), u("★"));
        QVERIFY(f.Option抽题的题型[1]->isChecked());
        QVERIFY(f.Option抽出题目后即朗读的语种[2]->isChecked());
        QCOMPARE(f.Text手动倒计时器时间设定[0]->text(), u("10"));
        QCOMPARE(f.Text手动倒计时器时间设定[1]->text(), u("59"));
        QCOMPARE(f.Text手动倒计时器时间设定[2]->text(), u("59"));
        QCOMPARE(f.ComboTTS语音引擎[0]->currentText(), u("普通话 女声")); // kept though the engine lacks it
        QCOMPARE(f.Combo朗读速度->currentText(), u("-5"));
        QCOMPARE(f.SliderTTS朗读速度->value(), -5);
        QVERIFY(!f.Frame开始滚动后自动按确定_时间设定->isHidden());
        QCOMPARE(f.tem_FSP_FullScreenPic_Path, u("/home/老师/图片/a=b.jpg"));
        // QCOMPARE on doubles compares fuzzily, so this one-third ratio survives the file's text
        // form.
        QCOMPARE(f.tem_FSP_FullScreenPic_WidthBL, 0.3333333333333333);
        QVERIFY(!f.tem_FSP_FullScreenPic_Xiugai);
        QCOMPARE(f.Label已安装的Office版本->text(), u("LibreOffice 7.4已安装"));
        // The sample 123456789012345 with the middle option and box 4 at 9 replaces the second
        // through ninth characters with ★. That leaves 1, then eight ★, then 012345, which is
        // still 15 characters.
        QCOMPARE(f.Label随机字符样式预览效果->text(), u("1★★★★★★★★012345"));
    }

    void noFileShowsZeros()
    {
        OptionsDialog f;
        // With no file, all four position boxes show 0.
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(f.Text随机字符是第几位[std::size_t(i)]->text(), u("0"));
        QCOMPARE(f.Text自定义替代字符->text(), QString());
        QVERIFY(f.Option滚动时随机字符样式[0]->isChecked());
        QVERIFY(f.Option替代符号选择[0]->isChecked());
        QVERIFY(f.Frame开始滚动后自动按确定_时间设定->isHidden());
        QCOMPARE(f.Label已安装的Office版本->text(), u("系统还未安装Office!"));
        // With hiding off, OK warns about the countdown and stores 0.
        f.OKButton->click();
        QCOMPARE(MessageBox::history(), QStringList{u("倒计时时间设得太小了吧？")});
        // The countdown is stored as 0 even after the warning.
        QVERIFY(m_dir->readBytes(u("GeneralSet.dat")).contains("MaxTime_PublicDaoJiShi_Second=0\r\n"));
    }

    void allCharactersWithTheCustomCharacterComesUpAsLast()
    {
        m_dir->writeBytes(u("GeneralSet.dat"),
                          OptionsFiles::bytes(withLine(OptionsFiles::full(), u("RandomFlashingStyle"), u("0"))));
        LoadGeneralOptions();
        OptionsDialog f;
        QVERIFY(f.Option滚动时随机字符样式[2]->isChecked());
        QVERIFY(f.Option替代符号选择[1]->isChecked());
    }

    void previewFollowsTheFields_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("numbers"); // boxes 1 to 4
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("expected");
        // Positions are 1 for first, 2 for last and 3 for middle. The list holds boxes 1 to 4,
        // where box 1 is the first count, box 2 the last count, and boxes 3 and 4 the middle
        // range.
        const QStringList n = {u("3"), u("2"), u("2"), u("5")};
        QTest::newRow("first 3") << 1 << n << u("？") << u("？？？456789012345");
        QTest::newRow("last 2") << 2 << n << u("*") << u("1234567890123**");
        QTest::newRow("middle 2 to 5") << 3 << n << u("？") << u("1？？？？6789012345");
        QTest::newRow("middle 3 to 3") << 3 << QStringList{u("1"), u("1"), u("3"), u("3")} << u("#")
                                       << u("12#456789012345");
        // The values are rounded half to even: 2.5 becomes 2 and 4.5 becomes 4. That replaces
        // characters 2 to 4, giving 1xxx56789012345.
        QTest::newRow("rounded 2.5 to 4.5")
            << 3 << QStringList{u("1"), u("1"), u("2.5"), u("4.5")} << u("x") << u("1xxx56789012345");
        // A first count of 20 is beyond the 15-character sample. The preview still keeps the final
        // character, giving fourteen # and then 5.
        QTest::newRow("first 20 keeps one")
            << 1 << QStringList{u("20"), u("1"), u("2"), u("2")} << u("#") << u("##############5");
        // Each hidden character becomes the whole custom text. Two characters of "ab" each, on the
        // last two, lengthen the sample from 15 to 17.
        QTest::newRow("a longer custom text")
            << 2 << QStringList{u("1"), u("2"), u("2"), u("2")} << u("ab") << u("1234567890123abab");
    }
    void previewFollowsTheFields()
    {
        QFETCH(int, position);
        QFETCH(QStringList, numbers);
        QFETCH(QString, character);
        QFETCH(QString, expected);
        OptionsDialog f;
        // The boxes are set with setText so the interlocks do not pick a position. The position
        // option is then clicked explicitly.
        for (int i = 1; i <= 4; ++i)
            f.Text随机字符是第几位[std::size_t(i)]->setText(numbers[i - 1]);
        f.Option滚动时随机字符样式[std::size_t(position)]->click();
        setField(f, "Text自定义替代字符", character);
        QVERIFY(f.Option替代符号选择[1]->isChecked());
        QCOMPARE(f.Label随机字符样式预览效果->text(), expected);
    }

    void previewWithRandomSymbols()
    {
        OptionsDialog f;
        // setText leaves the random-symbol option chosen. Typing 4 into box 2 then selects the
        // last-characters position.
        f.Text自定义替代字符->setText(u("？"));
        setField(f, "Text随机字符是第几位_2", u("4"));
        QVERIFY(f.Option滚动时随机字符样式[2]->isChecked());
        QString text = f.Label随机字符样式预览效果->text();
        QCOMPARE(text.left(11), u("12345678901"));
        QCOMPARE(text.size(), 15);
        // The last four characters are replaced, each by a symbol drawn from MaskSymbols.
        for (QChar c : text.mid(11))
            QVERIFY(QStringView(MaskSymbols).contains(c));
        // Every character: the replacement goes back to random symbols.
        f.Option替代符号选择[1]->click();
        QVERIFY(f.Label随机字符样式预览效果->text().endsWith(u("？？？？")));
        // Going back to every character also resets the replacement to random symbols, and all 15
        // characters are then masked.
        f.Option滚动时随机字符样式[0]->click();
        QVERIFY(f.Option替代符号选择[0]->isChecked());
        text = f.Label随机字符样式预览效果->text();
        QCOMPARE(text.size(), 15);
        for (QChar c : text)
            QVERIFY(QStringView(MaskSymbols).contains(c));
    }

    void interlocks()
    {
        OptionsDialog f;
        // The custom character while every character is hidden moves to the last characters.
        QVERIFY(f.Option滚动时随机字符样式[0]->isChecked());
        f.Option替代符号选择[1]->click();
        QVERIFY(f.Option滚动时随机字符样式[2]->isChecked());
        // Typing into a number box chooses its position; box 4 belongs to the middle.
        setField(f, "Text随机字符是第几位_1", u("2"));
        QVERIFY(f.Option滚动时随机字符样式[1]->isChecked());
        setField(f, "Text随机字符是第几位_4", u("6"));
        QVERIFY(f.Option滚动时随机字符样式[3]->isChecked());
        // Typing the character chooses the custom character.
        f.Option替代符号选择[0]->click();
        setField(f, "Text自定义替代字符", u("@"));
        QVERIFY(f.Option替代符号选择[1]->isChecked());
        // The automatic Confirm shows its interval.
        QVERIFY(f.Frame开始滚动后自动按确定_时间设定->isHidden());
        f.Check开始滚动后自动按确定->click();
        QVERIFY(!f.Frame开始滚动后自动按确定_时间设定->isHidden());
        f.Check开始滚动后自动按确定->click();
        QVERIFY(f.Frame开始滚动后自动按确定_时间设定->isHidden());
        // The speed list and the slider follow each other.
        f.Combo朗读速度->setCurrentIndex(f.Combo朗读速度->findText(u("3")));
        QCOMPARE(f.SliderTTS朗读速度->value(), 3);
        f.SliderTTS朗读速度->setValue(-4);
        QCOMPARE(f.Combo朗读速度->currentText(), u("-4"));
    }

    void countdownFieldsSelectTheirTextOnFocus()
    {
        // The value is set before construction, so the three countdown boxes start with non-empty
        // text to select.
        Module公共变量::Options().MaxTime_PublicDaoJiShi_Second = 3725;
        OptionsDialog f;
        // The window is shown and made active because focus, and with it the select-all, only
        // reaches widgets in the active window. QTRY waits in case the selection happens after the
        // focus event.
        f.show();
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        for (int i = 0; i < 3; ++i) {
            QLineEdit* edit = f.Text手动倒计时器时间设定[std::size_t(i)];
            edit->deselect();
            edit->setFocus(Qt::MouseFocusReason);
            QTRY_COMPARE(edit->selectedText(), edit->text());
        }
    }

    void validation_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        // An empty message means OK must accept. Any other message must be the only one shown.
        QTest::addColumn<QString>("message"); // empty: accepted
        const QStringList full = OptionsFiles::full();
        const QStringList quiet = OptionsFiles::quiet();
        const QString interval = u("Text时间间隔_开始滚动后自动按确定");
        QTest::newRow("interval 1") << full << interval << u("1") << QString();
        QTest::newRow("interval 99") << full << interval << u("99") << QString();
        QTest::newRow("interval 0") << full << interval << u("0") << u("时间间隔请填1-99的数字！");
        QTest::newRow("interval 100") << full << interval << u("100") << u("时间间隔请填1-99的数字！");
        QTest::newRow("interval abc") << full << interval << u("abc") << u("时间间隔请填1-99的数字！");
        // With quiet() the automatic confirm is off, so the interval box is not checked at all.
        QTest::newRow("interval unused") << quiet << interval << u("abc") << QString();
        const QString first = u("Text随机字符是第几位_1");
        // full() selects the middle position, yet boxes 1 and 2 are still checked while hiding is
        // on. Box 1 accepts 1 to 5, and 5.4 passes.
        QTest::newRow("first 6") << full << first << u("6") << u("位数设置有误！应是界于1-5的整数！");
        QTest::newRow("first 0") << full << first << u("0") << u("位数设置有误！应是界于1-5的整数！");
        QTest::newRow("first 5.4") << full << first << u("5.4") << QString();
        QTest::newRow("last 6") << full << u("Text随机字符是第几位_2") << u("6")
                                << u("位数设置有误！应是界于1-5的整数！");
        QTest::newRow("hiding off") << quiet << first << u("6") << QString();
        QTest::newRow("middle from 1") << full << u("Text随机字符是第几位_3") << u("1")
                                       << u("开始位数必须大于或等于2！");
        // With the middle option, box 3 must be at least 2, and box 4 must be at least box 3. An
        // equal start and end, 2 to 2, passes.
        QTest::newRow("middle ends first") << full << u("Text随机字符是第几位_4") << u("1") << u("末位应比初位数大！");
        QTest::newRow("middle 2 to 2") << full << u("Text随机字符是第几位_4") << u("2") << QString();
        QTest::newRow("two characters") << full << u("Text自定义替代字符") << u("ab")
                                        << u("自定义字符必须有且只有一个！");
        QTest::newRow("no character") << full << u("Text自定义替代字符") << u("  ")
                                      << u("自定义字符必须有且只有一个！");
        // The custom character is trimmed first, so " # " counts as one character and a text of
        // only spaces counts as none.
        QTest::newRow("character in blanks") << full << u("Text自定义替代字符") << u(" # ") << QString();
        // The hour box accepts 0 to 10, and the minute and second boxes accept 0 to 59. Negative
        // values are rejected as well.
        QTest::newRow("hours 11") << quiet << u("Text手动倒计时器时间设定_0") << u("11")
                                  << u("小时的设定范围为：0~10，请重新设定！");
        QTest::newRow("minutes 60") << quiet << u("Text手动倒计时器时间设定_1") << u("60")
                                    << u("分钟的设定范围为：0~59，请重新设定！");
        QTest::newRow("seconds 60") << quiet << u("Text手动倒计时器时间设定_2") << u("60")
                                    << u("秒的设定范围为：0~59，请重新设定！");
        QTest::newRow("seconds -1") << quiet << u("Text手动倒计时器时间设定_2") << u("-1")
                                    << u("秒的设定范围为：0~59，请重新设定！");
    }
    void validation()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const QByteArray bytes = OptionsFiles::bytes(lines);
        m_dir->writeBytes(u("GeneralSet.dat"), bytes);
        LoadGeneralOptions();
        const GeneralOptions before = Module公共变量::Options();
        OptionsDialog f;
        f.show();
        // setText here keeps the interlocks from changing the chosen position, so the row's file
        // alone decides which checks apply.
        child<QLineEdit>(&f, field.toUtf8().constData())->setText(text);
        f.OKButton->click();
        if (message.isEmpty()) {
            QCOMPARE(MessageBox::history(), QStringList());
            QVERIFY(!f.isVisible());
            QCOMPARE(f.result(), int(QDialog::Accepted));
        } else {
            QCOMPARE(MessageBox::history(), QStringList{message});
            // A rejected OK leaves the dialog visible, and the file bytes and shared options as
            // they were loaded.
            QVERIFY(f.isVisible()); // the dialog stays open, nothing is written
            QCOMPARE(m_dir->readBytes(u("GeneralSet.dat")), bytes);
            QVERIFY(Module公共变量::Options() == before);
        }
    }

    void storedNumbers()
    {
        // quiet() turns the automatic confirm and the hiding off, so OK accepts every value below
        // without validating it.
        m_dir->writeBytes(u("GeneralSet.dat"), OptionsFiles::bytes(OptionsFiles::quiet()));
        LoadGeneralOptions();
        OptionsDialog f;
        f.Text时间间隔_开始滚动后自动按确定->setText(u("abc"));
        f.Text随机字符是第几位[1]->setText(u("3.5"));
        f.Text随机字符是第几位[2]->setText(u("99999"));
        f.Text手动倒计时器时间设定[0]->setText(u("10"));
        f.Text手动倒计时器时间设定[1]->setText(u("0"));
        f.Text手动倒计时器时间设定[2]->setText(u("0"));
        f.OKButton->click();
        const GeneralOptions& o = Module公共变量::Options();
        // Text that is not a number is stored as 0.
        QCOMPARE(o.AutoClickOKAfterStart_Time, qint16(0));
        QCOMPARE(o.RandomFlashing_Wei_1, qint16(4)); // read back rounded, halves to even
        // 99999 does not fit in a qint16 and is stored as its maximum, 32767.
        QCOMPARE(o.RandomFlashing_Wei_2, qint16(32767));
        // 10 h, 0 min and 0 s are stored as 10×3600 = 36000 seconds.
        QCOMPARE(o.MaxTime_PublicDaoJiShi_Second, 36000);
        const QByteArray written = m_dir->readBytes(u("GeneralSet.dat"));
        QVERIFY(written.contains("AutoClickOKAfterStart_Time=0\r\n"));
        QVERIFY(written.contains("MaxTime_PublicDaoJiShi_Second=36000\r\n"));
    }

    void cancelChangesNothing()
    {
        m_dir->writeBytes(u("GeneralSet.dat"), OptionsFiles::bytes(OptionsFiles::quiet()));
        LoadGeneralOptions();
        const GeneralOptions before = Module公共变量::Options();
        OptionsDialog f;
        f.show();
        // A checkbox, a box, a combo and the picture's temporary fields are all changed before
        // Cancel. None of them may reach the file or the shared options.
        f.Check候选列表也随机排列->click();
        f.Text手动倒计时器时间设定[0]->setText(u("3"));
        f.ComboTTS语音引擎[0]->setCurrentText(u("other"));
        f.tem_FSP_FullScreenPic_Path = u("/x.jpg");
        f.tem_FSP_FullScreenPic_Xiugai = true;
        f.CancelButton->click();
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(m_dir->readBytes(u("GeneralSet.dat")), OptionsFiles::bytes(OptionsFiles::quiet()));
        QVERIFY(Module公共变量::Options() == before);
        QCOMPARE(MessageBox::history(), QStringList());
    }

    void voiceListsAndSpeechTest()
    {
        QList<SpeakCall> calls;
        OptionsDialog::Services services;
        // The ids cover Mandarin, Cantonese and a plain zh voice for the Chinese list, and English
        // and German for the English list.
        services.voices = {voice("sit/cmn-Latn-pinyin\\Chinese_Mandarin_latin_as_Pinyin"), voice("gmw/en\\English"),
                           voice("zh\\voiceCN"), voice("gmw/de\\German"), voice("sit/yue\\Chinese_Cantonese")};
        services.speak = [&calls](const QString& text, const QString& cn, const QString& en, int yuZhong, int yinLiang,
                                  int base, int extend, bool wait) {
            calls.append({text, cn, en, yuZhong, yinLiang, base, extend, wait});
        };
        m_dir->writeBytes(u("GeneralSet.dat"), OptionsFiles::bytes(OptionsFiles::full()));
        LoadGeneralOptions();
        OptionsDialog f(services);
        auto items = [](QComboBox* combo) {
            QStringList list;
            for (int i = 0; i < combo->count(); ++i)
                list.append(combo->itemText(i));
            return list;
        };
        // Each list starts with a fixed name, MSSimplifiedChineseVoice or MSSam, followed by the
        // matching voices in the order the service gave them.
        QCOMPARE(items(f.ComboTTS语音引擎[0]),
                 (QStringList{u("MSSimplifiedChineseVoice"), u("Chinese_Mandarin_latin_as_Pinyin"), u("voiceCN"),
                              u("Chinese_Cantonese")}));
        QCOMPARE(items(f.ComboTTS语音引擎[1]), (QStringList{u("MSSam"), u("English"), u("German")}));
        // The Chinese combo shows the name stored in full(), although it is not in the list.
        QCOMPARE(f.ComboTTS语音引擎[0]->currentText(), u("普通话 女声"));
        QCOMPARE(f.ComboTTS语音引擎[1]->currentText(), u("MSSam"));

        f.ComboTTS语音引擎[0]->setCurrentIndex(3);
        // Index 3 of the Chinese list is Chinese_Cantonese, and index 2 of the English list is
        // German.
        f.ComboTTS语音引擎[1]->setCurrentIndex(2);
        f.SliderTTS朗读速度->setValue(2);
        f.Option抽出题目后即朗读的语种[1]->click();
        f.CommandTTS语音测试->click();
        QCOMPARE(calls.size(), 1);
        const SpeakCall& c = calls.first();
        // The speak call must receive the fixed test sentence, the chosen voices, language option
        // 1 and volume 100. The rate arrives as base -3 plus the slider's 2 as extend, and the
        // call waits for speech to finish.
        QCOMPARE(c.text, u("欢迎使用青岚随机抽取系统！Welcome to use qinglan yet random system!"));
        QCOMPARE(c.cn, u("Chinese_Cantonese"));
        QCOMPARE(c.en, u("German"));
        QCOMPARE(c.yuZhong, 1);
        QCOMPARE(c.yinLiang, 100);
        QCOMPARE(c.base, -3);
        QCOMPARE(c.extend, 2);
        QVERIFY(c.wait);
        // The test button is enabled again once the speak call returns.
        QVERIFY(f.CommandTTS语音测试->isEnabled());

        // The chosen voices are what OK stores.
        f.OKButton->click();
        QCOMPARE(Module公共变量::Options().TTS_CnVoice, u("Chinese_Cantonese"));
        QCOMPARE(Module公共变量::Options().TTS_EnVoice, u("German"));
        QCOMPARE(Module公共变量::Options().TTS_Speed, qint16(2));
    }

    void speechTestWithNoLanguageChosen()
    {
        QList<SpeakCall> calls;
        OptionsDialog::Services services;
        services.speak = [&calls](const QString& text, const QString& cn, const QString& en, int yuZhong, int yinLiang,
                                  int base, int extend, bool wait) {
            calls.append({text, cn, en, yuZhong, yinLiang, base, extend, wait});
        };
        // Style 3 selects none of the three language options, and the test call then passes
        // language 0.
        Module公共变量::Options().ReadafterChou_TiMu_Style = 3;
        Module公共变量::Options().TTS_CnVoice = u("MSSimplifiedChineseVoice");
        OptionsDialog f(services);
        QCOMPARE(f.ComboTTS语音引擎[1]->currentText(), QString()); // the stored empty name
        f.CommandTTS语音测试->click();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].yuZhong, 0);
        QCOMPARE(calls[0].cn, u("MSSimplifiedChineseVoice"));
        // A dialog built without a speak service must take the click without calling anything.
        OptionsDialog silent; // no speech at all: the button does nothing
        silent.CommandTTS语音测试->click();
    }

    // Through the main window's speech: the engine's voices are offered, and the default names speak
    // with the engine's default voices.
    void speechTestThroughTheSpeechEngine()
    {
        SpeechVoiceInfo mandarin = voice("sit/cmn-Latn-pinyin\\Chinese_Mandarin_latin_as_Pinyin");
        mandarin.defaultChinese = true;
        SpeechVoiceInfo english = voice("gmw/en\\English");
        english.defaultEnglish = true;
        // The engine is owned by audio once setSpeechBackend takes it. The raw pointer is only
        // used while audio is alive.
        auto* engine = new RecordingSpeechBackend({voice("gmw/de\\German"), mandarin, english});
        AudioControl audio(std::make_unique<RecordingSoundBackend>());
        audio.setSpeechBackend(std::unique_ptr<SpeechBackend>(engine));
        Module公共变量::Options().TTS_CnVoice = u("MSSimplifiedChineseVoice");
        Module公共变量::Options().TTS_EnVoice = u("MSSam");
        Module公共变量::Options().ReadafterChou_TiMu_Style = 0;
        OptionsDialog f(OptionsDialog::ServicesFor(&audio));
        // The Chinese list holds the fixed name plus the one Mandarin voice. The English list
        // holds MSSam plus German and English.
        QCOMPARE(f.ComboTTS语音引擎[0]->count(), 2);
        QCOMPARE(f.ComboTTS语音引擎[1]->count(), 3);
        f.CommandTTS语音测试->click();
        QVERIFY(!engine->spoken().isEmpty());
        // The stored default names speak with the voices the engine marks as its Chinese and
        // English defaults. Both are spoken, Chinese first, because style 0 mixes the languages.
        QCOMPARE(engine->spoken().first().voiceId, mandarin.id);
        QCOMPARE(engine->spoken().first().rate, -2); // -3 + 1 + 0
        QCOMPARE(engine->spoken().last().voiceId, english.id);
        // Another voice chosen in the list.
        engine->clear();
        f.ComboTTS语音引擎[1]->setCurrentText(u("German"));
        // Option 2 speaks English only, so a single utterance comes out, in the German voice
        // chosen by name.
        f.Option抽出题目后即朗读的语种[2]->click();
        f.CommandTTS语音测试->click();
        QCOMPARE(engine->spoken().size(), 1);
        QCOMPARE(engine->spoken().first().voiceId, u("gmw/de\\German"));
        QCOMPARE(engine->spoken().first().volume, 100);
    }

    void backgroundPicture()
    {
        m_dir->writeBytes(u("pic.jpg"), QByteArray("not really a picture"));
        OptionsDialog f;
        // No picture yet: straight to the file dialog.
        FileDialog::setNextFileName(m_dir->file(u("pic.jpg")));
        f.Command设置_全屏时使用自定义背景图->click();
        QCOMPARE(MessageBox::history(), QStringList());
        QCOMPARE(f.tem_FSP_FullScreenPic_Path, m_dir->file(u("pic.jpg")));
        QVERIFY(f.tem_FSP_FullScreenPic_Xiugai);
        // A newly chosen picture starts with full width and height ratios of 1.0.
        QCOMPARE(f.tem_FSP_FullScreenPic_WidthBL, 1.0);
        QCOMPARE(f.tem_FSP_FullScreenPic_HeightBL, 1.0);
        f.OKButton->click();
        const GeneralOptions& o = Module公共变量::Options();
        QCOMPARE(o.FullScreenPic_Path, m_dir->file(u("pic.jpg")));
        QCOMPARE(o.FullScreenPic_LeftBL, 0.0);
        QCOMPARE(o.FullScreenPic_WidthBL, 1.0);
        // The ratio is written as 1, not 1.0.
        QVERIFY(m_dir->readBytes(u("GeneralSet.dat")).contains("FullScreenPic_HeightBL=1\r\n"));
    }

    void backgroundPictureHook()
    {
        m_dir->writeBytes(u("old.bmp"), QByteArray("x"));
        Module公共变量::Options().FullScreenPic_Path = m_dir->file(u("old.bmp"));
        int placed = 0;
        OptionsDialog::Services services;
        // The hook stands in for placing the picture. It sets a left ratio and marks the picture
        // as changed.
        services.placePicture = [&placed](OptionsDialog& form) {
            ++placed;
            form.tem_FSP_FullScreenPic_LeftBL = 0.5;
            form.tem_FSP_FullScreenPic_Xiugai = true;
        };
        OptionsDialog f(services);
        // Keep the last picture: no file dialog.
        MessageBox::setNextAnswer(MsgAnswer::Yes);
        f.Command设置_全屏时使用自定义背景图->click();
        QCOMPARE(MessageBox::history(),
                 QStringList{u("还使用上次设定的图片:") + m_dir->file(u("old.bmp")) + u("吗？")});
        QCOMPARE(placed, 1);
        QCOMPARE(f.tem_FSP_FullScreenPic_LeftBL, 0.5);
        // Another picture, cancelled in the file dialog: nothing happens.
        MessageBox::clearHistory();
        MessageBox::setNextAnswer(MsgAnswer::No);
        // An empty file name stands for a cancelled file dialog. The hook is not called and the
        // path stays the old one.
        FileDialog::setNextFileName(QString());
        f.Command设置_全屏时使用自定义背景图->click();
        QCOMPARE(placed, 1);
        QCOMPARE(f.tem_FSP_FullScreenPic_Path, m_dir->file(u("old.bmp")));
        // A file that is not there.
        MessageBox::clearHistory();
        MessageBox::setNextAnswer(MsgAnswer::No);
        // A missing file only raises the not-found message. The hook is not run.
        FileDialog::setNextFileName(m_dir->file(u("gone.gif")));
        f.Command设置_全屏时使用自定义背景图->click();
        QCOMPARE(placed, 1);
        QCOMPARE(MessageBox::history().last(), u("文件") + m_dir->file(u("gone.gif")) + u(" 不存在！"));
        // Cancel forgets the placement.
        f.CancelButton->click();
        // Cancel drops the hook's 0.5, and the shared left ratio keeps its default.
        QCOMPARE(Module公共变量::Options().FullScreenPic_LeftBL, 0.0);
    }

    void opensInPlaceOfTheMainWindow()
    {
        QMainWindow main;
        main.setObjectName(u("Form1"));
        main.show();
        // The countdown is nonzero so that OK does not raise the "too small" warning that
        // noFileShowsZeros expects with 0.
        Module公共变量::Options().MaxTime_PublicDaoJiShi_Second = 60;
        const auto openDialog = [] {
            QWidget* dialog = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == u("Form选项") && w->isVisible())
                    dialog = w;
            }
            return dialog;
        };
        // Returns at once with the dialog open in place of the main window.
        OptionsDialog* shown = OptionsDialog::ShowOptions(&main, static_cast<AudioControl*>(nullptr));
        QWidget* dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog, shown);
        // The dialog is modeless and hides the main window while it is open.
        QVERIFY(!main.isVisible());
        QVERIFY(!qobject_cast<QDialog*>(dialog)->isModal());
        QSignalSpy finished(shown, &QDialog::finished);
        child<QCheckBox>(dialog, "Check抽取窗口一直置顶")->click();
        child<QPushButton>(dialog, "OKButton")->click();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
        QVERIFY(main.isVisible());
        // Accepting shows the main window again and applies the new always-on-top option to it as
        // WindowStaysOnTopHint.
        QVERIFY(main.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        const auto unloaded = [] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            return std::none_of(windows.cbegin(), windows.cend(),
                                [](QWidget* w) { return w->objectName() == u("Form选项"); });
        };
        // The dialog is removed only later, so QTRY waits until no top-level widget carries its
        // name.
        QTRY_VERIFY(unloaded());
        QVERIFY(Module公共变量::Options().AlltheTimeBringMeToTop);

        // Closed by the window's close box: like Cancel.
        shown = OptionsDialog::ShowOptions(&main, OptionsDialog::Services{});
        QSignalSpy closed(shown, &QDialog::finished);
        QVERIFY(!main.isVisible());
        QVERIFY(openDialog());
        openDialog()->close();
        QCOMPARE(closed.size(), 1);
        // Closing through the window's close box finishes the dialog as Rejected and shows the
        // main window again.
        QCOMPARE(closed.first().first().toInt(), int(QDialog::Rejected));
        QVERIFY(main.isVisible());
    }

    // The dialog fits a 1024x768 screen with a title bar and a task bar: 取消 and the speech settings show,
    // also with the interval of the automatic confirm shown.
    void fitsTheSmallestScreen()
    {
        OptionsDialog f;
        // The interval frame is shown first because it is the one part that makes the dialog
        // taller.
        child<QCheckBox>(&f, "Check开始滚动后自动按确定")->click();
        QVERIFY(!child<QWidget>(&f, "Frame开始滚动后自动按确定_时间设定")->isHidden());
        // The layout is activated so that minimumSizeHint reflects the frame that was just shown.
        f.layout()->activate();
        const QSize needed = f.minimumSizeHint().expandedTo(f.minimumSize());
        // 16 pixels of width and 72 pixels of height are set aside for the window frame, the title
        // bar and the task bar.
        QVERIFY2(needed.width() <= 1024 - 16 && needed.height() <= 768 - 72,
                 qPrintable(QStringLiteral("%1x%2").arg(needed.width()).arg(needed.height())));
    }

    // Verifiable draws are off by default and kept in their own file: GeneralSet.dat keeps its bytes.
    void verifiableDrawsHaveTheirOwnFile()
    {
        const QByteArray bytes = OptionsFiles::bytes(OptionsFiles::full());
        m_dir->writeBytes(u("GeneralSet.dat"), bytes);
        QVERIFY(LoadGeneralOptions());
        // With no VerifiableDraw.dat yet, load() gives false. The first pass therefore finds the
        // box unchecked and turns it on.
        QVERIFY(!VerifiableOption::load());
        for (const bool on : {true, false}) {
            OptionsDialog f;
            QCheckBox* box = child<QCheckBox>(&f, "Check可验证抽取");
            QCOMPARE(box->text(), u("可验证抽取（结果由事先承诺的随机种子决定，不再取决于按“确定”的时机）"));
            // Each pass finds the box in the state the previous pass saved: unchecked first, then
            // checked.
            QCOMPARE(box->isChecked(), !on);
            box->setChecked(on);
            f.OKButton->click();
            QCOMPARE(MessageBox::history(), QStringList());
            // The option has a file of its own, written as 1 or 0 followed by CRLF, while
            // GeneralSet.dat keeps its original bytes.
            QCOMPARE(m_dir->readBytes(u("VerifiableDraw.dat")), on ? QByteArray("1\r\n") : QByteArray("0\r\n"));
            QCOMPARE(m_dir->readBytes(u("GeneralSet.dat")), bytes);
            QCOMPARE(VerifiableOption::load(), on);
        }
    }

private:
    // Recreated in init and reset in cleanup, so each test reads and writes GeneralSet.dat in a
    // folder of its own.
    std::unique_ptr<TempProgramFolder> m_dir;
};

// QTEST_MAIN provides the QApplication that the widgets, focus and the top-level window checks
// need.
QTEST_MAIN(TestFormOptions)
#include "test_form_options.moc"
