#pragma once

#include <QString>

// Members of a control array share one name; the object name carries the index ("TextSet_0").
inline QString IndexedName(const QString& name, int i)
{
    return name + u'_' + QString::number(i);
}
inline QString IndexedName(const char16_t* name, int i)
{
    return IndexedName(QString::fromUtf16(name), i);
}
