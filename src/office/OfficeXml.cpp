/*
 * Loads XML parts into pugixml trees and checks them, writes trees back as UTF-8, reads and writes
 * doubles without the C locale, and handles the _xHHHH_ escapes of spreadsheet strings. Load and
 * LoadInPlace differ only in whether pugixml copies the bytes; both parse with DOCTYPE nodes
 * recognised and then go through checkLoaded. The escape functions are inverses: EncodeEscapes
 * protects a literal look-alike so that DecodeEscapes brings back the same text.
 */
#include "office/OfficeXml.h"

#include "office/FirstTouch.h"

#include <charconv>
#include <cstring>

namespace OfficeXml {

namespace {
bool checkLoaded(pugi::xml_document& doc, const pugi::xml_parse_result& result, QString* error);

// The trees of large parts take megabytes of fresh memory: mapped a block at a time, not a page.
void mapTreesAtOnce()
{
    // The comma expression makes a static bool, so FirstTouch::useForXmlTrees runs once per
    // process, at the first load, under the thread-safe initialisation of function statics.
    static const bool done = (FirstTouch::useForXmlTrees(), true);
    Q_UNUSED(done);
}
} // namespace

bool Load(pugi::xml_document& doc, const QByteArray& bytes, QString* error, unsigned int extraFlags)
{
    // Parse with DOCTYPE nodes recognised (never expanded) so that they can be found whatever the
    // encoding of the bytes, then refuse the document when there is one.
    mapTreesAtOnce();
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.constData(), size_t(bytes.size()), DefaultParseFlags | extraFlags | pugi::parse_doctype);
    return checkLoaded(doc, result, error);
}

bool LoadInPlace(pugi::xml_document& doc, QByteArray& bytes, QString* error, unsigned int extraFlags)
{
    mapTreesAtOnce();
    const pugi::xml_parse_result result = doc.load_buffer_inplace(bytes.data(), size_t(bytes.size()),
                                                                  DefaultParseFlags | extraFlags | pugi::parse_doctype);
    return checkLoaded(doc, result, error);
}

namespace {
bool checkLoaded(pugi::xml_document& doc, const pugi::xml_parse_result& result, QString* error)
{
    if (!result) {
        if (error)
            *error = QStringLiteral("XML 格式错误（位置 %1）：%2")
                         .arg(result.offset)
                         .arg(QString::fromUtf8(result.description()));
        // Clears whatever the parser built before the error, so a caller never sees a partial
        // tree.
        doc.reset();
        return false;
    }
    // Only children of the document are checked, since a DOCTYPE can stand only before the root
    // element.
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_doctype) {
            if (error)
                *error = QStringLiteral("XML 含有不允许的 DOCTYPE 声明");
            doc.reset();
            return false;
        }
    }
    // Input with only a declaration or comments parses without error, so a missing root needs its
    // own check.
    if (!doc.document_element()) {
        if (error)
            *error = QStringLiteral("XML 没有根元素");
        return false;
    }
    return true;
}
} // namespace

namespace {
struct ByteWriter : pugi::xml_writer
{
    QByteArray bytes;
    void write(const void* data, size_t size) override
    {
        bytes.append(static_cast<const char*>(data), qsizetype(size));
    }
};
} // namespace

QByteArray Save(const pugi::xml_document& doc)
{
    ByteWriter writer;
    const pugi::xml_node declaration = doc.first_child();
    const bool hasDeclaration = declaration.type() == pugi::node_declaration;
    // The text is written as UTF-8 whatever the part was read in.
    if (hasDeclaration) {
        pugi::xml_attribute encoding = declaration.attribute("encoding");
        // Compared without case, so "utf-8" is kept while any other name is rewritten; pugixml
        // handles are shallow, so this changes the caller's document itself.
        if (encoding && QByteArray(encoding.value()).toUpper() != "UTF-8")
            encoding.set_value("UTF-8");
    }
    if (!hasDeclaration)
        writer.bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    // format_no_declaration stops pugixml from adding a declaration of its own: an existing one is
    // written as the first node, and a missing one was put in the buffer above.
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.bytes;
}

bool ParseDouble(const char* text, double* value)
{
    return text && ParseDouble(std::string_view(text), value);
}

bool ParseDouble(std::string_view text, double* value)
{
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
        ++p;
    // Only '+' is skipped here: std::from_chars refuses a leading '+', while '-' is handled by
    // both paths.
    if (p < end && *p == '+')
        ++p;
    // Plain decimals of at most 15 digits ("1234.5", "-0.25", the numbers of nearly every cell):
    // their digits as an integer and the power of ten are exact doubles, so one division rounds
    // as correctly as std::from_chars does, at a fraction of its cost.
    {
        const char* q = p;
        const bool negative = q < end && *q == '-';
        if (negative)
            ++q;
        quint64 digits = 0;
        int count = 0;
        int decimals = 0;
        bool point = false;
        // The loop may read a 16th digit so that too long a number is seen and left to from_chars.
        // "1234.5" gives digits 12345 and decimals 1, so 12345 / 1e1 = 1234.5.
        for (; q < end && count <= 15; ++q) {
            if (*q >= '0' && *q <= '9') {
                digits = digits * 10 + quint64(*q - '0');
                ++count;
                decimals += point ? 1 : 0;
            } else if (*q == '.' && !point) {
                point = true;
            } else {
                break;
            }
        }
        // A further digit, an exponent or a second point means the fast path cannot read the rest.
        // "1.5e3" stops at 'e' and goes to from_chars, while "12px" stops at 'p' and yields 12.
        const bool more = q < end && ((*q >= '0' && *q <= '9') || *q == 'e' || *q == 'E' || *q == '.');
        if (count > 0 && count <= 15 && !more) {
            static constexpr double PowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
            const double magnitude = double(digits) / PowersOfTen[decimals];
            *value = negative ? -magnitude : magnitude;
            return true;
        }
    }
    const std::from_chars_result r = std::from_chars(p, end, *value);
    // A text with no number at all, such as "-" or "", consumes nothing and returns false.
    return r.ec == std::errc() && r.ptr != p;
}

QByteArray FormatDouble(double value)
{
    char buf[40];
    // std::to_chars without a format writes the shortest text that reads back as the same double.
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
    return QByteArray(buf, qsizetype(r.ptr - buf));
}

namespace {
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}
} // namespace

QString DecodeEscapes(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The closing '_' at i + 6 must be inside the text. "_x000D_" becomes a carriage return
        // and i moves past all seven characters; "_xzz12_" is copied as it stands.
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_') {
            int value = 0;
            bool ok = true;
            for (int k = 2; k < 6; ++k) {
                const int h = hexValue(text.at(i + k));
                if (h < 0) {
                    ok = false;
                    break;
                }
                value = value * 16 + h;
            }
            if (ok) {
                out.append(QChar(char16_t(value)));
                i += 6;
                continue;
            }
        }
        out.append(text.at(i));
    }
    return out;
}

QString EncodeEscapes(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        const bool control = u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r';
        const bool lookAlike = u == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_';
        if (control || u == 0xFFFE || u == 0xFFFF || lookAlike)
            out += QStringLiteral("_x%1_")
                       .arg(int(u), 4, 16, QLatin1Char('0'))
                       .toUpper()
                       .replace(QLatin1String("_X"), QLatin1String("_x"));
        else
            out.append(QChar(u));
    }
    return out;
}

} // namespace OfficeXml
