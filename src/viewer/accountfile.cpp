/*
 * Reads a court account file into a nested Dataset whose shape comes from the seven-entry level
 * table, one level per XML element from sistema down to dados. fieldsFrom turns that table into
 * nested field definitions, each level's attribute fields followed by one nested field for the
 * level below. parseAccountFile first scans the raw text for elements with too many attributes,
 * then AccountFileReader walks the XML depth-first, appending one row per element to its parent's
 * child table. childRows reads a row's child table back, or returns a shared empty table of that
 * level when the row has none.
 */
#include "viewer/accountfile.h"

#include "shell/error.h"
#include "shell/wholefile.h"
#include "shell/xmlattributes.h"

#include <QDir>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <array>
#include <map>
#include <optional>

namespace orbqz {

namespace {

// One level of the file: its element, the attributes kept as fields (in field order), the nested
// field of the level below, and the attribute that must hold a whole number, if any.
struct Level {
    QString element;
    std::vector<FieldDef> fields; // attribute fields only
    QString wholeNumber;
    bool wholeNumberMayBeEmpty = false;
};

// The table's order is the nesting order: index 0 is the root, and the reader accepts inside level
// l only the element of level l + 1, so reordering entries changes which files are accepted. It is
// built once, on first call.
const std::array<Level, 7> &levels()
{
    using F = FieldDef;
    static const std::array<Level, 7> table{{
        {QStringLiteral("sistema"),
         {F::string(QStringLiteral("name"), 255), F::string(QStringLiteral("properties"), 8),
          F::string(QStringLiteral("value"), 25), F::string(QStringLiteral("version"), 3),
          F::string(QStringLiteral("xsi"), 41)},
         {}},
        {accountfile::kCadastro, {F::string(QStringLiteral("name"), 255)}, {}},
        {accountfile::kOpcao, {F::string(QStringLiteral("name"), 255), F::string(QStringLiteral("id"), 20)}, {}},
        {accountfile::kTipo,
         {F::string(QStringLiteral("name"), 255), F::string(QStringLiteral("value"), 20), F::string(QStringLiteral("id"), 20)},
         {}},
        // The flat table shows an account's id and its periods as numbers.
        {accountfile::kConta,
         {F::string(QStringLiteral("name"), 255), F::string(QStringLiteral("value"), 20), F::string(QStringLiteral("id"), 20)},
         QStringLiteral("id"),
         true},
        {accountfile::kPeriodicidade, {F::string(QStringLiteral("properties"), 1)}, QStringLiteral("properties"), false},
        {accountfile::kDados, {F::string(QStringLiteral("properties"), 8), F::string(QStringLiteral("value"), 25)}, {}},
    }};
    return table;
}

// Recursive: level 5 (periodicidade) yields {properties, dados}, where dados carries {properties,
// value} as children, and level 6 yields its attributes only. The nested field always sits at
// index spec.fields.size(), which readElement relies on when it opens a row's child table.
std::vector<FieldDef> fieldsFrom(size_t level)
{
    const Level &spec = levels()[level];
    std::vector<FieldDef> fields = spec.fields;
    if (level + 1 < levels().size()) {
        FieldDef child = FieldDef::of(levels()[level + 1].element, FieldKind::Nested);
        child.children = fieldsFrom(level + 1);
        fields.push_back(std::move(child));
    }
    return fields;
}

// An account file's elements carry seven attributes at most (see firstCrowdedElementLine).
constexpr int kMaxAttributes = 20;

void refuseCrowdedElements(const QByteArray &bytes, const QString &name)
{
    // A file in UTF-16 or UTF-32 is searched in its characters, not in its bytes.
    const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(bytes, u'<');
    // The scan runs on decoded characters when the data reads as UTF-16 or UTF-32, and on the raw
    // bytes when it reads as UTF-8 or Latin-1 or no encoding is detected. Any line above zero
    // refuses the file before any row is built.
    const qint64 line = encoding && *encoding != QStringConverter::Utf8 && *encoding != QStringConverter::Latin1
                            ? firstCrowdedElementLine(QString(QStringDecoder(*encoding).decode(bytes)), kMaxAttributes)
                            : firstCrowdedElementLine(bytes, kMaxAttributes);
    if (line > 0)
        throw Error(QStringLiteral("O arquivo %1 não é um arquivo de contas válido: um elemento tem mais de %2 atributos (linha %3).")
                        .arg(QDir::toNativeSeparators(name), QString::number(kMaxAttributes), QString::number(line)));
}

class AccountFileReader {
public:
    AccountFileReader(const QByteArray &bytes, const QString &name) : m_xml(bytes), m_name(name) {}

    Dataset read()
    {
        Dataset root(accountFileFields());
        // False on an empty document or an XML error; failXml reports the reader's error if it has
        // one.
        if (!m_xml.readNextStartElement())
            failXml(QStringLiteral("o arquivo não tem nenhum elemento XML"));
        if (m_xml.name() != levels()[0].element)
            damaged(QStringLiteral("o elemento principal é <%1>, e não <sistema>").arg(m_xml.name()));
        readElement(0, root);
        // Reading on to the end lets content after the root element, such as a second root or
        // stray text, surface as an XML error instead of being ignored.
        while (!m_xml.atEnd())
            m_xml.readNext();
        if (m_xml.hasError())
            failXml(QString());
        return root;
    }

private:
    // At the start tag of `level`: appends its row to `table` and reads its children.
    void readElement(size_t level, Dataset &table)
    {
        const Level &spec = levels()[level];
        const QXmlStreamAttributes attributes = m_xml.attributes();
        // One value per attribute field, in field order; a missing attribute yields an empty text.
        std::vector<QVariant> values;
        values.reserve(spec.fields.size() + 1);
        for (const FieldDef &field : spec.fields)
            values.emplace_back(attributes.value(field.name).toString());
        // xsi is the root's last field. Its attribute lookup is replaced by the URI declared for
        // the xsi prefix, and is kept when no such declaration exists.
        if (level == 0) {
            for (const QXmlStreamNamespaceDeclaration &ns : m_xml.namespaceDeclarations())
                if (ns.prefix() == u"xsi")
                    values.back() = ns.namespaceUri().toString();
        }
        if (!spec.wholeNumber.isEmpty())
            checkWholeNumber(spec, attributes.value(spec.wholeNumber));

        // The row is appended before its children are read, so the nested table opened below
        // belongs to this row.
        const int row = table.appendStoredRow(std::move(values));
        // The child table is opened only on the first child element, so a childless row stores no
        // nested table; childRows covers that case.
        Dataset *children = nullptr;
        while (m_xml.readNextStartElement()) {
            // Any element other than the next level's is refused, and so is every element inside
            // dados, the last level.
            if (level + 1 >= levels().size() || m_xml.name() != levels()[level + 1].element)
                damaged(QStringLiteral("elemento <%1> fora de lugar dentro de <%2>").arg(m_xml.name(), spec.element));
            if (!children)
                children = &table.storedNestedForWrite(row, int(spec.fields.size()));
            readElement(level + 1, *children);
        }
        // readNextStartElement also stops on an error, not only at this element's end tag; this
        // check tells the two apart.
        if (m_xml.hasError())
            failXml(QString());
    }

    void checkWholeNumber(const Level &spec, QStringView text)
    {
        // Only conta may leave its id empty; a periodicidade with an empty properties fails. Text
        // is trimmed first, so " 12 " passes and "12a" does not.
        if (text.isEmpty() && spec.wholeNumberMayBeEmpty)
            return;
        bool ok = false;
        static_cast<void>(text.trimmed().toInt(&ok));
        if (!ok)
            damaged(QStringLiteral("o atributo %1 de <%2> vale \"%3\", que não é um número inteiro")
                        .arg(spec.wholeNumber, spec.element, text.toString()));
    }

    [[noreturn]] void damaged(const QString &what)
    {
        throw Error(QStringLiteral("O arquivo %1 não é um arquivo de contas válido: %2 (linha %3).")
                        .arg(QDir::toNativeSeparators(m_name), what)
                        .arg(m_xml.lineNumber()));
    }

    [[noreturn]] void failXml(const QString &fallback)
    {
        // Qt's error text loses its final dot because damaged appends " (linha N).".
        if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            damaged(QStringLiteral("o arquivo termina antes do fim do documento"));
        if (m_xml.hasError()) {
            QString reason = m_xml.errorString();
            if (reason.endsWith(u'.'))
                reason.chop(1);
            damaged(QStringLiteral("XML malformado: %1").arg(reason));
        }
        damaged(fallback);
    }

    QXmlStreamReader m_xml;
    QString m_name;
};

} // namespace

std::vector<FieldDef> accountFileFields()
{
    return fieldsFrom(0);
}

// A row that has its nested table returns it directly; otherwise the lookup falls through to the
// cached empty tables.
const Dataset &childRows(const Dataset &table, int row, const QString &level)
{
    if (const Dataset *child = table.storedNested(row, table.fieldIndex(level)))
        return *child;
    // One empty table per level, with that level's fields, for rows without children.
    static std::map<QString, Dataset> empties;
    auto it = empties.find(level);
    if (it == empties.end()) {
        std::vector<FieldDef> fields = accountFileFields();
        for (size_t l = 1; l < levels().size(); ++l) {
            std::vector<FieldDef> below;
            for (FieldDef &f : fields)
                if (f.name == levels()[l].element)
                    below = std::move(f.children);
            fields = std::move(below);
            if (levels()[l].element == level)
                break;
        }
        it = empties.emplace(level, Dataset(std::move(fields))).first;
    }
    return it->second;
}

Dataset parseAccountFile(const QByteArray &bytes, const QString &nameForMessages)
{
    refuseCrowdedElements(bytes, nameForMessages);
    return AccountFileReader(bytes, nameForMessages).read();
}

Dataset readAccountFile(const QString &path)
{
    // The size bound is passed to readWholeFile, so an oversized file is refused before parsing.
    return parseAccountFile(readWholeFile(path, accountfile::kMaxFileBytes), path);
}

} // namespace orbqz
