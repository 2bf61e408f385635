/*
 * Builds account-file XML from nested string helpers: period, account, type, option and cadastro
 * each wrap their children in one element, and accountFile puts the registers under the root
 * element, after an XML declaration, with CRLF line ends, then converts the whole text to Latin-1.
 * oneType chains them for the common case of one register, one option and one type. None of the
 * helpers escapes its arguments, so callers pass text already escaped, such as &amp; or &quot;.
 */
#pragma once
// Small account files for the viewer's tests, written as the generator writes them.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orbqz::testing {

// The registers all go on the third line, after the two CRLF-terminated header lines; tests that
// expect an error line count from there.
inline QByteArray accountFile(const QString &cadastros)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
                           "<sistema name=\"Sistema\" properties=\"bimestral\" value=\"3\" version=\"1.0\" "
                           "xmlns=\"http://example.org/balanxaSchema\" "
                           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                           "xsi:schemaLocation=\"http://example.org/balanxaSchema file:/x.xsd\">\r\n")
            + cadastros + QStringLiteral("</sistema>\r\n"))
        .toLatin1();
}

// A period with its data, given as "name=value" pairs.
inline QString period(int properties, const QStringList &data)
{
    // Each pair splits at its first '=': "a=1=2" gives name a and value 1=2, and a pair without
    // '=' gives the whole text as name and an empty value.
    QString xml = QStringLiteral("<periodicidade properties=\"%1\">").arg(properties);
    for (const QString &pair : data)
        xml += QStringLiteral("<dados properties=\"%1\" value=\"%2\"/>").arg(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    return xml + QStringLiteral("</periodicidade>");
}

// With the default empty periods the account has no <periodicidade> children. The multi-argument
// arg fills all four markers in one pass, so a name containing "%2" is not substituted again.
inline QString account(const QString &name, const QString &value, const QString &id, const QString &periods = QString())
{
    return QStringLiteral("<conta name=\"%1\" value=\"%2\" id=\"%3\">%4</conta>").arg(name, value, id, periods);
}

inline QString type(const QString &name, const QString &value, const QString &id, const QString &accounts)
{
    return QStringLiteral("<tipo name=\"%1\" value=\"%2\" id=\"%3\">%4</tipo>").arg(name, value, id, accounts);
}

inline QString option(const QString &name, const QString &id, const QString &types)
{
    return QStringLiteral("<opcao name=\"%1\" id=\"%2\">%3</opcao>").arg(name, id, types);
}

inline QString cadastro(const QString &name, const QString &options)
{
    return QStringLiteral("<cadastro name=\"%1\">%2</cadastro>").arg(name, options);
}

// One register, one option, one type holding `accounts`.
inline QByteArray oneType(const QString &accounts, const QString &typeName = QStringLiteral("Receitas Correntes"))
{
    // The option id, the type value and the type id are all "1", which the menu captions and
    // difference paths in the tests rely on.
    return accountFile(cadastro(QStringLiteral("Receitas"),
                                option(QStringLiteral("Receita Realizada"), QStringLiteral("1"),
                                       type(typeName, QStringLiteral("1"), QStringLiteral("1"), accounts))));
}

} // namespace orbqz::testing
