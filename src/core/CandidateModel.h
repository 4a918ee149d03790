#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include <limits>

// The candidate list as a model: texts in order, duplicates allowed, as many as a list view can show.
class CandidateModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int MaxItems = std::numeric_limits<int>::max();

    explicit CandidateModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const QStringList& items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    const QString& at(int i) const { return m_items.at(i); }

    // Replaces all items (cut to MaxItems).
    void setItems(QStringList items);
    void clear();
    void append(const QString& item);
    void removeAt(int row);
    // Removes the first item equal to the text exactly; returns its row or -1.
    int removeFirst(const QString& text);
    int indexOf(const QString& text) const { return int(m_items.indexOf(text)); }

signals:
    void countChanged(int count);

private:
    QStringList m_items;
};
