/*
 * Reads an INI-style configuration file, decoding UTF-16 or UTF-8 and falling back to
 * Windows-1252. Section and key names are uppercased, and the first occurrence of a key wins.
 * Lookups without a section go to [ZEPHO]. missingKeyMessage() returns the first problem as a
 * Portuguese sentence naming the file and the key, or an empty string when the required keys look
 * usable. locate() and findInstalled() choose the file path.
 */
#include "shell/config.h"

#include "shell/pathresolver.h"
#include "shell/textcodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace orbqz {

static const char kSection[] = "ZEPHO";

// Windows editors also save the file in UTF-16 (Notepad's "Unicode"), as a rule with a byte-order
// mark; without one, the zero bytes of its ASCII characters tell it.
static QString decodeConfigText(const QByteArray &bytes)
{
    std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(bytes);
    // With no byte-order mark, any zero byte means UTF-16. For example, ASCII "Z" is stored as
    // 'Z',0 in little-endian and 0,'Z' in big-endian, so a zero in the second byte selects
    // little-endian.
    if (!encoding && bytes.size() >= 2 && bytes.contains('\0'))
        encoding = bytes[1] == '\0' ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
    if (encoding && *encoding != QStringConverter::Utf8)
        return QStringDecoder(*encoding).decode(bytes);
    // UTF-8 with or without a mark, and text with no mark and no zero bytes, both go through the
    // UTF-8-or-Windows-1252 decoder.
    return decodeUtf8OrWindows1252(bytes);
}

Config::Config(const QString &filePath) : m_path(filePath)
{
    QFile f(filePath);
    // An empty path or an unopenable file leaves m_exists false and no sections, so every lookup
    // returns its fallback.
    if (filePath.isEmpty() || !f.open(QIODevice::ReadOnly))
        return;
    m_exists = true;
    parse(decodeConfigText(f.readAll()));
}

Config Config::fromText(const QString &text)
{
    Config c;
    c.parse(text);
    return c;
}

void Config::parse(const QString &text)
{
    QString section;
    // Lines end in CR LF, LF or CR alone (older Mac editors).
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const auto lines = normalized.split(QLatin1Char('\n'));
    // Lines before any section header are stored under the empty section name, which value()
    // without a section never reads.
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toUpper();
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Lines without '=' are skipped, and so are lines starting with '=', since they have no
        // key.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toUpper();
        QString value = line.mid(eq + 1).trimmed();
        // As the Windows profile reader does: one pair of surrounding quotes is dropped.
        if (value.size() >= 2
            && ((value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                || (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))))
            value = value.mid(1, value.size() - 2);
        auto &keys = m_sections[section];
        if (!keys.contains(key)) // the first occurrence wins, as with the Windows profile reader
            keys.insert(key, value);
    }
}

QString Config::value(const QString &key, const QString &fallback) const
{
    return value(QLatin1String(kSection), key, fallback);
}

bool Config::contains(const QString &key) const
{
    auto s = m_sections.constFind(QLatin1String(kSection));
    return s != m_sections.cend() && s->contains(key.toUpper());
}

QString Config::value(const QString &section, const QString &key, const QString &fallback) const
{
    auto s = m_sections.constFind(section.toUpper());
    if (s == m_sections.cend())
        return fallback;
    auto k = s->constFind(key.toUpper());
    return k == s->cend() ? fallback : *k;
}

QString Config::missingKeyMessage() const
{
    const QString file = m_path.isEmpty() ? QStringLiteral("Zepho.ini") : QDir::toNativeSeparators(m_path);
    QStringList required{QStringLiteral("Ano"), QStringLiteral("Caminho_Base_Dados")};
    // Diretorio_Servidor is required only when the path resolver reports server mode.
    if (PathResolver(*this).serverMode())
        required << QStringLiteral("Diretorio_Servidor");
    for (const QString &key : required) {
        if (value(key).trimmed().isEmpty())
            return QStringLiteral("o arquivo de configuração %1 não define a chave %2 na seção [%3]")
                .arg(file, key, QLatin1String(kSection));
    }
    // The year names the database and the year's folder ("ARQ2024").
    const QString year = value(QStringLiteral("Ano")).trimmed();
    // Both "24" and "2O24" fail here: exactly four ASCII digits are required.
    if (year.size() != 4 || !std::all_of(year.begin(), year.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return QStringLiteral("a chave Ano do arquivo de configuração %1 vale \"%2\"; escreva o ano com quatro algarismos, "
                              "por exemplo Ano=2024")
            .arg(file, year);
    // The folders are joined to "ARQ2024" and "TABDEF" as written: without a separator at the end
    // they would name ".../ZEPHO_8ARQ2024".
    for (const QString &key : required.mid(1)) {
        const QString path = value(key).trimmed();
        if (path.endsWith(u'\\') || path.endsWith(u'/'))
            continue;
        const qsizetype slash = path.lastIndexOf(u'/');
        // The suggested separator matches the one the path already uses last. For "C:\ZEPHO_8" no
        // '/' is found, so '\' is used and the fix shown is C:\ZEPHO_8\.
        const QChar separator = slash > path.lastIndexOf(u'\\') ? u'/' : u'\\';
        return QStringLiteral("a chave %2 do arquivo de configuração %1 vale \"%3\", sem separador no fim; "
                              "escreva %2=%3%4")
            .arg(file, key, path, QString(separator));
    }
    return QString();
}

QString Config::locate(const QString &explicitPath)
{
    if (!explicitPath.isEmpty())
        return explicitPath;
    // Tried in order: the explicit path, then the ORBQZ_CONFIG environment variable, then the
    // installed locations.
    const QByteArray env = qgetenv("ORBQZ_CONFIG");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    // Without a QCoreApplication the program directory is unknown, and an empty path is returned.
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (dir.isEmpty())
        return QString();
    return findInstalled(dir, QStringLiteral("/etc/orbqz"));
}

QString Config::findInstalled(const QString &programDir, const QString &systemDir)
{
    const QString name = QStringLiteral("Zepho.ini");
    for (const QString &dir : {programDir, systemDir}) {
        const QString found = findFileNoCase(dir, name);
        if (!found.isEmpty())
            return found;
    }
    // When neither directory holds the file, the path in the program directory is returned anyway;
    // the Config constructor then finds nothing and reports the file as missing.
    return programDir + QLatin1Char('/') + name;
}

} // namespace orbqz
