// Every window and dialog of the program, opened the way the user opens it, on a classroom screen: each
// visible control lies inside its window, the window lies inside the screen, and no line edit is narrower
// than the text it holds. The suite runs once per screen size (SORTILO_TEST_SCREEN, "1024x768" by default;
// see main below and tests/app/ui/CMakeLists.txt).
#include "FormTestHelpers.h"
#include "TestSupport.h"
#include "app/ui/Form1.h"
#include "app/ui/FullScreenLink.h"
#include "app/ui/QuestionDesk.h"
#include "core/ui/Dialogs.h"
#include "core/SharedState.h"
#include "core/ui/WindowHelpers.h"
#include "display/ui/BusyStatus.h"
#include "office/XlsxSheet.h"
#include "office/XlsxWorkbook.h"
#include "settings/GeneralOptions.h"
#include "updater/ui/FormUpdate.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

namespace {

// Formats a rectangle for the failure messages as "x,y wxh": QRect(10, 20, 300, 40) gives "10,20
// 300x40".
QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Named controls only: the parts Qt builds inside its own widgets are its business.
bool isControl(const QWidget* w)
{
    const QString name = w->objectName();
    // An unnamed widget and one whose name starts with qt_ both give false, so only widgets the
    // program has named are measured.
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// The scroll area whose content widget this is, or null.
const QAbstractScrollArea* scrolledBy(const QWidget* content)
{
    // A scroll area's content widget sits in the area's viewport, and the viewport sits in the
    // area, so the grandparent is the candidate.
    const QWidget* viewport = content->parentWidget();
    if (!viewport)
        return nullptr;
    auto* area = qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget());
    // The viewport check keeps a widget that merely has a scroll area as grandparent, without
    // being inside its viewport, from counting as scrolled content.
    return area && area->viewport() == viewport ? area : nullptr;
}

// Room for text inside a line edit: its contents less its text margins and the two pixels a line edit keeps
// on either side.
int textRoom(const QLineEdit* edit)
{
    // Builds the same frame option the line edit paints with, so the style reports the contents
    // rectangle the text is really drawn in.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    // An edit without a frame gets a line width of zero, so no frame is taken off.
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    // Example: a 100-pixel contents rectangle with no text margins leaves 100 − 4 = 96 pixels for
    // text.
    return contents.marginsRemoved(edit->textMargins()).width() - 4;
}

// What is wrong with one window on its screen.
QStringList fitProblems(QWidget* window)
{
    // Every problem found is added as one message; an empty list means the window fits.
    QStringList problems;
    const QString windowName = window->objectName();
    const QScreen* screen = window->screen();
    // Without a screen nothing can be measured, so the single message is returned at once.
    if (!screen)
        return {windowName + QStringLiteral(": no screen")};
    // The available geometry leaves out what the desktop reserves, and the frame geometry includes
    // title bar and borders, so the whole window must show.
    const QRect area = screen->availableGeometry();
    if (!area.contains(window->frameGeometry()))
        problems << QStringLiteral("%1: window %2 outside the screen %3")
                        .arg(windowName, rectText(window->frameGeometry()), rectText(area));
    // findChildren searches recursively, so controls inside frames, panels and scroll areas are
    // all visited.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // An empty one (a selection frame before anything is marked) shows nothing.
        if (!w->isVisible() || w->isWindow() || !isControl(w) || w->size().isEmpty())
            continue;
        // The control's own rectangle moved into window coordinates: a control at 5,5 inside a
        // frame at 100,40 lands at 105,45.
        const QRect inWindow(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!window->rect().contains(inWindow)) {
            problems << QStringLiteral("%1: %2 at %3 outside the window %4")
                            .arg(windowName, w->objectName(), rectText(inWindow), rectText(window->rect()));
            // A control already reported as outside the window is not reported again as cut off or
            // too narrow.
            continue;
        }
        // Cut off by a frame it sits in; content that scrolls counts up to its scroll area's content widget,
        // and a panel must not need scrolling sideways.
        for (const QWidget *inner = w, *p = w->parentWidget(); p && p != window; inner = p, p = p->parentWidget()) {
            // The content of a scroll area may be taller than its view.
            if (scrolledBy(inner))
                break;
            // Each ancestor in turn, nearest first, is tested against the control's rectangle in
            // that ancestor's coordinates; inner trails one step behind p so scrolledBy can tell
            // when p holds scrolled content.
            const QRect inParent(w->mapTo(p, QPoint(0, 0)), w->size());
            if (!p->rect().contains(inParent)) {
                problems << QStringLiteral("%1: %2 at %3 cut off by %4 (%5)")
                                .arg(windowName, w->objectName(), rectText(inParent),
                                     p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className())
                                                               : p->objectName(),
                                     rectText(p->rect()));
                // Only the innermost ancestor that cuts the control off is named, giving one
                // message per control.
                break;
            }
        }
        // A visible horizontal scroll bar means the content is wider than the view; its maximum is
        // the number of pixels that do not fit.
        if (auto* area = qobject_cast<const QScrollArea*>(w); area && area->horizontalScrollBar()->isVisible())
            problems << QStringLiteral("%1: %2 scrolls sideways (%3 px more than its %4-px view, window %5 wide)")
                            .arg(windowName, w->objectName())
                            .arg(area->horizontalScrollBar()->maximum())
                            .arg(area->viewport()->width())
                            .arg(w->window()->width());
        // Empty edits are skipped; displayText is what the edit paints, so a password edit is
        // measured by its echo characters.
        if (auto* edit = qobject_cast<const QLineEdit*>(w); edit && !edit->displayText().isEmpty()) {
            // Width of the whole shown text in the edit's own font, compared with the room
            // textRoom leaves.
            const int needed = edit->fontMetrics().horizontalAdvance(edit->displayText());
            if (needed > textRoom(edit))
                problems << QStringLiteral("%1: %2 is %3 px wide for \"%4\" (%5 px)")
                                .arg(windowName, w->objectName())
                                .arg(edit->width())
                                .arg(edit->displayText())
                                .arg(needed);
        }
    }
    return problems;
}

// Returns the first visible top-level widget with the given object name, or null; hidden windows
// left over from earlier steps are passed over.
QWidget* visibleWindow(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible())
            return w;
    }
    return nullptr;
}

// A class list of 30 students with long remarks, for the import dialogs.
void writeClassWorkbook(const QString& path)
{
    // Two sheets are created; only the first gets data.
    XlsxWorkbook book = XlsxWorkbook::create({QStringLiteral("高二(01)班学生名单"), QStringLiteral("空表")});
    XlsxSheet* s = book.sheet(0);
    const char16_t* heads[] = {u"学号", u"姓名", u"性别", u"身高", u"家庭住址及备注"};
    // Row 1 holds the five headings; rows and columns are counted from 1.
    for (int c = 0; c < 5; ++c)
        s->setText(1, c + 1, QString::fromUtf16(heads[c]));
    for (int i = 0; i < 30; ++i) {
        // Student numbers are zero-padded to four digits after a fixed prefix, so the first row
        // ends in 0001 and the thirtieth in 0030.
        s->setText(i + 2, 1, QStringLiteral("2024%1").arg(i + 1, 4, 10, QLatin1Char('0')));
        s->setText(i + 2, 2, QStringLiteral("欧阳子%1").arg(i));
        s->setText(i + 2, 3, i % 2 ? QStringLiteral("女") : QStringLiteral("男"));
        s->setText(i + 2, 4, QString::number(150 + i));
        // The fifth column carries the long remark that makes each row wide, its house number
        // running from 10 to 39.
        s->setText(i + 2, 5, QStringLiteral("青岛市市南区香港中路%1号 团员 班干部").arg(i + 10));
    }
    // The outside folder does not exist in a fresh program folder, so it is made before saving.
    QDir().mkpath(QFileInfo(path).path());
    // QVERIFY in a helper returns only from the helper; the failure is still recorded for the
    // running test.
    QVERIFY(book.save(path));
}

} // namespace

// Opens each window the way the user does from a loaded Form1 and measures it with fitProblems;
// the cases run as data rows of everyWindowFits.
class TestAllWindows : public QObject
{
    Q_OBJECT

    struct Case
    {
        // Used as the data row's tag, so it names the failing case in the test output.
        const char* name;
        // Opens the window(s) from the loaded, shown main window; the names of the windows to look at
        // (the main window's "Form1" when it stays the one on screen).
        std::function<QStringList(Form1&, TempProgramFolder&)> open;
    };

    static QAction* action(Form1& f, const char* name) { return child<QAction>(&f, name); }
    static void click(Form1& f, const char* name) { child<QAbstractButton>(&f, name)->click(); }

    // The main window in a draw mode, its advanced panel open or not.
    static QStringList mainWindow(Form1& f, int mode, bool advanced)
    {
        // Modes 0 to 3 select menu_切换抽取模式_sub_0 to menu_切换抽取模式_sub_3.
        action(f, qPrintable(QStringLiteral("menu_切换抽取模式_sub_%1").arg(mode)))->trigger();
        if (advanced)
            click(f, "Command显示批量抽取");
        // The main window stays on top, so it is the one to measure.
        return {QStringLiteral("Form1")};
    }

    // Built anew on every call; everyWindowFits_data and everyWindowFits each call it and match
    // cases by index, so the order must depend on nothing but this code.
    static QList<Case> cases()
    {
        QList<Case> c;
        // Two cases per mode, panel closed then open, so case i has mode i / 2 and the panel open
        // when i is odd.
        for (int mode = 0; mode < 4; ++mode) {
            c.append({"", [mode](Form1& f, TempProgramFolder&) { return mainWindow(f, mode, false); }});
            c.append({"", [mode](Form1& f, TempProgramFolder&) { return mainWindow(f, mode, true); }});
        }
        // Names in the loop's order: index 5 is mode 2 with the panel open.
        static const char* mainNames[] = {"main window: numbers",          "main window: numbers, advanced panel",
                                          "main window: names",            "main window: names, advanced panel",
                                          "main window: combined data",    "main window: combined data, advanced panel",
                                          "main window: questions",        "main window: questions, advanced panel"};
        for (int i = 0; i < 8; ++i)
            c[i].name = mainNames[i];
        // Opens the advanced panel and switches the batch way to its second option, the one with
        // rows for several batches.
        c.append({"main window: multi-batch rows", [](Form1& f, TempProgramFolder&) {
                      mainWindow(f, 0, true);
                      click(f, "Option批量抽取的方式_1");
                      return QStringList{QStringLiteral("Form1")};
                  }});
        c.append({"options", [](Form1& f, TempProgramFolder&) {
                      action(f, "menu选项设置")->trigger();
                      return QStringList{QStringLiteral("Form选项")};
                  }});
        // Ticks the automatic-confirm box so the dialog is measured as it looks with that option
        // on.
        c.append({"options: automatic confirm shown", [](Form1& f, TempProgramFolder&) {
                      action(f, "menu选项设置")->trigger();
                      if (QWidget* d = visibleWindow(QStringLiteral("Form选项")))
                          child<QCheckBox>(d, "Check开始滚动后自动按确定")->click();
                      return QStringList{QStringLiteral("Form选项")};
                  }});
        c.append({"print: history records", [](Form1& f, TempProgramFolder&) {
                      action(f, "menu_打印历史记录")->trigger();
                      return QStringList{QStringLiteral("Form打印抽取结果")};
                  }});
        c.append({"print: linked to a workbook", [](Form1& f, TempProgramFolder&) {
                      action(f, "menu_打印历史记录")->trigger();
                      if (QWidget* d = visibleWindow(QStringLiteral("Form打印抽取结果")))
                          child<QRadioButton>(d, "Option输出选项_1")->click();
                      return QStringList{QStringLiteral("Form打印抽取结果")};
                  }});
        c.append({"statistics", [](Form1& f, TempProgramFolder&) {
                      action(f, "menu_抽取统计")->trigger();
                      return QStringList{QStringLiteral("Form抽取统计")};
                  }});
        c.append({"project information", [](Form1& f, TempProgramFolder&) {
                      action(f, "menu_项目设置")->trigger();
                      return QStringList{QStringLiteral("Form项目设置")};
                  }});
        c.append({"lock password", [](Form1& f, TempProgramFolder&) {
                      action(f, "menu锁定")->trigger();
                      return QStringList{QStringLiteral("Form输入锁定密码")};
                  }});
        c.append({"change password", [](Form1& f, TempProgramFolder&) {
                      action(f, "menu设置密码")->trigger();
                      return QStringList{QStringLiteral("Form修改密码")};
                  }});
        // The workbook is written first and its path queued for the next file dialog, so the
        // import menu opens its dialog on that file without asking.
        c.append({"name import", [](Form1& f, TempProgramFolder& dir) {
                      writeClassWorkbook(dir.file(QStringLiteral("outside/高二(01)班学生名单.xlsx")));
                      FileDialog::setNextFileName(dir.file(QStringLiteral("outside/高二(01)班学生名单.xlsx")));
                      action(f, "menu_导入_sub_1")->trigger();
                      return QStringList{QStringLiteral("Form从Excel导入姓名或文本")};
                  }});
        c.append({"combined-data import", [](Form1& f, TempProgramFolder& dir) {
                      writeClassWorkbook(dir.file(QStringLiteral("outside/高二(01)班学生名单.xlsx")));
                      FileDialog::setNextFileName(dir.file(QStringLiteral("outside/高二(01)班学生名单.xlsx")));
                      action(f, "menu_导入_sub_2")->trigger();
                      return QStringList{QStringLiteral("Form从Excel导入姓名或文本_组合数据")};
                  }});
        c.append({"countdown", [](Form1& f, TempProgramFolder&) {
                      action(f, "menu_倒计时器")->trigger();
                      return QStringList{QStringLiteral("Form设置倒时时间")};
                  }});
        c.append({"full screen: single step", [](Form1& f, TempProgramFolder&) {
                      action(f, "sub_menu_设置全屏模式_单步")->trigger();
                      return QStringList{QStringLiteral("Form全屏")};
                  }});
        c.append({"full screen: picture grid", [](Form1& f, TempProgramFolder&) {
                      // The queued No answers the question the batch full-screen item asks first.
                      MessageBox::setNextAnswer(MsgAnswer::No); // straight in, without the batch settings
                      action(f, "sub_menu_设置全屏模式_批量_1")->trigger();
                      return QStringList{QStringLiteral("Form全屏")};
                  }});
        c.append({"full screen: detailed record", [](Form1& f, TempProgramFolder&) {
                      MessageBox::setNextAnswer(MsgAnswer::No);
                      action(f, "sub_menu_设置全屏模式_批量_2")->trigger();
                      return QStringList{QStringLiteral("Form全屏")};
                  }});
        c.append({"full screen: questions", [](Form1& f, TempProgramFolder&) {
                      f.questions()->ShowQuestionFullScreen();
                      return QStringList{QStringLiteral("Form抽题时全屏")};
                  }});
        // A 1600×1200 picture, larger than the default 1024×768 screen, for the placing dialog to
        // handle.
        c.append({"full-screen background placement", [](Form1& f, TempProgramFolder& dir) {
                      QImage picture(1600, 1200, QImage::Format_RGB32);
                      picture.fill(Qt::darkBlue);
                      picture.save(dir.file(QStringLiteral("背景.png")));
                      action(f, "menu选项设置")->trigger();
                      QWidget* options = visibleWindow(QStringLiteral("Form选项"));
                      if (!options)
                          return QStringList{QStringLiteral("Form选项")};
                      // The placing dialog is modal: it is looked at while it is open, then closed.
                      s_modalProblems.clear();
                      // The placing dialog runs its own event loop while open, so the click below
                      // does not return until it closes; this timer, armed before the click, fires
                      // inside that loop, measures the dialog and closes it.
                      QTimer::singleShot(300, [] {
                          QWidget* d = visibleWindow(QStringLiteral("Form设置全屏背景图"));
                          s_modalProblems = d ? fitProblems(d) : QStringList{QStringLiteral("Form设置全屏背景图: not open")};
                          if (d)
                              d->close();
                      });
                      // Queued before the click so the button's file dialog returns the picture at
                      // once.
                      FileDialog::setNextFileName(dir.file(QStringLiteral("背景.png")));
                      child<QPushButton>(options, "Command设置_全屏时使用自定义背景图")->click();
                      return QStringList{QStringLiteral("Form选项")};
                  }});
        c.append({"status window of a long job", [](Form1&, TempProgramFolder&) {
                      // Static so the captureless timer lambda can reach it; the status window
                      // stays up for 2000 ms, longer than the 300 ms everyWindowFits waits before
                      // measuring.
                      static std::unique_ptr<BusyStatus> busy;
                      busy = std::make_unique<BusyStatus>(
                          QStringLiteral("正在读取题库：高二(01)班期末复习题库（第一单元至第十二单元）.docx，请稍候……"));
                      QTimer::singleShot(2000, [] { busy.reset(); });
                      return QStringList{QStringLiteral("Form状态提示")};
                  }});
        c.append({"instructions", [](Form1& f, TempProgramFolder&) {
                      action(f, "menu_使用说明")->trigger();
                      return QStringList{QStringLiteral("Form操作说明")};
                  }});
        return c;
    }

    // A fresh program folder per data row, made in init and removed in cleanup.
    std::unique_ptr<TempProgramFolder> m_dir;
    // What a modal dialog showed while it was open.
    static inline QStringList s_modalProblems;

private slots:
    void initTestCase()
    {
        // Nothing is handed to the desktop: what it would open shows in the program's own windows.
        SetShellOpenHandler([](const QString&) { return false; });
    }
    // Removes the handler set in initTestCase once all rows have run.
    void cleanupTestCase() { SetShellOpenHandler({}); }

    void init()
    {
        m_dir = std::make_unique<TempProgramFolder>();
        // Options are program-wide; resetting them keeps options changed in one row out of the
        // next.
        Module公共变量::Options() = GeneralOptions();
        MessageBox::clearHistory();
    }
    void cleanup()
    {
        // Closing every visible top-level window, dialogs included, keeps leftovers of this row
        // from being found by name in the next.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible())
                w->close();
        }
        m_dir.reset();
    }

    // Checks that main gave the offscreen platform the configured size, so every fit check
    // measures against the intended screen.
    void theScreenIsTheConfiguredOne()
    {
        const QByteArray size = qgetenv("SORTILO_TEST_SCREEN");
        const QSize screen = QGuiApplication::primaryScreen()->size();
        // With no variable set, the expected size is the default "1024x768".
        QCOMPARE(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()).toLatin1(),
                 size.isEmpty() ? QByteArray("1024x768") : size);
    }

    void everyWindowFits_data()
    {
        QTest::addColumn<int>("index");
        const QList<Case> all = cases();
        // One row per case, tagged with its name; the row carries only the index into cases().
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name) << i;
    }
    void everyWindowFits()
    {
        QFETCH(int, index);
        // Copied out of a fresh list, since cases() returns by value.
        const Case c = cases().at(index);
        auto f = std::make_unique<Form1>();
        f->Load(quietStartup());
        // Waits for Load to show the window before anything is opened from it.
        QTRY_VERIFY(f->isVisible());
        // A run with a result, for the windows that show records.
        f->ResetCandidateList();
        f->Command开始_Click();
        f->Command确定_Click();
        const QStringList names = c.open(*f, *m_dir);
        // Let layouts settle and the windows take their places.
        QTest::qWait(300);
        QStringList problems;
        for (const QString& name : names) {
            QWidget* window = visibleWindow(name);
            // A window that did not open is reported instead of being measured.
            if (!window) {
                problems << name + QStringLiteral(": not open");
                continue;
            }
            problems << fitProblems(window);
        }
        // Takes what the placing dialog's timer collected and leaves the static empty for the next
        // row.
        problems << std::exchange(s_modalProblems, {});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // The updater is a program of its own: its window, with the log open.
    void updaterWindowFits()
    {
        // The updater window is built straight from a config and measured right after one log
        // line, without waiting for any network result.
        UpdateJob::Config config;
        config.tool = UpdateJob::ProgramUpdate();
        config.programFolder = m_dir->path();
        config.address = QStringLiteral("https://sortilo.example.org/downloads/releases/");
        FormUpdate form(config, {});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Opens the details part so the log area is part of the measurement.
        child<QPushButton>(&form, "command详细")->click();
        // A long log line, so its width counts in what is measured.
        form.Log(QStringLiteral("已连接到 sortilo.example.org:443，正在下载 sortilo-1.0.1-amd64.tar.zst"));
        QTest::qWait(100);
        const QStringList problems = fitProblems(&form);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
};

// A main of its own instead of QTEST_MAIN, because the platform and its screen must be chosen
// before QApplication is created.
int main(int argc, char** argv)
{
    QByteArray size = qgetenv("SORTILO_TEST_SCREEN");
    if (size.isEmpty())
        size = "1024x768";
    // "1024x768" splits into "1024" and "768"; a value without exactly one x ends the run with
    // code 2 before any test.
    const QList<QByteArray> wh = size.split('x');
    if (wh.size() != 2)
        return 2;
    // The temporary file lives until main returns, so it exists while the platform reads it, and
    // is removed afterwards.
    QTemporaryFile config;
    if (!config.open())
        return 1;
    // A one-screen configuration for the offscreen platform: the screen at the origin, the
    // requested width and height, 96 logical dots per inch.
    config.write(QByteArray(R"({"screens": [{"name": "classroom", "x": 0, "y": 0, "width": )") + wh[0] +
                 R"(, "height": )" + wh[1] + R"(, "logicalDpi": 96}]})");
    // Flushed so the whole configuration is on disk before QApplication starts the platform.
    config.flush();
    // The configfile option points the offscreen platform at the file just written.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    QApplication app(argc, argv);
    TestAllWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_all_windows.moc"
