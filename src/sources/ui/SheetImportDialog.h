#pragma once

#include "office/XlsxWorkbook.h"
#include "sources/SheetImport.h"

#include <QDialog>

#include <memory>
#include <optional>

class LibreOfficeJob;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTemporaryDir;

// What the two spreadsheet import dialogs share: the workbook (opened once for the dialog's life; an
// .xls is converted by LibreOffice once, without blocking the window), the worksheet box, the field
// list with the separator, the preview and the three buttons. The dialog deletes itself when closed,
// whichever way; finished() tells the main window to come back.
class SheetImportDialog : public QDialog
{
    Q_OBJECT

public:
    ~SheetImportDialog() override;

    // Shows the dialog, opens the workbook and selects its first worksheet: at once for .xlsx, after the
    // conversion for other formats. workbookReady() follows in both cases (at once for .xlsx).
    void start();
    bool isReady() const { return m_workbook.has_value(); }
    const QString& workbookPath() const { return m_path; }
    // The worksheet shown, as the dialog read it.
    const SheetImport::Table& table() const { return m_table; }

    // Builds the preview (the update button).
    virtual void Command更新结果_Click() = 0;
    // Imports what the preview shows (the import button).
    virtual void Command确定导入_Click() = 0;

    static const QString& NoteText();

signals:
    void workbookReady(bool ok);

protected:
    SheetImportDialog(const QString& workbookPath, QWidget* parent);

    // Fills the field boxes of the subclass after a worksheet was read into table().
    virtual void fieldsRead() = 0;

    // The chosen fields, 0-based, in column order.
    QList<int> selectedColumns() const;
    void selectOnlyField(int index);
    // Centres the dialog on its screen, keeps it above other windows and shows it.
    void showCentred();

    QLabel* Label文件路径 = nullptr;
    QComboBox* Combo选择工作表 = nullptr;
    QListWidget* List选择字段 = nullptr;
    QFrame* Frame字段间连接符 = nullptr;
    QLabel* Label字段间连接符 = nullptr;
    QLineEdit* Text字段间连接符 = nullptr;
    QPlainTextEdit* Text导入结果预览 = nullptr;
    QPushButton* Command更新结果 = nullptr;
    QPushButton* Command确定导入 = nullptr;
    QPushButton* Command取消 = nullptr;
    QLabel* Label状态 = nullptr;

private:
    void workbookOpened(std::optional<XlsxWorkbook> workbook, const QString& error);
    void Combo选择工作表_Click();
    void List选择字段_Click();

    QString m_path;
    std::optional<XlsxWorkbook> m_workbook;
    std::unique_ptr<QTemporaryDir> m_work;
    LibreOfficeJob* m_job = nullptr;
    SheetImport::Table m_table;
};
