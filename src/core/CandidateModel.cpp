/*
 * Holds the candidate texts as a flat Qt list model for views. Each change goes through the
 * matching begin/end reset, insert or remove calls so attached views stay in step, and then emits
 * countChanged with the new size.
 */
#include "core/CandidateModel.h"

CandidateModel::CandidateModel(QObject* parent) : QAbstractListModel(parent) {}

int CandidateModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant CandidateModel::data(const QModelIndex& index, int role) const
{
    // Rows outside the list give an empty value.
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_items.at(index.row());
    return {};
}

void CandidateModel::setItems(QStringList items)
{
    // MaxItems is the largest int, so the size always fits the int counts used by the model.
    if (items.size() > MaxItems)
        items.resize(MaxItems);
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
    emit countChanged(count());
}

void CandidateModel::clear() { setItems({}); }

void CandidateModel::append(const QString& item)
{
    // Once the list is full, further items are silently ignored.
    if (m_items.size() >= MaxItems)
        return;
    const int row = int(m_items.size());
    beginInsertRows({}, row, row);
    m_items.append(item);
    endInsertRows();
    emit countChanged(count());
}

void CandidateModel::removeAt(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    beginRemoveRows({}, row, row);
    m_items.removeAt(row);
    endRemoveRows();
    emit countChanged(count());
}

int CandidateModel::removeFirst(const QString& text)
{
    // When the text is absent, indexOf gives -1, which removeAt ignores, so -1 is returned and
    // nothing changes.
    const int row = indexOf(text);
    removeAt(row);
    return row;
}
