// The main window's side of the pictures of names: what the picture loader is given, and the routes the
// draw and the candidate list take to it.
#include "app/ui/Form1.h"

#include "app/ui/PictureLoader.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

PictureLoader* Form1::makePictureLoader()
{
    PictureLoader::Context c;
    c.window = this;
    c.options = m_options;
    c.session = m_session;
    c.namesFile = [this] { return Combo选择姓名文件->currentText(); };
    c.libraryEntryChosen = [this] { return selectedLibraryEntry() >= 0; };
    c.selectTextMode = [this] { SelectDrawModeFromMenu(ModeText); };
    c.moveAside = [this] { MoveToLowerRightCorner(); };
    c.viewPictureList = [this] { Command查看图片列表->click(); };
    return new PictureLoader(std::move(c), this);
}

void Form1::loadPictureList()
{
    m_pictures->loadPictureList(Combo选择姓名文件->currentText());
}

QString Form1::pictureFor(const QString& item) const
{
    return m_pictures->pictureFor(item);
}

void Form1::showPictureFor(const QString& name)
{
    m_pictures->ShowNamePicture(name);
}

void Form1::connectPictures()
{
    Command查看图片列表->setEnabled(true);
    menu_名字_文本_对应的图片->setEnabled(true);
    connect(Command查看图片列表, &QPushButton::clicked, m_pictures, &PictureLoader::Command查看图片列表_Click);
    connect(menu_名字_文本_对应的图片, &QAction::triggered, m_pictures,
            &PictureLoader::menu_名字_文本_对应的图片_Click);
}
