#pragma once

#include "sources/ui/SheetImportDialog.h"

#include <functional>

// Form从Excel导入姓名或文本: a name list made from one or more columns of a worksheet.
class NameImportDialog : public SheetImportDialog
{
    Q_OBJECT

public:
    // Called with the file name of the name list once it is written, before the dialog closes.
    using Imported = std::function<void(const QString& fileName)>;

    NameImportDialog(const QString& workbookPath, Imported imported, QWidget* parent = nullptr);

    void Command更新结果_Click() override;
    void Command确定导入_Click() override;

private:
    void fieldsRead() override;
    void Combo选择字段_Click();

    QComboBox* Combo选择字段 = nullptr;
    QLineEdit* Text导入后的文件名 = nullptr;
    Imported m_imported;
    QString m_preview; // the lines as built, joined by CR LF
};
