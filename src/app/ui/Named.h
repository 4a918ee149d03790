#pragma once

#include <QString>

// Gives a control its object name (the name tests and the lock find it by) and hands it back:
// Combo项目 = Named(new QComboBox(parent), QStringLiteral("Combo项目")).
template <typename W>
W* Named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}
