#pragma once

#include <QByteArray>

// The XML of the parts of a new, empty .docx: A4 portrait, margins like a Chinese word
// processor's defaults, 10.5 pt body text with SimSun for Chinese, and one empty paragraph.
namespace DocxParts {

QByteArray ContentTypes();
QByteArray PackageRelationships();
QByteArray DocumentRelationships();
QByteArray Document();
QByteArray Styles();
QByteArray Settings();
QByteArray CoreProperties();
QByteArray AppProperties();

// An empty header (w:hdr) or footer (w:ftr) part with the usual namespaces.
QByteArray EmptyHeader();
QByteArray EmptyFooter();

inline constexpr const char* HeaderType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header";
inline constexpr const char* FooterType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";
inline constexpr const char* ImageType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr const char* OfficeDocumentType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr const char* NumberingType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering";
inline constexpr const char* StylesType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr const char* HeaderContentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";
inline constexpr const char* FooterContentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml";

} // namespace DocxParts
