#pragma once

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QString>

// Pieces shared by the full-screen windows, which draw white text straight onto their background.
namespace FullScreenParts {

inline QFont sized(const QFont& base, qreal points, bool bold)
{
    QFont f = base;
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// A label without a background of its own, in white.
inline QLabel* label(QWidget* parent, const QString& name, const QString& text = {})
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAttribute(Qt::WA_TranslucentBackground);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
    return l;
}

} // namespace FullScreenParts
