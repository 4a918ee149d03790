#pragma once

#include "display/PictureList.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class BusyStatus;
class DrawSession;
class OptionsContext;
class PicturePreloader;
class QLabel;
class QWidget;

// Pictures of names: the picture list of the current names file and the preload that fills it, the
// picture box beside a rolling name (Image图片), the pictures stored with results, and the check of the
// picture folder ("名字(文本)对应的图片").
class PictureLoader : public QObject
{
public:
    // What the loader uses of the main window: the names file chosen in the library and its commands.
    struct Context
    {
        QWidget* window = nullptr;
        OptionsContext* options = nullptr;
        DrawSession* session = nullptr;
        std::function<QString()> namesFile;      // the names file chosen now
        std::function<bool()> libraryEntryChosen; // the file box shows an entry of the library
        std::function<void()> selectTextMode;
        std::function<void()> moveAside;          // the window goes to the lower right corner
        std::function<void()> viewPictureList;    // the picture-list button of the library, as clicked
    };

    PictureLoader(Context context, QObject* parent);
    ~PictureLoader() override;

    // The picture box, in the result display; placeIn gives it its square at the right end of the text.
    QLabel* buildPictureBox(QWidget* display);
    void placeIn(const QRect& square);

    // The picture list of the current names file is loaded / a reset must not load it.
    bool CurHasLoadedPicList = false;
    bool DoNotLoadPicList = false;

    // Empties the picture list, stopping a preload that is still running.
    void ResetPictureList();
    // Finds the pictures of the names file's names and, after asking (unless DefaultReadPic), decodes them
    // in the background; the status window shows the progress and Esc cancels.
    void PreloadPictures(const QString& namesFile);
    // The picture list of the names file, again unless it is already loading.
    void loadPictureList(const QString& namesFile);
    void ShowNamePicture(const QString& name);
    void clearPicture();
    void Command查看图片列表_Click();
    void menu_名字_文本_对应的图片_Click();
    const ::PictureList& Pictures() const { return m_list; }
    bool picturesLoading() const;
    void cancelPicturePreload();
    // Blocks until a running preload has handed back every picture (tests, benchmarks).
    void waitForPicturePreload();

    // The picture of a name in the list, the file of an item's picture, and the picture stored with a
    // record (read again when its names file is no longer loaded).
    QImage pictureImage(const QString& name) const;
    QString pictureFor(const QString& item) const;
    QImage recordPicture(const QString& picture) const;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void start(const QString& file, QList<PictureFiles::File> files);
    void finished(bool cancelled);
    void stop();

    Context m_context;
    QLabel* Image图片 = nullptr;
    ::PictureList m_list;
    QPointer<PicturePreloader> m_preloader;
    QString m_namesFile;
    std::unique_ptr<BusyStatus> m_status;
    QStringList m_problems;
    // The picture box: the pictures scaled to its size once.
    QSize m_shownSize;
    QHash<qint32, QPixmap> m_shown;
    mutable QHash<QString, QImage> m_recordPictures;
};
