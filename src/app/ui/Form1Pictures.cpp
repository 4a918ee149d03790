// Pictures of names: the preload of a names file's pictures, the picture shown beside a rolling name and
// stored with a result, and the check of the picture folder ("名字(文本)对应的图片").
#include "app/ui/Form1.h"

#include "core/Dialogs.h"
#include "core/ui/WindowHelpers.h"
#include "display/PictureList.h"
#include "display/PicturePreloader.h"
#include "display/ui/BusyStatus.h"
#include "settings/GeneralOptions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace {

// At most this many problems are listed in the box at the end of a preload.
constexpr int ListedProblems = 15;
// Pictures of results whose names file is no longer loaded, decoded again on demand and kept.
constexpr int KeptRecordPictures = 64;

QString loadingText(int done, const QString& fileName)
{
    return QStringLiteral("正在读入第") + QString::number(done) + QStringLiteral("幅图片：") + fileName +
           QStringLiteral("（按Esc键取消）");
}

} // namespace

// The picture list of the current names file and the preload that fills it.
class Form1::PictureLoader : public QObject
{
public:
    explicit PictureLoader(Form1* form) : QObject(form), f(form) {}
    ~PictureLoader() override { qApp->removeEventFilter(this); }

    ::PictureList list;
    QPointer<PicturePreloader> preloader;
    QString namesFile;
    std::unique_ptr<BusyStatus> status;
    QStringList problems;
    // The main window's picture box: the pictures scaled to its size once.
    QSize shownSize;
    QHash<qint32, QPixmap> shown;
    mutable QHash<QString, QImage> recordPictures;

    bool loading() const { return preloader && !preloader->isFinished(); }

    void start(const QString& file, QList<PictureFiles::File> files)
    {
        namesFile = file;
        problems.clear();
        const QString first = files.isEmpty() ? QString() : files.first().fileName;
        const QSize box = PictureFiles::DisplayBox * std::max(1.0, f->devicePixelRatioF());
        preloader = new PicturePreloader(std::move(files), box, 2, this);
        connect(preloader, &PicturePreloader::loaded, this,
                [this](const PictureFiles::File& file, const QImage& picture) {
                    list.append(file.name, file.path, picture);
                });
        connect(preloader, &PicturePreloader::failed, this,
                [this](const PictureFiles::File& file, const QString& reason) {
                    problems.append(file.fileName + QStringLiteral("：") + reason);
                });
        connect(preloader, &PicturePreloader::progress, this, [this](int done, const QString& fileName) {
            if (status)
                status->setText(loadingText(done, fileName));
        });
        connect(preloader, &PicturePreloader::finished, this, &PictureLoader::finished);
        status = std::make_unique<BusyStatus>(loadingText(1, first), Qt::BusyCursor);
        qApp->installEventFilter(this);
        preloader->start();
    }

    void finished(bool cancelled)
    {
        qApp->removeEventFilter(this);
        status.reset();
        if (preloader)
            preloader->deleteLater();
        f->CurHasLoadedPicList = !cancelled;
        if (problems.isEmpty())
            return;
        QStringList lines = problems.mid(0, ListedProblems);
        if (problems.size() > ListedProblems)
            lines.append(QStringLiteral("……还有") + QString::number(problems.size() - ListedProblems) +
                         QStringLiteral("个文件没有读入"));
        problems.clear();
        MessageBox::show(QStringLiteral("在导入图片过程中遇到问题：\r\n") + lines.join(QStringLiteral("\r\n")),
                         MsgIcon::Warning);
    }

    // Stops a running preload without waiting: its workers finish the file they read, then it goes.
    void stop()
    {
        qApp->removeEventFilter(this);
        status.reset();
        if (preloader) {
            preloader->disconnect(this);
            preloader->cancel();
            if (preloader->isFinished())
                delete preloader.data();
            else
                connect(preloader.data(), &PicturePreloader::finished, preloader.data(), &QObject::deleteLater);
        }
        preloader = nullptr;
        problems.clear();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && loading()) {
            preloader->cancel();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Form1* f;
};

void Form1::connectPictures()
{
    m_pictureLoader = new PictureLoader(this);
    Command查看图片列表->setEnabled(true);
    menu_名字_文本_对应的图片->setEnabled(true);
    connect(Command查看图片列表, &QPushButton::clicked, this, &Form1::Command查看图片列表_Click);
    connect(menu_名字_文本_对应的图片, &QAction::triggered, this, &Form1::menu_名字_文本_对应的图片_Click);
}

const ::PictureList& Form1::Pictures() const
{
    return m_pictureLoader->list;
}

bool Form1::picturesLoading() const
{
    return m_pictureLoader->loading();
}

void Form1::cancelPicturePreload()
{
    if (m_pictureLoader->loading())
        m_pictureLoader->preloader->cancel();
}

void Form1::waitForPicturePreload()
{
    if (m_pictureLoader->loading())
        m_pictureLoader->preloader->waitForFinished();
}

void Form1::ResetPictureList()
{
    m_pictureLoader->stop();
    m_pictureLoader->list.clear();
    m_pictureLoader->shown.clear();
    Image图片->hide();
    Image图片->clear();
    CurHasLoadedPicList = false;
}

void Form1::loadPictureList()
{
    const QString file = Combo选择姓名文件->currentText();
    // The full-screen entry while the same file is still loading: it goes on.
    if (m_pictureLoader->loading() && m_pictureLoader->namesFile == file)
        return;
    ResetPictureList();
    PreloadPictures(file);
}

void Form1::PreloadPictures(const QString& namesFile)
{
    const QString folder = PictureFiles::folderFor(namesFile, opts().SetDifferentFolderForPics);
    const QDir dir(folder);
    if (!dir.exists() || dir.isEmpty(QDir::Files))
        return;
    const QStringList& names = CandidateList()->items();
    bool any = false;
    {
        BusyStatus status(QStringLiteral("正在查找") + namesFile + QStringLiteral("对应的图片......"));
        any = !PictureFiles::matchingFiles(folder, names, 1).isEmpty();
    }
    if (!any)
        return;
    if (!opts().DefaultReadPic) {
        const QString question = QStringLiteral("需要滚动文本的同时滚动对应图片?\r\n现在预先读入与“") + namesFile +
                                 QStringLiteral("”中文本（名字）匹配的图片吗？\r\n"
                                                "根据图片数量及尺寸，在此过程中可能停止响应几分钟。。。");
        if (MessageBox::show(question, MsgIcon::Question, MsgButtons::OkCancel, MsgAnswer::Cancel) != MsgAnswer::Ok)
            return;
    }
    QList<PictureFiles::File> files = PictureFiles::matchingFiles(folder, names);
    if (files.isEmpty())
        return;
    m_pictureLoader->start(namesFile, std::move(files));
}

QImage Form1::pictureImage(const QString& name) const
{
    const ::PictureList::Entry* e = m_pictureLoader->list.find(name);
    return e ? e->picture : QImage();
}

QImage Form1::recordPicture(const QString& picture) const
{
    if (picture.isEmpty())
        return {};
    if (const ::PictureList::Entry* e = m_pictureLoader->list.findPath(picture))
        return e->picture;
    // A result of a names file loaded before: its picture is read again, at display size.
    auto& kept = m_pictureLoader->recordPictures;
    if (const auto it = kept.constFind(picture); it != kept.constEnd())
        return *it;
    if (kept.size() >= KeptRecordPictures)
        kept.clear();
    const QImage image = PictureDecoder::decode(picture).image;
    kept.insert(picture, image);
    return image;
}

QString Form1::pictureFor(const QString& item) const
{
    const ::PictureList::Entry* e = m_pictureLoader->list.find(item);
    return e ? e->path : QString();
}

void Form1::showPictureFor(const QString& name)
{
    ShowNamePicture(name);
}

void Form1::ShowNamePicture(const QString& name)
{
    const ::PictureList::Entry* e = name.isEmpty() ? nullptr : m_pictureLoader->list.find(name);
    if (!e || Image图片->size().isEmpty()) {
        Image图片->hide();
        Image图片->clear();
        return;
    }
    // Each picture is scaled to the box once, keeping its proportions; later ticks reuse it.
    PictureLoader& p = *m_pictureLoader;
    if (p.shownSize != Image图片->size()) {
        p.shownSize = Image图片->size();
        p.shown.clear();
    }
    auto it = p.shown.constFind(e->number);
    if (it == p.shown.constEnd())
        it = p.shown.insert(e->number, QPixmap::fromImage(e->picture.scaled(p.shownSize, Qt::KeepAspectRatio,
                                                                            Qt::SmoothTransformation)));
    Image图片->setPixmap(*it);
    Image图片->show();
}

void Form1::Command查看图片列表_Click()
{
    if (selectedLibraryEntry() < 0)
        return;
    const QString namesFile = Combo选择姓名文件->currentText();
    const QString folder = PictureFiles::folderFor(namesFile, opts().SetDifferentFolderForPics);
    const QString shownFolder = QDir::toNativeSeparators(folder);
    if (!QDir().mkpath(folder)) {
        MessageBox::show(QStringLiteral("无法创建图片文件夹：") + shownFolder, MsgIcon::Error);
        return;
    }
    qsizetype found = 0;
    {
        BusyStatus status(QStringLiteral("正在查找并统计") + shownFolder + QStringLiteral(" 中的图片......"));
        found = PictureFiles::matchingFiles(folder, CandidateList()->items()).size();
    }
    const int needed = CandidateList()->count();
    MoveToLowerRightCorner();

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

void Form1::menu_名字_文本_对应的图片_Click()
{
    if (DrawMode() != ModeText)
        SelectDrawModeFromMenu(ModeText);
    if (selectedLibraryEntry() < 0) {
        MessageBox::show(QStringLiteral("请在左边的下拉列表中选定一个文件再点此菜单！"), MsgIcon::Warning);
        return;
    }
    Command查看图片列表->click();
}
