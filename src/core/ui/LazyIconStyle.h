#pragma once

#include <QProxyStyle>

// The application's own style with one difference: the menu bar's overflow button gets its picture when it
// first paints, not when the menu bar is made. Reading that picture sets up every image plugin, which the
// first window needs for nothing else.
class LazyIconStyle : public QProxyStyle
{
public:
    // key: the style to wrap, by name (the application's style, chosen by the platform or -style).
    explicit LazyIconStyle(const QString& key);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
