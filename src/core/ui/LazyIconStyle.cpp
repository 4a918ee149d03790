/*
 * Wraps a named style and defers the menu bar's horizontal extension icon.
 * LazyIconStyle::standardIcon returns a QIcon backed by LazyStandardIconEngine. The engine asks
 * the base style for the real icon on the first paint, pixmap, size or null query, then keeps it.
 * Other icons, and calls given a style option, go straight to QProxyStyle.
 */
#include "core/ui/LazyIconStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>

namespace {

// Asks the style for the real icon the first time anything wants to see it.
class LazyStandardIconEngine : public QIconEngine
{
public:
    LazyStandardIconEngine(QStyle* style, QStyle::StandardPixmap which) : m_style(style), m_which(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // Asking whether the icon is null also forces the real icon to load.
    bool isNull() override { return icon().isNull(); }
    QIconEngine* clone() const override
    {
        // The copy takes the cache, so a clone of a loaded engine does not load again. A clone
        // made earlier loads on its own.
        auto* copy = new LazyStandardIconEngine(m_style, m_which);
        copy->m_icon = m_icon;
        copy->m_loaded = m_loaded;
        return copy;
    }
    QString key() const override { return QStringLiteral("LazyStandardIconEngine"); }

private:
    const QIcon& icon()
    {
        // Once loaded, the icon is kept even if it is null. If the style has been destroyed,
        // QPointer is null and the empty icon is returned.
        if (!m_loaded && m_style) {
            m_icon = m_style->standardIcon(m_which);
            m_loaded = true;
        }
        return m_icon;
    }

    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_which;
    QIcon m_icon;
    bool m_loaded = false;
};

} // namespace

LazyIconStyle::LazyIconStyle(const QString& key) : QProxyStyle(key) {}

QIcon LazyIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                  const QWidget* widget) const
{
    if (standardIcon == SP_ToolBarHorizontalExtensionButton && !option)
        return QIcon(new LazyStandardIconEngine(baseStyle(), standardIcon));
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}
