/*
 * Loads the pictures that match the current names file in the background and shows the one
 * belonging to the displayed name. PreloadPictures checks that a picture folder and a match exist,
 * asks when the options require it, and start then creates a PicturePreloader. That preloader's
 * signals fill m_list, collect problems and update a busy status, while an application-wide event
 * filter lets Esc cancel it. finished or stop tears the preload down again. On the display side,
 * ShowNamePicture scales an entry once per label size and caches it, and recordPicture serves
 * pictures whose names file is gone from a bounded cache; ResetPictureList clears all of this
 * before another file loads.
 */
#include "app/ui/PictureLoader.h"

#include "core/CandidateModel.h"
#include "core/ui/Dialogs.h"
#include "core/DrawSession.h"
#include "core/ui/WindowHelpers.h"
#include "display/PicturePreloader.h"
#include "display/ui/BusyStatus.h"
#include "settings/GeneralOptions.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>

namespace {

// At most this many problems are listed in the box at the end of a preload.
constexpr int ListedProblems = 15;
// Pictures of results whose names file is no longer loaded, decoded again on demand and kept.
constexpr int KeptRecordPictures = 64;

// done is the number of the picture being read; start shows 1 with the first file's name before
// any progress signal arrives.
QString loadingText(int done, const QString& fileName)
{
    return QStringLiteral("正在读入第") + QString::number(done) + QStringLiteral("幅图片：") + fileName +
           QStringLiteral("（按Esc键取消）");
}

} // namespace

PictureLoader::PictureLoader(Context context, QObject* parent) : QObject(parent), m_context(std::move(context)) {}

PictureLoader::~PictureLoader()
{
    // The filter is installed on the whole application during a preload; a request to remove a
    // filter that is not installed is ignored by Qt.
    qApp->removeEventFilter(this);
}

QLabel* PictureLoader::buildPictureBox(QWidget* display)
{
    Image图片 = new QLabel(display);
    Image图片->setObjectName(QStringLiteral("Image图片"));
    Image图片->setScaledContents(true);
    Image图片->hide();
    return Image图片;
}

void PictureLoader::placeIn(const QRect& square)
{
    Image图片->setGeometry(square);
}

bool PictureLoader::picturesLoading() const
{
    // True only between start and the end of the preload; false when there is no preloader.
    return m_preloader && !m_preloader->isFinished();
}

void PictureLoader::start(const QString& file, QList<PictureFiles::File> files)
{
    m_namesFile = file;
    m_problems.clear();
    // The first name is read before files is moved into the preloader.
    const QString first = files.isEmpty() ? QString() : files.first().fileName;
    // The box grows with the device pixel ratio but never shrinks: at a ratio of 2, pictures are
    // decoded at twice DisplayBox in each direction.
    const QSize box = PictureFiles::DisplayBox * std::max(1.0, m_context.window->devicePixelRatioF());
    m_preloader = new PicturePreloader(std::move(files), box, 2, this);
    connect(m_preloader, &PicturePreloader::loaded, this,
            [this](const PictureFiles::File& file, const QImage& picture) {
                // Each picture joins the list as it arrives, so names can show their pictures
                // before the preload ends.
                m_list.append(file.name, file.path, picture);
            });
    connect(m_preloader, &PicturePreloader::failed, this,
            [this](const PictureFiles::File& file, const QString& reason) {
                m_problems.append(file.fileName + QStringLiteral("：") + reason);
            });
    connect(m_preloader, &PicturePreloader::progress, this, [this](int done, const QString& fileName) {
        if (m_status)
            m_status->setText(loadingText(done, fileName));
    });
    connect(m_preloader, &PicturePreloader::finished, this, &PictureLoader::finished);
    m_status = std::make_unique<BusyStatus>(loadingText(1, first), Qt::BusyCursor);
    // Installed on the application, so Esc cancels whichever window has the focus.
    qApp->installEventFilter(this);
    m_preloader->start();
}

void PictureLoader::finished(bool cancelled)
{
    qApp->removeEventFilter(this);
    m_status.reset();
    // Deleted later rather than at once, because this slot runs inside the preloader's own
    // finished signal.
    if (m_preloader)
        m_preloader->deleteLater();
    // After a cancel the flag stays false, although the pictures already read remain in m_list.
    CurHasLoadedPicList = !cancelled;
    if (m_problems.isEmpty())
        return;
    // Example: with 20 problems, 15 lines are listed, followed by a line saying 5 more files were
    // not read.
    QStringList lines = m_problems.mid(0, ListedProblems);
    if (m_problems.size() > ListedProblems)
        lines.append(QStringLiteral("……还有") + QString::number(m_problems.size() - ListedProblems) +
                     QStringLiteral("个文件没有读入"));
    m_problems.clear();
    MessageBox::show(QStringLiteral("在导入图片过程中遇到问题：\r\n") + lines.join(QStringLiteral("\r\n")),
                     MsgIcon::Warning);
}

// Stops a running preload without waiting: its workers finish the file they read, then it goes.
void PictureLoader::stop()
{
    qApp->removeEventFilter(this);
    m_status.reset();
    if (m_preloader) {
        // Disconnecting first keeps the finished signal that follows cancel from reaching
        // finished(), so no problem box appears and the flag is not set.
        m_preloader->disconnect(this);
        m_preloader->cancel();
        // A preload that has already ended is deleted now; a running one deletes itself when its
        // workers end and it signals finished.
        if (m_preloader->isFinished())
            delete m_preloader.data();
        else
            connect(m_preloader.data(), &PicturePreloader::finished, m_preloader.data(), &QObject::deleteLater);
    }
    // Dropped at once, so picturesLoading is false and a new preload may start while the old one
    // is still winding down.
    m_preloader = nullptr;
    m_problems.clear();
}

bool PictureLoader::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        picturesLoading()) {
        m_preloader->cancel();
        // Esc is consumed only while loading; otherwise it goes on to its target.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void PictureLoader::cancelPicturePreload()
{
    if (picturesLoading())
        m_preloader->cancel();
}

void PictureLoader::waitForPicturePreload()
{
    if (picturesLoading())
        m_preloader->waitForFinished();
}

void PictureLoader::ResetPictureList()
{
    // Stopping comes first, so no late loaded signal adds to the list being cleared.
    stop();
    m_list.clear();
    m_shown.clear();
    clearPicture();
    CurHasLoadedPicList = false;
}

void PictureLoader::clearPicture()
{
    Image图片->hide();
    Image图片->clear();
}

void PictureLoader::loadPictureList(const QString& namesFile)
{
    // The full-screen entry while the same file is still loading: it goes on.
    if (picturesLoading() && m_namesFile == namesFile)
        return;
    // A different file, or the same file no longer loading, is cleared and read again from the
    // start.
    ResetPictureList();
    PreloadPictures(namesFile);
}

void PictureLoader::PreloadPictures(const QString& namesFile)
{
    const GeneralOptions& o = m_context.options->values();
    const QString folder = PictureFiles::folderFor(namesFile, o.SetDifferentFolderForPics);
    const QDir dir(folder);
    // With no folder, or no files in it, nothing happens and nothing is said.
    if (!dir.exists() || dir.isEmpty(QDir::Files))
        return;
    const QStringList& names = m_context.session->candidates()->items();
    bool any = false;
    {
        BusyStatus status(QStringLiteral("正在查找") + namesFile + QStringLiteral("对应的图片......"));
        // A first search under a busy status only decides whether any file matches at all, before
        // the user is asked.
        any = !PictureFiles::matchingFiles(folder, names, 1).isEmpty();
    }
    if (!any)
        return;
    // With DefaultReadPic set, loading starts without asking.
    if (!o.DefaultReadPic) {
        const QString question = QStringLiteral("需要滚动文本的同时滚动对应图片?\r\n现在预先读入与“") + namesFile +
                                 QStringLiteral("”中文本（名字）匹配的图片吗？\r\n"
                                                "根据图片数量及尺寸，在此过程中可能停止响应几分钟。。。");
        // Cancel is the default, and any answer other than Ok leaves the pictures unloaded.
        if (MessageBox::show(question, MsgIcon::Question, MsgButtons::OkCancel, MsgAnswer::Cancel) != MsgAnswer::Ok)
            return;
    }
    QList<PictureFiles::File> files = PictureFiles::matchingFiles(folder, names);
    if (files.isEmpty())
        return;
    start(namesFile, std::move(files));
}

QImage PictureLoader::pictureImage(const QString& name) const
{
    const ::PictureList::Entry* e = m_list.find(name);
    return e ? e->picture : QImage();
}

QImage PictureLoader::recordPicture(const QString& picture) const
{
    if (picture.isEmpty())
        return {};
    // A picture still in the current list is served from there without being decoded again.
    if (const ::PictureList::Entry* e = m_list.findPath(picture))
        return e->picture;
    // A result of a names file loaded before: its picture is read again, at display size.
    if (const auto it = m_recordPictures.constFind(picture); it != m_recordPictures.constEnd())
        return *it;
    // The cache is emptied whole when full: the 65th distinct picture clears it and is then stored
    // alone.
    if (m_recordPictures.size() >= KeptRecordPictures)
        m_recordPictures.clear();
    // A failed decode yields a null image, which is cached as well and not retried until the cache
    // is cleared.
    const QImage image = PictureDecoder::decode(picture).image;
    m_recordPictures.insert(picture, image);
    return image;
}

QString PictureLoader::pictureFor(const QString& item) const
{
    const ::PictureList::Entry* e = m_list.find(item);
    return e ? e->path : QString();
}

void PictureLoader::ShowNamePicture(const QString& name)
{
    const ::PictureList::Entry* e = name.isEmpty() ? nullptr : m_list.find(name);
    // With no entry, or a label of zero size that has not been placed yet, the picture is cleared.
    if (!e || Image图片->size().isEmpty()) {
        clearPicture();
        return;
    }
    // Each picture is scaled to the box once, keeping its proportions; later ticks reuse it.
    if (m_shownSize != Image图片->size()) {
        m_shownSize = Image图片->size();
        // Cached pixmaps are valid for one label size only, so any resize drops them all.
        m_shown.clear();
    }
    auto it = m_shown.constFind(e->number);
    if (it == m_shown.constEnd())
        it = m_shown.insert(e->number, QPixmap::fromImage(e->picture.scaled(m_shownSize, Qt::KeepAspectRatio,
                                                                              Qt::SmoothTransformation)));
    Image图片->setPixmap(*it);
    Image图片->show();
}

void PictureLoader::Command查看图片列表_Click()
{
    // Without a chosen library entry nothing happens and nothing is said; the menu command warns
    // before reaching this point.
    if (!m_context.libraryEntryChosen())
        return;
    const QString namesFile = m_context.namesFile();
    const QString folder = PictureFiles::folderFor(namesFile, m_context.options->values().SetDifferentFolderForPics);
    const QString shownFolder = QDir::toNativeSeparators(folder);
    // mkpath creates missing parent folders too and succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        MessageBox::show(QStringLiteral("无法创建图片文件夹：") + shownFolder, MsgIcon::Error);
        return;
    }
    const CandidateModel* candidates = m_context.session->candidates();
    qsizetype found = 0;
    {
        BusyStatus status(QStringLiteral("正在查找并统计") + shownFolder + QStringLiteral(" 中的图片......"));
        found = PictureFiles::matchingFiles(folder, candidates->items()).size();
    }
    // needed counts the candidates and found counts the matching files: with 30 needed and 28
    // found, the text asks the user to check which are missing.
    const int needed = candidates->count();
    m_context.moveAside();

    QString text = QStringLiteral("★共需") + QString::number(needed) +
                   QStringLiteral("张图片(不包括已被屏蔽了的名单)，目前已有") + QString::number(found) +
                   QStringLiteral("张有效图片。");
    if (found < needed)
        text += QStringLiteral("请您认真核对缺了哪个？");
    text +=
        QStringLiteral("\r\n\r\n◇请将图片复制到已打开的文件夹：") + shownFolder +
        QStringLiteral("\r\n然后按名称（名字）重命名，如： 张三.jpg 或 张三.bmp、李四.jpg"
                       "\r\n\r\n◇要匹配的是图片文件的主名(不包括扩展名.*) ，如  张三.jpg 或 张三.bmp 均可匹配“张三”。"
                       "\r\n\r\n◇可以识别的图片格式有：.bmp  .gif .jpg  .png .webp .ico .cur（.wmf .rle .emf "
                       "会被统计，但不能读入，请转换成 .jpg 或 .png）"
                       "\r\n◇图片分辨率以小于或等于400*300为宜。图片太大会耗用较长处理时间,在配置不高的电脑会造成卡机。"
                       "\r\n\r\n◇处理好后，关闭文件夹窗口，按一次[重置候选列表]。");
    MessageBox::show(text, MsgIcon::Information);
    ShellOpenOrShowPath(folder, QStringLiteral("图片文件夹"));
}

void PictureLoader::menu_名字_文本_对应的图片_Click()
{
    // Text mode is selected first, even when the check that follows then warns and stops.
    if (m_context.session->mode() != DrawSession::Text)
        m_context.selectTextMode();
    if (!m_context.libraryEntryChosen()) {
        MessageBox::show(QStringLiteral("请在左边的下拉列表中选定一个文件再点此菜单！"), MsgIcon::Warning);
        return;
    }
    m_context.viewPictureList();
}
