#pragma once

#include <QString>

// The title every dialog, the main window's caption and printed pages carry.
inline QString ApplicationTitle()
{
    return QStringLiteral("sortilo 随机抽取");
}
