#pragma once

#include <QHash>
#include <QString>

#include <pugixml.hpp>

#include <optional>

// Character formatting of a run as far as the question panes show it.
struct DocxRunFormat
{
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<bool> strike;
    QString color;         // "#RRGGBB"; empty when automatic or not set
    QString background;    // "#RRGGBB" from a highlight or a run shading
    int halfPoints = 0;    // 0: not set
    int verticalAlign = 0; // 0 not set, 1 superscript, 2 subscript, 3 baseline

    // Properties set in other win over ours.
    void apply(const DocxRunFormat& other);
    // Reads the direct formatting of a w:rPr element.
    static DocxRunFormat fromProperties(pugi::xml_node rPr);
    // The CSS declarations for a <span style="...">; empty when nothing needs saying.
    QString css() const;
};

// The paragraph and character styles of word/styles.xml, resolved along their basedOn chains.
// The document defaults and the default paragraph style are left out on purpose: they give the
// body text size of the document, which the panes replace by their own.
class DocxStyles
{
public:
    DocxStyles() = default;
    explicit DocxStyles(const pugi::xml_document& styles);

    // The run formatting a style gives (character or paragraph style); empty when unknown.
    DocxRunFormat runFormat(const char* styleId) const;
    // The alignment ("left", "center", "right", "both" ...) a paragraph style gives, or empty.
    QString alignment(const char* styleId) const;

private:
    struct Style
    {
        QString basedOn;
        DocxRunFormat run;
        QString alignment;
        bool isDefault = false;
    };
    DocxRunFormat resolveRun(const QString& id, int depth) const;
    QString resolveAlignment(const QString& id, int depth) const;

    QHash<QString, Style> m_styles;
    mutable QHash<QString, DocxRunFormat> m_runCache;
};
