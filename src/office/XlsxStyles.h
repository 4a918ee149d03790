#pragma once

#include "office/NumberFormat.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <pugixml.hpp>

#include <map>
#include <vector>

// The cell styles of a workbook (xl/styles.xml and the theme colours) as far as the shown text and
// the rich text of a cell need them: number formats per cell style, and fonts.
class XlsxStyles
{
public:
    struct Font
    {
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strike = false;
        double size = 0; // points; 0 when not given
        QString color;   // "#rrggbb"; empty for automatic
        QString family;
    };

    XlsxStyles();
    // Reads styles.xml and the theme (either may be empty); false with *error when one is not XML.
    bool load(const QByteArray& stylesXml, const QByteArray& themeXml, QString* error = nullptr);

    // The number format of cell style xf (style 0, General, for unknown indexes).
    const NumberFormat& numberFormat(int xf) const;
    bool isDateStyle(int xf) const { return numberFormat(xf).isDate(); }
    // The font of cell style xf.
    Font cellFont(int xf) const;
    // A run's properties (<rPr>) laid over a base font.
    Font runFont(pugi::xml_node rPr, const Font& base) const;
    // CSS of a font for Qt rich text ("font-weight:bold; color:#ff0000; ...").
    static QString css(const Font& font);

private:
    Font readFont(pugi::xml_node node, Font base) const;
    QString colorOf(pugi::xml_node color) const;

    std::vector<int> m_xfNumFmt;
    std::vector<int> m_xfFont;
    std::map<int, NumberFormat> m_formats;        // by numFmtId; nodes stay put
    std::vector<const NumberFormat*> m_xfFormats; // by cell style
    NumberFormat m_general;
    std::vector<Font> m_fonts;
    QList<QString> m_theme; // theme colours in the order that colour indexes use
};
