#pragma once

#include <QHash>
#include <QString>

#include <pugixml.hpp>

#include <array>
#include <vector>

// The numbers and bullets that a word processor puts in front of list paragraphs (word/numbering.xml),
// as text: "A.", "（一）", "1.2", "•". Numbering runs through the body in reading order, so the
// labels are worked out for all list paragraphs at once. Lists that share their abstract definition
// count on together unless a list restarts a level (startOverride), as word processors do.
class DocxNumbering
{
public:
    DocxNumbering() = default;
    explicit DocxNumbering(const pugi::xml_document& numbering);

    // Works out the labels of every list paragraph below body.
    void number(pugi::xml_node body);
    // The label of a paragraph, "" when it is not a list paragraph.
    QString label(pugi::xml_node paragraph) const;

    // A number written in one of the number formats of a list level ("upperLetter", "chineseCounting").
    static QString formatNumber(int value, const char* format);

private:
    struct Level
    {
        int start = 1;
        QString format = QStringLiteral("decimal");
        QString text;
        bool hasText = false;
    };
    struct Abstract
    {
        std::array<Level, 9> levels;
    };
    struct Instance
    {
        QString abstractId;
        std::array<int, 9> startOverride{}; // 0: none
        std::array<bool, 9> hasOverride{};
    };

    QHash<QString, Abstract> m_abstracts;
    QHash<QString, Instance> m_instances;
    QHash<size_t, QString> m_labels; // by paragraph node
};
