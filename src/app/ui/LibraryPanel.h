#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QComboBox;
class QPushButton;
class QWidget;

// The file library of the name and question modes: the buttons under the file box (new file from a
// template, add or update a file, open it for editing, delete it), the templates folder and the import
// menu by kind. The rules live in sources/FileLibrary; the panel keeps the file box in step with them.
class LibraryPanel : public QObject
{
    Q_OBJECT
public:
    // What the panel needs from the rest of the window.
    struct Host
    {
        std::function<int()> drawMode;
        // True when a running batch refuses the command.
        std::function<bool()> refused;
        std::function<void()> closeQuestionDocument;
        std::function<void()> moveToLowerRightCorner;
        std::function<void(const QString& workbook)> importNameWorkbook;
        // A new file makes the next multi-batch a single group (单组多批次).
        std::function<void()> chooseSingleGroupBatch;
        std::function<void()> resetCandidateList;
        // Switches the draw mode as its menu item does; false when the switch was refused.
        std::function<bool(int mode)> selectDrawMode;
        std::function<void()> createProject;
        std::function<void()> importCombinedData;
    };

    // Builds the buttons into `frame` (below the file box, in the frame's box layout).
    LibraryPanel(QWidget* frame, QComboBox* fileBox, Host host, QObject* parent = nullptr);

    void NewLibraryFile();
    void AddLibraryFile();
    void EditLibraryFile();
    void DeleteLibraryFile();
    void ShowQuestionTemplates();
    void ImportByKind(int index);

    // The file box: the mode's files, none chosen.
    void listFiles(int mode);
    // The position of the file box's entry while the box shows it, otherwise -1 (typed text is no entry).
    int selectedEntry() const;
    // Chooses the file (its exact name first, then ignoring case); "请选择" when it is not listed.
    void selectFile(const QString& name);

private:
    QComboBox* m_fileBox;
    Host m_host;
    QPushButton* Command新建文件 = nullptr;
    QPushButton* Command增加文件 = nullptr;
    QPushButton* Command编辑文件 = nullptr;
    QPushButton* Command删除文件 = nullptr;
};
