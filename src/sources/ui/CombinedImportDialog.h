#pragma once

#include "sources/ui/SheetImportDialog.h"

#include <array>
#include <functional>

class QCheckBox;

// Form从Excel导入姓名或文本_组合数据: the combined data made from chosen columns of a worksheet, keeping
// the rows that pass the ticked conditions, with the action each row runs after it is drawn. The four
// combined-data files are replaced as one set; when that fails the old set stays and the dialog stays
// open.
class CombinedImportDialog : public SheetImportDialog
{
    Q_OBJECT

public:
    static constexpr int ConditionCount = 8;

    // Called once the four files are written, before the dialog closes.
    using Imported = std::function<void()>;

    CombinedImportDialog(const QString& workbookPath, Imported imported, QWidget* parent = nullptr);

    void Command更新结果_Click() override;
    void Command确定导入_Click() override;

    // The action lines built with the preview.
    const QString& actionLines() const { return m_preview.actionLines; }

private:
    void fieldsRead() override;

    std::array<QCheckBox*, ConditionCount> Check用筛选条件{};
    std::array<QComboBox*, ConditionCount> Combo筛选条件中的项目名称{};
    std::array<QComboBox*, ConditionCount> Combo比较方法{};
    std::array<QLineEdit*, ConditionCount> Text被比较的值{};
    std::array<QComboBox*, ConditionCount> Combo数据类型{};
    QComboBox* Combo抽中后的动作类型 = nullptr;
    QComboBox* Combo抽中后的动作信息位于列 = nullptr;

    Imported m_imported;
    SheetImport::CombinedPreview m_preview;
    QStringList m_previewFields; // the names of the fields the preview was built from
};
