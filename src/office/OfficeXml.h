#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <cstring>
#include <string_view>

// Safe loading of the XML parts of office packages, for every reader of this layer (workbooks
// and documents alike): always load parts through LoadOfficeXml, never pugi::xml_document::load_*
// directly.
//
// A part holding a DOCTYPE is refused: office files never carry one, and refusing it means no
// entity declared there can be expanded (pugixml expands none anyway, and knows no external ones).
// The declaration is kept so that a changed part is written back with it; whitespace-only text is
// kept where it is the only content of an element (<t xml:space="preserve"> </t>).
namespace OfficeXml {

inline constexpr unsigned int DefaultParseFlags =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

// Loads bytes into doc; false with the reason in *error when they are not well-formed or hold a
// DOCTYPE. extraFlags are added to DefaultParseFlags.
bool Load(pugi::xml_document& doc, const QByteArray& bytes, QString* error = nullptr, unsigned int extraFlags = 0);

// The same, parsing in place: bytes are modified and must outlive doc (saves a copy of big parts).
bool LoadInPlace(pugi::xml_document& doc, QByteArray& bytes, QString* error = nullptr, unsigned int extraFlags = 0);

// The document as UTF-8 bytes, unindented, with its declaration (one is added when missing).
QByteArray Save(const pugi::xml_document& doc);

// The local part of an element or attribute name ("w:t" -> "t").
inline const char* LocalName(const char* name)
{
    const char* colon = nullptr;
    for (const char* p = name; *p; ++p) {
        if (*p == ':')
            colon = p;
    }
    return colon ? colon + 1 : name;
}

// True when the element's local name (any prefix left out) is the given one.
inline bool IsNamed(pugi::xml_node node, const char* local)
{
    return std::strcmp(LocalName(node.name()), local) == 0;
}

// The first child element with that local name, or an empty node.
inline pugi::xml_node ChildNamed(pugi::xml_node parent, const char* local)
{
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && IsNamed(c, local))
            return c;
    }
    return {};
}

// UTF-8 text of pugixml as a QString.
inline QString ToQString(const char* text)
{
    return QString::fromUtf8(text);
}

// Numbers in XML text, independent of the C locale the application runs in: "69.40000000000001",
// "1E-3", " 5 ". False when the text does not start with a number.
bool ParseDouble(const char* text, double* value);
bool ParseDouble(std::string_view text, double* value);
// The shortest text that reads back as the same double ("69.40000000000001", "1e+20").
QByteArray FormatDouble(double value);

// Decodes the _xHHHH_ escapes that spreadsheet strings use for characters XML cannot carry.
QString DecodeEscapes(const QString& text);
// Encodes the characters XML 1.0 cannot carry (control characters but tab, CR and LF) and a
// literal "_x" that starts an escape look-alike, as _xHHHH_.
QString EncodeEscapes(const QString& text);

} // namespace OfficeXml
