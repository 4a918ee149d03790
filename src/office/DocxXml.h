#pragma once

#include <QString>

#include <pugixml.hpp>

#include <cstring>

// Small helpers shared by the .docx classes: element names, child order of the property
// elements, and on/off values. Every document part is normalised on load so that the
// WordprocessingML namespace carries the prefix "w:", relationships "r:", DrawingML "a:",
// VML "v:" and markup compatibility "mc:", whatever prefixes the producer chose.
namespace DocxXml {

inline bool Is(pugi::xml_node node, const char* name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// Renames elements and attributes of a freshly loaded part to the usual prefixes.
void NormalisePrefixes(pugi::xml_document& doc);

// The child named name, created at its place in the schema order when missing.
// order is a null-terminated list of child names in the order the schema requires.
pugi::xml_node EnsureChild(pugi::xml_node parent, const char* name, const char* const* order);

// The property element (w:pPr, w:rPr, w:tblPr, w:trPr, w:tcPr) of an element, created as its
// first child when missing.
pugi::xml_node EnsureProperties(pugi::xml_node element, const char* name);

// Sets the w:val attribute of the child named name below the properties element.
void SetValue(pugi::xml_node properties, const char* name, const char* value, const char* const* order);

// On/off properties: no w:val, or a value other than 0/false/off, means on.
bool IsOn(pugi::xml_node property);

// The integer value of an attribute, def when missing or not a number.
int IntValue(pugi::xml_attribute attribute, int def);

// Writes the text of a w:t (or w:instrText) element, keeping leading and trailing blanks.
void SetText(pugi::xml_node t, const QString& text);

// Drops characters that XML 1.0 cannot carry (control characters other than tab, CR and LF,
// lone surrogates, U+FFFE and U+FFFF).
QString XmlSafe(const QString& text);

extern const char* const RunPropertyOrder[];
extern const char* const ParagraphPropertyOrder[];
extern const char* const TablePropertyOrder[];
extern const char* const RowPropertyOrder[];
extern const char* const CellPropertyOrder[];
extern const char* const SectionPropertyOrder[];

inline constexpr const char* WordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr const char* RelationshipNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

} // namespace DocxXml
