#include "shell/datapacket.h"

#include "shell/error.h"
#include "shell/fieldvalue.h"
#include "shell/textcodec.h"
#include "shell/wholefile.h"
#include "shell/xmlattributes.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>

namespace orbqz {

namespace {

// Nested tables deeper than this are refused, so that a hostile file cannot exhaust the stack.
constexpr int kMaxNesting = 32;
// Control characters that XML 1.0 forbids even as references are read through these stand-ins.
constexpr char16_t kControlStandIn = 0xFDD0;

// Blobs of these subtypes are carried as their text rather than as base64, both when written and
// when read.
bool isTextSubtype(const QString &subtype)
{
    return subtype.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0
           || subtype.compare(QLatin1String("WideText"), Qt::CaseInsensitive) == 0;
}

// Tab, line feed and carriage return are the only characters below 0x20 that XML 1.0 allows.
bool isForbiddenControl(uint c)
{
    return c < 0x20 && c != 0x9 && c != 0xA && c != 0xD;
}

// --- writing

void appendNumber(QByteArray &out, uint n, int minDigits)
{
    // Writes n in decimal, padded with leading zeros to minDigits: n=7 with minDigits=3 gives 007.
    // Digits are collected last first and then appended in reverse; 16 bytes hold the 10 digits of
    // any uint and the padding of up to 5 used here.
    char buffer[16];
    int len = 0;
    do {
        buffer[len++] = char('0' + n % 10);
        n /= 10;
    } while (n);
    while (len < minDigits)
        buffer[len++] = '0';
    while (len)
        out.append(buffer[--len]);
}

void appendReference(QByteArray &out, uint codePoint)
{
    // Decimal references of at least three digits: 10 becomes &#010;.
    out.append("&#");
    appendNumber(out, codePoint, 3);
    out.append(';');
}

void appendEscaped(QByteArray &out, QStringView s)
{
    // Only printable ASCII goes out as itself, so the output is ASCII whatever the text holds.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        switch (c) {
        case u'<':
            out.append("&lt;");
            continue;
        case u'>':
            out.append("&gt;");
            continue;
        case u'&':
            out.append("&amp;");
            continue;
        case u'\'':
            out.append("&apos;");
            continue;
        case u'"':
            out.append("&quot;");
            continue;
        case u'\\':
            out.append("&#092;");
            continue;
        default:
            break;
        }
        if (c < 0x20) {
            appendReference(out, c);
        } else if (c < 0x80) {
            out.append(char(c));
        } else if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
            appendReference(out, QChar::surrogateToUcs4(c, s[i + 1].unicode()));
            ++i;
        } else if (QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
            appendReference(out, 0xFFFD); // not a character: XML cannot carry it
        } else {
            appendReference(out, c);
        }
    }
}

bool isAscii(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Searches nested children too, so a non-ASCII name at any depth counts.
bool anyNonAsciiName(const std::vector<FieldDef> &fields)
{
    for (const FieldDef &f : fields)
        if (!isAscii(f.name) || anyNonAsciiName(f.children))
            return true;
    return false;
}

void appendName(QByteArray &out, const QString &name)
{
    // Field names become attribute and element names: the first character must be a letter or
    // underscore, the rest letters, digits, _, - or .; any other name throws rather than writing a
    // file that would not parse.
    if (name.isEmpty() || !(name[0].isLetter() || name[0] == u'_'))
        throw Error(QStringLiteral("O campo \"%1\" não pode ser gravado: o nome não serve como nome XML.").arg(name));
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'))
            throw Error(QStringLiteral("O campo \"%1\" não pode ser gravado: o nome não serve como nome XML.").arg(name));
    out.append(name.toUtf8());
}

void writeFields(QByteArray &out, const std::vector<FieldDef> &fields)
{
    out.append("<FIELDS>");
    for (const FieldDef &f : fields) {
        out.append("<FIELD attrname=\"");
        appendName(out, f.name);
        out.append("\" fieldtype=\"");
        out.append(dataPacketFieldType(f.kind).toLatin1());
        out.append('"');
        if (f.kind == FieldKind::Blob) {
            out.append(" SUBTYPE=\"");
            appendEscaped(out, f.blobSubtype.isEmpty() ? QStringLiteral("Binary") : f.blobSubtype);
            out.append('"');
        }
        if (f.kind == FieldKind::String) {
            out.append(" WIDTH=\"");
            // A string width below 1 is written as 1.
            appendNumber(out, uint(std::max(f.size, 1)), 1);
            out.append('"');
        }
        if (f.required)
            out.append(" required=\"true\"");
        if (f.readOnly)
            out.append(" readonly=\"true\"");
        if (f.hidden)
            out.append(" hidden=\"true\"");
        // A nested field holds its children's FIELDS and an empty PARAMS instead of being
        // self-closed.
        if (f.kind == FieldKind::Nested) {
            out.append('>');
            writeFields(out, f.children);
            out.append("<PARAMS/></FIELD>");
        } else {
            out.append("/>");
        }
    }
    out.append("</FIELDS>");
}

void appendDate(QByteArray &out, const QDate &d)
{
    // Four-digit year, then two-digit month and day, with no separators.
    appendNumber(out, uint(d.year()), 4);
    appendNumber(out, uint(d.month()), 2);
    appendNumber(out, uint(d.day()), 2);
}

void appendTime(QByteArray &out, const QTime &t)
{
    appendNumber(out, uint(t.hour()), 2);
    out.append(':');
    appendNumber(out, uint(t.minute()), 2);
    out.append(':');
    // Seconds and milliseconds share one five-digit part: 12:30:07.250 is written 12:30:07250.
    appendNumber(out, uint(t.second() * 1000 + t.msec()), 5);
}

// The attribute text of a value; the common kinds without building a QString on the way.
void appendValue(QByteArray &out, const FieldDef &field, const QVariant &v)
{
    switch (field.kind) {
    case FieldKind::String:
        // Only a value already held as a QString is escaped directly; any other goes through
        // dataPacketValueText.
        if (v.typeId() == QMetaType::QString) {
            appendEscaped(out, *static_cast<const QString *>(v.constData()));
            return;
        }
        break;
    case FieldKind::Int16:
    case FieldKind::Int32:
    case FieldKind::Int64:
        out.append(QByteArray::number(v.toLongLong()));
        return;
    case FieldKind::Date:
        // A negative year would wrap in appendNumber's unsigned argument, so it goes through
        // dataPacketValueText instead.
        if (v.toDate().year() >= 0) {
            appendDate(out, v.toDate());
            return;
        }
        break;
    case FieldKind::Time:
        appendTime(out, v.toTime());
        return;
    case FieldKind::DateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.date().year() >= 0) {
            appendDate(out, dt.date());
            out.append('T');
            appendTime(out, dt.time());
            return;
        }
        break;
    }
    default:
        break;
    }
    appendEscaped(out, dataPacketValueText(field, v));
}

bool hasLiveRows(const Dataset *table)
{
    // Null or with every row removed counts as empty, so an empty nested table writes nothing.
    if (!table)
        return false;
    for (int r = 0; r < table->storedRowCount(); ++r)
        if (!table->storedRowRemoved(r))
            return true;
    return false;
}

// Null values are left out, so they read back as null. A row with at least one nested table that
// has rows is written as an open element holding those tables; otherwise it is self-closed.
void writeRow(QByteArray &out, const Dataset &table, int row, const QByteArray &element)
{
    const std::vector<FieldDef> &fields = table.fields();
    out.append('<');
    out.append(element);
    bool hasChildren = false;
    for (size_t f = 0; f < fields.size(); ++f) {
        if (fields[f].kind == FieldKind::Nested) {
            hasChildren = hasChildren || hasLiveRows(table.storedNested(row, int(f)));
            continue;
        }
        const QVariant v = table.storedValue(row, int(f));
        if (v.isNull())
            continue;
        out.append(' ');
        out.append(fields[f].name.toUtf8());
        out.append("=\"");
        appendValue(out, fields[f], v);
        out.append('"');
    }
    if (!hasChildren) {
        out.append("/>");
        return;
    }
    out.append('>');
    for (size_t f = 0; f < fields.size(); ++f) {
        if (fields[f].kind != FieldKind::Nested)
            continue;
        const Dataset *child = table.storedNested(row, int(f));
        if (!hasLiveRows(child))
            continue;
        const QByteArray name = fields[f].name.toUtf8();
        // Rows of a nested table are named ROW followed by the field name: field ITEMS gives
        // <ITEMS><ROWITEMS .../></ITEMS>; the reader accepts any element whose name begins with
        // ROW.
        const QByteArray childElement = "ROW" + name;
        out.append('<');
        out.append(name);
        out.append('>');
        for (int r = 0; r < child->storedRowCount(); ++r)
            if (!child->storedRowRemoved(r))
                writeRow(out, *child, r, childElement);
        out.append("</");
        out.append(name);
        out.append('>');
    }
    out.append("</");
    out.append(element);
    out.append('>');
}

// --- reading

QString declaredEncoding(const QByteArray &bytes)
{
    // Only a declaration at the very start whose "?>" lies within 400 bytes is looked at; the
    // encoding's value comes back lower-cased, or empty when absent or malformed. <?xml
    // version="1.0" encoding="Windows-1252"?> gives windows-1252.
    if (!bytes.startsWith("<?xml"))
        return QString();
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0 || end > 400)
        return QString();
    const QByteArray declaration = bytes.left(end);
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return QString();
    qsizetype i = at + 8;
    // Spaces and the = between the word and the opening quote are skipped.
    while (i < declaration.size() && (declaration[i] == ' ' || declaration[i] == '='))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return QString();
    const char quote = declaration[i];
    const qsizetype close = declaration.indexOf(quote, i + 1);
    if (close < 0)
        return QString();
    return QString::fromLatin1(declaration.mid(i + 1, close - i - 1)).trimmed().toLower();
}

// The XML declaration is optional; it goes when the text no longer is in the encoding it names.
QByteArray withoutDeclaration(QByteArray utf8)
{
    if (utf8.startsWith("<?xml")) {
        // Everything up to and including the first "?>" is removed.
        const qsizetype end = utf8.indexOf("?>");
        if (end >= 0)
            utf8.remove(0, end + 2);
    }
    return utf8;
}

// The file as UTF-8 whose declaration, if kept, names no other encoding.
QByteArray utf8Packet(const QByteArray &bytes)
{
    // After a UTF-8 byte order mark the rest is taken as UTF-8 when valid, otherwise as
    // Windows-1252; the declaration is dropped in both cases.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        const QByteArray rest = bytes.mid(3);
        return isValidUtf8(rest) ? withoutDeclaration(rest) : withoutDeclaration(decodeWindows1252(rest).toUtf8());
    }
    // UTF-16 with a byte order mark is decoded and encoded again as UTF-8.
    if (bytes.startsWith("\xFF\xFE"))
        return withoutDeclaration(QString(QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2))).toUtf8());
    if (bytes.startsWith("\xFE\xFF"))
        return withoutDeclaration(QString(QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2))).toUtf8());
    const QString encoding = declaredEncoding(bytes);
    static const QStringList singleByte{"iso-8859-1", "iso8859-1", "latin1", "latin-1", "windows-1252",
                                        "cp1252", "us-ascii", "ascii"};
    // Every single-byte name in this list is read as Windows-1252.
    if (singleByte.contains(encoding))
        return withoutDeclaration(decodeWindows1252(bytes).toUtf8());
    // UTF-8, no encoding named or one we do not know: UTF-8 when the bytes are, Windows-1252 otherwise.
    if (!isValidUtf8(bytes))
        return withoutDeclaration(decodeWindows1252(bytes).toUtf8());
    // Valid UTF-8 that names no encoding, or names UTF-8, is returned untouched, declaration
    // included.
    if (encoding.isEmpty() || encoding == u"utf-8" || encoding == u"utf8")
        return bytes;
    // The declaration names some other encoding the bytes are not read in, so it is removed before
    // the XML reader sees it.
    return withoutDeclaration(bytes);
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Replaces references to forbidden control characters ("&#1;", "&#x1F;") by stand-ins that XML
// accepts; the reader turns them back. Returns false when there were none.
bool replaceControlReferences(QByteArray &utf8)
{
    QByteArray out;
    qsizetype copied = 0;
    // Scans each "&#": digits are decimal unless an x follows, and at most 8 are read, so the
    // value fits in a uint.
    for (qsizetype at = utf8.indexOf("&#"); at >= 0; at = utf8.indexOf("&#", at + 2)) {
        qsizetype i = at + 2;
        const bool hex = i < utf8.size() && (utf8[i] == 'x' || utf8[i] == 'X');
        if (hex)
            ++i;
        uint value = 0;
        const qsizetype digitsStart = i;
        while (i < utf8.size() && i - digitsStart < 8) {
            const int digit = hexDigitValue(utf8[i]);
            if (digit < 0 || (!hex && digit > 9))
                break;
            value = value * (hex ? 16 : 10) + uint(digit);
            ++i;
        }
        // Only a complete reference ending in ";" whose value is a forbidden control is replaced:
        // &#1; becomes U+FDD1 in UTF-8, while &#9; stays since tab is allowed.
        if (i > digitsStart && i < utf8.size() && utf8[i] == ';' && isForbiddenControl(value)) {
            out.append(utf8.constData() + copied, at - copied);
            out.append(QString(QChar(char16_t(kControlStandIn + value))).toUtf8());
            copied = i + 1;
        }
    }
    // With no replacement utf8 is left as it was.
    if (copied == 0)
        return false;
    out.append(utf8.constData() + copied, utf8.size() - copied);
    utf8 = out;
    return true;
}

QString restoreControls(QString s)
{
    // Maps the 32 characters from U+FDD0 up to U+FDEF back to 0x00 to 0x1F.
    for (QChar &c : s)
        if (c.unicode() >= kControlStandIn && c.unicode() < kControlStandIn + 0x20)
            c = QChar(char16_t(c.unicode() - kControlStandIn));
    return s;
}

FieldKind kindOfType(const QString &type)
{
    // Matched without regard to case. i1 and ui1 read as Int16, ui2 as Int32, ui4 and ui8 as
    // Int64; r4, fixed and fixedFmt read as Float.
    const QString t = type.toLower();
    if (t == u"string" || t == u"string.uni")
        return FieldKind::String;
    if (t == u"i2" || t == u"i1" || t == u"ui1")
        return FieldKind::Int16;
    if (t == u"i4" || t == u"ui2")
        return FieldKind::Int32;
    if (t == u"i8" || t == u"ui4" || t == u"ui8")
        return FieldKind::Int64;
    if (t == u"r8" || t == u"r4" || t == u"fixed" || t == u"fixedfmt")
        return FieldKind::Float;
    if (t == u"boolean")
        return FieldKind::Boolean;
    if (t == u"date")
        return FieldKind::Date;
    if (t == u"time")
        return FieldKind::Time;
    if (t == u"datetime" || t == u"sqldatetime")
        return FieldKind::DateTime;
    if (t == u"bin.hex")
        return FieldKind::Blob;
    if (t == u"nested")
        return FieldKind::Nested;
    return FieldKind::String; // a kind we do not know is read as its text
}

bool digitsAt(QStringView s, qsizetype at, int count, int *out)
{
    // Exactly count ASCII digits starting at at; false when the text is short or any of them is
    // not a digit, with *out then unchanged.
    if (at + count > s.size())
        return false;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = s[at + i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        n = n * 10 + (c - u'0');
    }
    *out = n;
    return true;
}

// "hh:mm:SSSSS" (seconds * 1000 + milliseconds) or "hh:mm:ss"
bool packetTime(QStringView s, QTime *out)
{
    int h = 0, m = 0, sms = 0;
    // The 11-character form hh:mm:SSSSS: 12:30:07250 gives 12:30:07.250. An impossible time such
    // as hour 25 is rejected; any other form goes to the general time parser.
    if (s.size() == 11 && s[2] == u':' && s[5] == u':' && digitsAt(s, 0, 2, &h) && digitsAt(s, 3, 2, &m)
        && digitsAt(s, 6, 5, &sms)) {
        *out = QTime(h, m, sms / 1000, sms % 1000);
        return out->isValid();
    }
    return fieldvalue::parseTimeText(s, out);
}

bool packetDate(QStringView s, QDate *out)
{
    int y = 0, m = 0, d = 0;
    // The compact eight-digit form first; an impossible date such as month 13 is rejected.
    if (s.size() == 8 && digitsAt(s, 0, 4, &y) && digitsAt(s, 4, 2, &m) && digitsAt(s, 6, 2, &d)) {
        *out = QDate(y, m, d);
        return out->isValid();
    }
    // Any other form goes through the date-time parser and keeps only the date.
    QDateTime dt;
    if (!fieldvalue::parseDateTimeText(s, &dt))
        return false;
    *out = dt.date();
    return true;
}

bool packetDateTime(QStringView s, QDateTime *out)
{
    QDate date;
    // yyyymmddThh:mm:SSSSS: once a compact date and a T are found, the rest must be a valid time
    // or the whole value fails; a bare date gives midnight.
    if (s.size() > 9 && s[8] == u'T' && packetDate(s.left(8), &date)) {
        QTime time;
        if (!packetTime(s.mid(9), &time))
            return false;
        *out = QDateTime(date, time);
        return true;
    }
    if (packetDate(s, &date)) {
        *out = QDateTime(date, QTime(0, 0));
        return true;
    }
    return fieldvalue::parseDateTimeText(s, out);
}

// How the fields of a file feed the fields of the table being loaded.
struct TableMap {
    std::vector<FieldDef> fileFields;
    std::vector<int> target;         // table field of each file field; -1 when the table drops it
    std::vector<char> convert;       // the table keeps the value in another kind
    std::vector<TableMap> children;  // by file field, for nested fields
    // The table's fields, indexed by target.
    std::vector<FieldDef> tableFields;
    // The position after the last exact hit, where the next search starts; mutable because lookups
    // are const.
    mutable size_t hint = 0;

    // Exact match first, starting at hint and wrapping around: attributes mostly come in field
    // order, so with fields A, B, C and B just found, a search for C checks C first. A second pass
    // ignores case and leaves hint as it was; -1 when no field has the name.
    int fileFieldOf(QStringView name) const
    {
        const size_t n = fileFields.size();
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (hint + k) % n;
            if (fileFields[i].name == name) {
                hint = i + 1;
                return int(i);
            }
        }
        for (size_t i = 0; i < n; ++i)
            if (QStringView(fileFields[i].name).compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
};

// Reads one packet from UTF-8 bytes into a Dataset, throwing Error with the file's name and the
// reader's current line on any structure or value it cannot accept.
class PacketReader {
public:
    PacketReader(const QByteArray &utf8, const QString &name, bool standIns)
        : m_xml(utf8), m_name(name), m_standIns(standIns)
    {
    }

    // The root must be DATAPACKET, in any case, holding only METADATA and ROWDATA, with METADATA
    // first. A table without fixed fields takes the file's fields; one with fixed fields keeps its
    // own and has the file's mapped onto them.
    void read(Dataset &table)
    {
        if (!m_xml.readNextStartElement())
            failXml(QStringLiteral("o arquivo não contém XML"));
        if (m_xml.name().compare(QLatin1String("DATAPACKET"), Qt::CaseInsensitive) != 0)
            damaged(QStringLiteral("o elemento raiz é %1, não DATAPACKET").arg(m_xml.name()));
        bool haveFields = false;
        TableMap map;
        while (m_xml.readNextStartElement()) {
            if (isNamed(u"METADATA")) {
                std::vector<FieldDef> fileFields = readMetadata();
                if (!table.fixedFields())
                    table.setFields(fileFields);
                map = buildMap(fileFields, table.fields(), table.fixedFields());
                haveFields = true;
            } else if (isNamed(u"ROWDATA")) {
                if (!haveFields)
                    damaged(QStringLiteral("ROWDATA antes de METADATA"));
                readRows(table, map, 0, QString());
            } else {
                damaged(QStringLiteral("elemento %1 fora de lugar em DATAPACKET").arg(m_xml.name()));
            }
        }
        // readNextStartElement() returns false both at the end and on an error, so the error is
        // checked here.
        if (m_xml.hasError())
            failXml(QString());
        if (!haveFields)
            damaged(QStringLiteral("falta o elemento METADATA"));
    }

private:
    bool isNamed(QStringView name) const { return m_xml.name().compare(name, Qt::CaseInsensitive) == 0; }

    [[noreturn]] void damaged(const QString &what)
    {
        // One arg() call: a "%1" in the file's name or in the reason is shown as written.
        throw Error(QStringLiteral("O arquivo %1 não é um pacote de dados válido: %2 (linha %3).")
                        .arg(QDir::toNativeSeparators(m_name), what, QString::number(m_xml.lineNumber())));
    }

    [[noreturn]] void failXml(const QString &fallback)
    {
        // The XML reader's own error wins over the fallback; its trailing full stop is dropped
        // since the message adds its own.
        if (m_xml.hasError())
        {
            QString reason = m_xml.errorString();
            if (reason.endsWith(u'.'))
                reason.chop(1);
            damaged(QStringLiteral("XML malformado: %1").arg(reason));
        }
        damaged(fallback);
    }

    std::vector<FieldDef> readMetadata()
    {
        std::vector<FieldDef> fields;
        bool seen = false;
        while (m_xml.readNextStartElement()) {
            // Only the first FIELDS is read; any later one and every other child are skipped
            // whole.
            if (isNamed(u"FIELDS") && !seen) {
                fields = readFields(0);
                seen = true;
            } else {
                m_xml.skipCurrentElement(); // PARAMS and whatever else describes the table
            }
        }
        if (m_xml.hasError())
            failXml(QString());
        if (!seen)
            damaged(QStringLiteral("METADATA sem FIELDS"));
        return fields;
    }

    std::vector<FieldDef> readFields(int depth)
    {
        if (depth > kMaxNesting)
            damaged(QStringLiteral("tabelas aninhadas em profundidade excessiva"));
        std::vector<FieldDef> fields;
        while (m_xml.readNextStartElement()) {
            if (!isNamed(u"FIELD")) {
                damaged(QStringLiteral("elemento %1 fora de lugar em FIELDS").arg(m_xml.name()));
            }
            FieldDef f = readField(depth);
            // Duplicates are refused without regard to case, matching the case-insensitive pass of
            // fileFieldOf.
            for (const FieldDef &other : fields)
                if (other.name.compare(f.name, Qt::CaseInsensitive) == 0)
                    damaged(QStringLiteral("campo %1 declarado duas vezes").arg(f.name));
            fields.push_back(std::move(f));
        }
        if (m_xml.hasError())
            failXml(QString());
        return fields;
    }

    static QString attribute(const QXmlStreamAttributes &attributes, QLatin1String name)
    {
        // Names match without regard to case; an absent attribute reads as an empty string, the
        // same as an empty one.
        for (const QXmlStreamAttribute &a : attributes)
            if (a.name().compare(name, Qt::CaseInsensitive) == 0)
                return a.value().toString();
        return QString();
    }

    FieldDef readField(int depth)
    {
        const QXmlStreamAttributes attributes = m_xml.attributes();
        FieldDef f;
        f.name = attribute(attributes, QLatin1String("attrname"));
        if (f.name.isEmpty())
            damaged(QStringLiteral("FIELD sem attrname"));
        f.blobSubtype = attribute(attributes, QLatin1String("SUBTYPE"));
        f.kind = kindOfType(attribute(attributes, QLatin1String("fieldtype")));
        // A subtype is kept only for blobs.
        if (f.kind != FieldKind::Blob)
            f.blobSubtype.clear();
        f.size = 0;
        if (f.kind == FieldKind::String) {
            bool ok = false;
            const int width = attribute(attributes, QLatin1String("WIDTH")).toInt(&ok);
            // A missing, zero or unreadable width gives 20, the same width select() gives a string
            // column without one.
            f.size = ok && width > 0 ? width : 20;
        }
        auto flag = [&attributes](const char *name) {
            // A flag is set only by the text true, in any case; any other value or none leaves it
            // false.
            return attribute(attributes, QLatin1String(name)).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        };
        f.required = flag("required");
        f.readOnly = flag("readonly");
        f.hidden = flag("hidden");
        bool childrenSeen = false;
        // Only a nested field's first FIELDS is read; every other child is skipped, so the reader
        // ends after this FIELD's closing tag.
        while (m_xml.readNextStartElement()) {
            if (f.kind == FieldKind::Nested && isNamed(u"FIELDS") && !childrenSeen) {
                f.children = readFields(depth + 1);
                childrenSeen = true;
            } else {
                m_xml.skipCurrentElement();
            }
        }
        return f;
    }

    // Without fixed fields the file's fields are the table's, one for one at every depth. With
    // fixed fields each table field must be in the file and agree on being nested; file fields the
    // table lacks keep target -1 and are dropped. convert marks fields whose kinds differ, such as
    // a file i4 feeding a table Float.
    TableMap buildMap(const std::vector<FieldDef> &fileFields, const std::vector<FieldDef> &tableFields, bool fixed)
    {
        TableMap map;
        map.fileFields = fileFields;
        map.tableFields = tableFields;
        map.target.assign(fileFields.size(), -1);
        map.convert.assign(fileFields.size(), 0);
        map.children.resize(fileFields.size());
        if (!fixed) {
            for (size_t i = 0; i < fileFields.size(); ++i) {
                map.target[i] = int(i);
                if (fileFields[i].kind == FieldKind::Nested)
                    map.children[i] = buildMap(fileFields[i].children, fileFields[i].children, false);
            }
            return map;
        }
        for (size_t t = 0; t < tableFields.size(); ++t) {
            // fileFieldOf searches map.fileFields, so it is assigned above before any lookup.
            const int i = map.fileFieldOf(tableFields[t].name);
            if (i < 0)
                throw Error(QStringLiteral("O arquivo %1 não tem o campo %2.")
                                .arg(QDir::toNativeSeparators(m_name), tableFields[t].name));
            const FieldDef &fileField = fileFields[size_t(i)];
            const bool fileNested = fileField.kind == FieldKind::Nested;
            if (fileNested != (tableFields[t].kind == FieldKind::Nested))
                throw Error(QStringLiteral("O campo %2 do arquivo %1 não é do tipo esperado.")
                                .arg(QDir::toNativeSeparators(m_name), tableFields[t].name));
            map.target[size_t(i)] = int(t);
            map.convert[size_t(i)] = fileField.kind != tableFields[t].kind;
            if (fileNested)
                map.children[size_t(i)] = buildMap(fileField.children, tableFields[t].children, true);
        }
        return map;
    }

    [[noreturn]] void badValue(const FieldDef &field, QStringView text)
    {
        // Shows at most the first 60 characters of the value, with control characters restored.
        damaged(QStringLiteral("valor \"%1\" inválido para o campo %2 (%3)")
                    .arg(this->text(text.left(60)), field.name, dataPacketFieldType(field.kind)));
    }

    QString text(QStringView value) const { return m_standIns ? restoreControls(value.toString()) : value.toString(); }

    QVariant parseValue(const FieldDef &field, QStringView value)
    {
        switch (field.kind) {
        case FieldKind::String:
            return QVariant(text(value));
        case FieldKind::Int16:
        case FieldKind::Int32:
        case FieldKind::Int64: {
            bool ok = false;
            // Spaces around the number are allowed; a value outside -32768 to 32767 for Int16 or
            // outside int for Int32 is refused rather than cut down. Int16 and Int32 are both held
            // as int.
            const qint64 n = value.trimmed().toLongLong(&ok);
            if (!ok || (field.kind == FieldKind::Int16 && (n < -32768 || n > 32767))
                || (field.kind == FieldKind::Int32
                    && (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())))
                badValue(field, value);
            return field.kind == FieldKind::Int64 ? QVariant(n) : QVariant(int(n));
        }
        case FieldKind::Float: {
            double d = 0;
            // Numbers first; then NAN, INF and -INF in any case. badValue() never returns, so no
            // case falls into the next.
            if (fieldvalue::parseNumber(value, &d))
                return QVariant(d);
            const QString special = value.trimmed().toString().toUpper();
            if (special == u"NAN")
                return QVariant(std::numeric_limits<double>::quiet_NaN());
            if (special == u"INF" || special == u"-INF")
                return QVariant(special == u"INF" ? HUGE_VAL : -HUGE_VAL);
            badValue(field, value);
        }
        case FieldKind::Boolean: {
            const QStringView t = value.trimmed();
            // TRUE or FALSE in any case, or 1 or 0.
            if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || t == u"1")
                return QVariant(true);
            if (t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0 || t == u"0")
                return QVariant(false);
            badValue(field, value);
        }
        case FieldKind::Date: {
            QDate date;
            if (!packetDate(value.trimmed(), &date))
                badValue(field, value);
            return QVariant(date);
        }
        case FieldKind::Time: {
            QTime time;
            if (!packetTime(value.trimmed(), &time))
                badValue(field, value);
            return QVariant(time);
        }
        case FieldKind::DateTime: {
            QDateTime dt;
            if (!packetDateTime(value.trimmed(), &dt))
                badValue(field, value);
            return QVariant(dt);
        }
        case FieldKind::Blob: {
            // A text blob holds the UTF-8 bytes of the attribute's text; any other must be valid
            // base64 after trimming, or the value is refused.
            if (isTextSubtype(field.blobSubtype))
                return QVariant(text(value).toUtf8());
            auto decoded = QByteArray::fromBase64Encoding(value.trimmed().toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                badValue(field, value);
            return QVariant(*decoded);
        }
        // Nested fields have no attribute value; their rows come from child elements.
        case FieldKind::Nested:
            break;
        }
        return QVariant();
    }

    // The ROW elements inside the current element, into `table`.
    void readRows(Dataset &table, const TableMap &map, int depth, const QString &owner)
    {
        if (depth > kMaxNesting)
            damaged(QStringLiteral("tabelas aninhadas em profundidade excessiva"));
        // lastRow starts at the table's last stored row, so a merging row can fold into one read
        // earlier into the same table.
        int lastRow = table.storedRowCount() - 1;
        while (m_xml.readNextStartElement()) {
            // Any element whose name begins with ROW is accepted, such as ROW or ROWITEMS.
            if (!m_xml.name().startsWith(QLatin1String("ROW"), Qt::CaseInsensitive))
                damaged(QStringLiteral("elemento %1 fora de lugar em %2")
                            .arg(m_xml.name(), owner.isEmpty() ? QStringLiteral("ROWDATA") : owner));
            readRow(table, map, depth, lastRow);
        }
    }

    void readRow(Dataset &table, const TableMap &map, int depth, int &lastRow)
    {
        const QXmlStreamAttributes attributes = m_xml.attributes();
        int rowState = 0;
        for (const QXmlStreamAttribute &a : attributes)
            if (a.name().compare(QLatin1String("RowState"), Qt::CaseInsensitive) == 0)
                rowState = a.value().toInt();
        if (rowState & 2) { // deleted in the change log of whoever wrote the file
            m_xml.skipCurrentElement();
            return;
        }
        // Bit 8 with an earlier row overwrites that row's fields with this element's values
        // instead of adding a row; with no earlier row a new one is added. RowState 10 (2 plus 8)
        // is skipped, since bit 2 is tested first.
        const bool mergeIntoPrevious = (rowState & 8) && lastRow >= 0;
        std::vector<QVariant> values;
        if (!mergeIntoPrevious)
            values.resize(map.tableFields.size());
        for (const QXmlStreamAttribute &a : attributes) {
            const int fileField = map.fileFieldOf(a.name());
            if (fileField < 0)
                continue; // RowState and attributes of no field
            const int target = map.target[size_t(fileField)];
            const FieldDef &def = map.fileFields[size_t(fileField)];
            if (target < 0 || def.kind == FieldKind::Nested)
                continue;
            QVariant v = parseValue(def, a.value());
            // A value whose kinds differ is converted to the table field's kind, and a failed
            // conversion is reported against the table's field.
            if (map.convert[size_t(fileField)]
                && !fieldvalue::tryConvert(map.tableFields[size_t(target)], v, &v))
                badValue(map.tableFields[size_t(target)], a.value());
            if (mergeIntoPrevious)
                table.setStoredValue(lastRow, target, v);
            else
                values[size_t(target)] = std::move(v);
        }
        // The row just added or merged is the parent of the nested elements read next and the row
        // a later merge folds into.
        const int row = mergeIntoPrevious ? lastRow : table.appendStoredRow(std::move(values));
        lastRow = row;
        while (m_xml.readNextStartElement()) {
            const int fileField = map.fileFieldOf(m_xml.name());
            // Child elements must be nested fields of this row; one the table drops is skipped
            // whole.
            if (fileField < 0 || map.fileFields[size_t(fileField)].kind != FieldKind::Nested)
                damaged(QStringLiteral("elemento %1 fora de lugar em %2").arg(m_xml.name(), QStringLiteral("ROW")));
            const int target = map.target[size_t(fileField)];
            if (target < 0) {
                m_xml.skipCurrentElement();
                continue;
            }
            // The child table of this row's nested field, into which readRows goes one level
            // deeper.
            Dataset &child = table.storedNestedForWrite(row, target);
            readRows(child, map.children[size_t(fileField)], depth + 1, m_xml.name().toString());
        }
    }

    QXmlStreamReader m_xml;
    QString m_name;
    bool m_standIns;
};

} // namespace

// The inverse of kindOfType for each kind; every Float is written as r8.
QString dataPacketFieldType(FieldKind kind)
{
    switch (kind) {
    case FieldKind::String:
        return QStringLiteral("string");
    case FieldKind::Int16:
        return QStringLiteral("i2");
    case FieldKind::Int32:
        return QStringLiteral("i4");
    case FieldKind::Int64:
        return QStringLiteral("i8");
    case FieldKind::Float:
        return QStringLiteral("r8");
    case FieldKind::Boolean:
        return QStringLiteral("boolean");
    case FieldKind::Date:
        return QStringLiteral("date");
    case FieldKind::Time:
        return QStringLiteral("time");
    case FieldKind::DateTime:
        return QStringLiteral("dateTime");
    case FieldKind::Blob:
        return QStringLiteral("bin.hex");
    case FieldKind::Nested:
        return QStringLiteral("nested");
    }
    // Reached only by a value outside the enumeration.
    return QStringLiteral("string");
}

QString dataPacketValueText(const FieldDef &field, const QVariant &value)
{
    // A null value gives an empty text.
    if (value.isNull())
        return QString();
    switch (field.kind) {
    case FieldKind::String:
        return value.toString();
    case FieldKind::Int16:
    case FieldKind::Int32:
    case FieldKind::Int64:
        return QString::number(value.toLongLong());
    case FieldKind::Float:
        return fieldvalue::plainNumber(value.toDouble());
    case FieldKind::Boolean:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FieldKind::Date: {
        const QDate d = value.toDate();
        // Same compact forms as appendDate and appendTime.
        return QString::asprintf("%04d%02d%02d", d.year(), d.month(), d.day());
    }
    case FieldKind::Time: {
        const QTime t = value.toTime();
        return QString::asprintf("%02d:%02d:%05d", t.hour(), t.minute(), t.second() * 1000 + t.msec());
    }
    case FieldKind::DateTime: {
        const QDateTime dt = value.toDateTime();
        const QDate d = dt.date();
        const QTime t = dt.time();
        return QString::asprintf("%04d%02d%02dT%02d:%02d:%05d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                                 t.second() * 1000 + t.msec());
    }
    case FieldKind::Blob:
        if (isTextSubtype(field.blobSubtype))
            return QString::fromUtf8(value.toByteArray());
        // Binary blobs are written as base64.
        return QString::fromLatin1(value.toByteArray().toBase64());
    case FieldKind::Nested:
        break;
    }
    return QString();
}

QByteArray dataPacketBytes(const Dataset &table)
{
    QByteArray out;
    // Only a size hint: 64 bytes per row.
    out.reserve(4096 + qsizetype(table.storedRowCount()) * 64);
    // Every value is escaped to ASCII, so only a field name can put other bytes in the file; the
    // declaration names UTF-8 just then.
    if (anyNonAsciiName(table.fields()))
        out.append("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
    else
        out.append("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n");
    out.append("<DATAPACKET Version=\"2.0\"><METADATA>");
    writeFields(out, table.fields());
    out.append("<PARAMS LCID=\"1033\"/></METADATA><ROWDATA>");
    for (int r = 0; r < table.storedRowCount(); ++r) {
        // Removed rows are left out; each row written starts on a new line.
        if (table.storedRowRemoved(r))
            continue;
        out.append("\r\n");
        writeRow(out, table, r, QByteArrayLiteral("ROW"));
    }
    out.append("\r\n</ROWDATA></DATAPACKET>\r\n");
    return out;
}

void writeDataPacket(const Dataset &table, const QString &path)
{
    writeWholeFile(path, dataPacketBytes(table));
}

void readDataPacketBytes(Dataset &table, const QByteArray &bytes, const QString &nameForMessages)
{
    QByteArray utf8 = utf8Packet(bytes);
    // A row has an attribute per field: a table of this system has a few dozen at most.
    constexpr int kMaxAttributes = 256;
    // The check runs on the raw UTF-8 before any XML parsing; a non-zero result is taken as the
    // line of an element with more attributes than the limit.
    if (const qint64 line = firstCrowdedElementLine(utf8, kMaxAttributes))
        throw Error(QStringLiteral("O arquivo %1 não é um pacote de dados válido: um elemento tem mais de %2 atributos (linha %3).")
                        .arg(QDir::toNativeSeparators(nameForMessages), QString::number(kMaxAttributes), QString::number(line)));
    // Run after the conversion to UTF-8, so references are found whatever the file's encoding.
    const bool standIns = replaceControlReferences(utf8);
    Dataset loaded;
    // A table with fixed fields lends them to the scratch table, so buildMap maps the file onto
    // them; otherwise the scratch table takes the file's fields. The target is replaced only after
    // read() returns, so any throw leaves it as it was.
    if (table.fixedFields()) {
        loaded.setFields(table.fields());
        loaded.setFixedFields(true);
    }
    PacketReader(utf8, nameForMessages, standIns).read(loaded);
    table.replaceContent(std::move(loaded));
}

void readDataPacket(Dataset &table, const QString &path)
{
    readDataPacketBytes(table, readWholeFile(path), path);
}

} // namespace orbqz
