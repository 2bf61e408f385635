/*
 * Maps the suite's short directory codes to path strings built from Zepho.ini keys. resolve()
 * upper-cases the code and picks resolveServer() when Servidor is non-empty, else resolveLocal();
 * both compose strings from the base path and the year, and server mode adds the data directory
 * and the host. Backup, temporary, export, import and RTM codes create their directory on the way
 * through ensureDirectory(), which throws Error when it cannot, and year codes go through
 * yearMinus(), which throws for a non-numeric value.
 */
#include "shell/pathresolver.h"

#include "shell/error.h"

#include <QDir>
#include <QFileInfo>

namespace orbqz {

static const QString kMarker = QStringLiteral("ZEPHO_8");
static const QString kBackslash = QStringLiteral("\\");

QString PathResolver::cutAtMarker(const QString &path)
{
    // Example: "c:\apps\zepho_8\dados\" gives "c:\apps\ZEPHO_8", with the marker written in upper
    // case and nothing kept after it; a path without the marker is returned whole.
    const int at = path.indexOf(kMarker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return path;
    return path.left(at) + kMarker;
}

bool PathResolver::serverMode() const
{
    // Any non-empty Servidor value selects server mode, whatever it says.
    return !m_config.value(QStringLiteral("Servidor")).isEmpty();
}

static QString withTrailingBackslash(const QString &s)
{
    return s.endsWith(kBackslash) ? s : s + kBackslash;
}

// root + "TABDEF\", with a "\" put before "TABDEF" unless the root already ends with "\".
static QString tabdefUnder(const QString &root)
{
    return withTrailingBackslash(root) + QStringLiteral("TABDEF\\");
}

static int parseInteger(const QString &text, const QString &what)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' não é um valor inteiro válido (%2)").arg(text, what));
    return n;
}

// The year of the code: Y − n for the "DA"/"BA" family and for B2A..B4A, as plain decimal text.
QString PathResolver::yearMinus(const QString &code, int fixedN) const
{
    const QString ano = m_config.value(QStringLiteral("Ano"));
    int n = fixedN;
    if (n < 0) {
        const QString rest = code.mid(2);
        // A negative fixedN means the count follows the two-letter prefix: with Ano 2024, "DA"
        // gives 2023 and "DA3" gives 2021; B2A..B4A pass n directly, so "B3A" gives 2021 whatever
        // follows it.
        n = rest.isEmpty() ? 1 : parseInteger(rest, QStringLiteral("código %1").arg(code));
    }
    return QString::number(parseInteger(ano, QStringLiteral("chave Ano")) - n);
}

void PathResolver::ensureDirectory(const QString &suitePath)
{
    const QString native = nativePath(suitePath);
    // An existing directory is left alone; QDir::mkdir makes only the last level, so a missing
    // parent makes the call fail and throw.
    if (QFileInfo(native).isDir())
        return;
    if (!QDir().mkdir(native))
        throw Error(QStringLiteral("Não é possível criar o diretório: ") + suitePath);
}

QString PathResolver::resolve(const QString &code) const
{
    return serverMode() ? resolveServer(code.toUpper()) : resolveLocal(code.toUpper());
}

QString PathResolver::resolveServer(const QString &c) const
{
    const QString Y = m_config.value(QStringLiteral("Ano"));
    const QString B = m_config.value(QStringLiteral("Caminho_Base_Dados"));
    const QString D = m_config.value(QStringLiteral("Diretorio_Servidor"));
    const QString S = m_config.value(QStringLiteral("Servidor"));
    const QString ST = m_config.value(QStringLiteral("ServidorTABDEF"), S);
    const QString BT = m_config.value(QStringLiteral("Caminho_Base_Dados_TABDEF"), cutAtMarker(B));
    // Only the exact text LINUX switches the host-side separator to "/"; paths under the data
    // directory D keep backslashes either way.
    const QString sep = m_config.value(QStringLiteral("SO_Servidor"), QStringLiteral("WINDOWS")) == QLatin1String("LINUX")
                            ? QStringLiteral("/")
                            : kBackslash;
    const QString server = S + QLatin1Char(':') + B;
    const QString dYear = D + QStringLiteral("ARQ") + Y;
    const QString bYear = B + QStringLiteral("ARQ") + Y; // server-side path, without the host

    if (c == QLatin1String("D"))
        return dYear + kBackslash;
    if (c == QLatin1String("B"))
        return server + QStringLiteral("ARQ") + Y + sep;
    if (c.startsWith(QLatin1String("DA")))
        return D + QStringLiteral("ARQ") + yearMinus(c, -1) + kBackslash;
    if (c.startsWith(QLatin1String("BA")))
        return server + QStringLiteral("ARQ") + yearMinus(c, -1) + sep;
    for (int n = 2; n <= 4; ++n)
        if (c.startsWith(QStringLiteral("B%1A").arg(n)))
            return server + QStringLiteral("ARQ") + yearMinus(c, n) + sep;
    if (c == QLatin1String("TD"))
        return tabdefUnder(cutAtMarker(D));
    if (c == QLatin1String("TB")) {
        // ServidorTABDEF and Caminho_Base_Dados_TABDEF default to the host and to the base path
        // cut at the marker; a separator is added before TABDEF only when the head lacks a
        // trailing backslash.
        const QString head = ST + QLatin1Char(':') + BT;
        return head + (head.endsWith(kBackslash) ? QString() : sep) + QStringLiteral("TABDEF") + sep;
    }
    if (c == QLatin1String("BK"))
        return bYear + sep;
    if (c == QLatin1String("BKT"))
        return bYear + sep + QStringLiteral("TEMP") + sep;
    const auto created = [](const QString &dir) {
        ensureDirectory(dir);
        return dir;
    };
    if (c == QLatin1String("BKAD"))
        return created(dYear + QStringLiteral("\\BCK\\"));
    // The BCK directory is created under the data directory D, while the string returned points
    // under the base path B on the host side; TPB below does the same for TEMP.
    if (c == QLatin1String("BKAB")) {
        ensureDirectory(dYear + QStringLiteral("\\BCK\\"));
        return bYear + sep + QStringLiteral("BCK") + sep;
    }
    if (c == QLatin1String("AP"))
        return D;
    if (c == QLatin1String("TPD"))
        return created(dYear + QStringLiteral("\\TEMP\\"));
    if (c == QLatin1String("TPB")) {
        ensureDirectory(dYear + QStringLiteral("\\TEMP\\"));
        return bYear + sep + QStringLiteral("TEMP") + sep;
    }
    if (c == QLatin1String("DE"))
        return created(dYear + QStringLiteral("\\EXPORTA\\"));
    if (c == QLatin1String("DI"))
        return created(dYear + QStringLiteral("\\IMPORTA\\"));
    if (c == QLatin1String("RTM"))
        return created(D + QStringLiteral("RTM\\"));
    if (c == QLatin1String("EXE"))
        return withTrailingBackslash(cutAtMarker(D));
    // An unknown code gives an empty string in server mode.
    return QString();
}

QString PathResolver::resolveLocal(const QString &c) const
{
    const QString Y = m_config.value(QStringLiteral("Ano"));
    const QString B = m_config.value(QStringLiteral("Caminho_Base_Dados"));
    const QString year = B + QStringLiteral("ARQ") + Y;
    const auto created = [](const QString &dir) {
        ensureDirectory(dir);
        return dir;
    };

    // In local mode, B, D and BK all name the year directory under the base path.
    if (c == QLatin1String("B") || c == QLatin1String("D") || c == QLatin1String("BK"))
        return year + kBackslash;
    if (c.startsWith(QLatin1String("BA")) || c.startsWith(QLatin1String("DA")))
        return B + QStringLiteral("ARQ") + yearMinus(c, -1) + kBackslash;
    for (int n = 2; n <= 4; ++n)
        if (c.startsWith(QStringLiteral("B%1A").arg(n)))
            return B + QStringLiteral("ARQ") + yearMinus(c, n) + kBackslash;
    if (c == QLatin1String("AP"))
        return B;
    if (c == QLatin1String("BKAD") || c == QLatin1String("BKAB"))
        return created(year + QStringLiteral("\\BCK\\"));
    if (c == QLatin1String("TPB") || c == QLatin1String("TPD"))
        return created(year + QStringLiteral("\\TEMP\\"));
    if (c == QLatin1String("DE"))
        return created(year + QStringLiteral("\\EXPORTA\\"));
    if (c == QLatin1String("DI"))
        return created(year + QStringLiteral("\\IMPORTA\\"));
    if (c == QLatin1String("RTM"))
        return created(B + QStringLiteral("RTM\\"));
    if (c == QLatin1String("EXE"))
        return withTrailingBackslash(cutAtMarker(B));
    return tabdefUnder(cutAtMarker(B));
}

QString nativePath(const QString &suitePath)
{
#ifdef Q_OS_WIN
    return suitePath;
#else
    QString p = suitePath;
    // Only separators change; a drive letter or a host: prefix stays as it is.
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
#endif
}

QString findFileNoCase(const QString &directory, const QString &name)
{
    const QString dirPath = nativePath(directory);
    QDir dir(dirPath);
    // The exact name is tried first; the directory is listed only when that fails, and a missing
    // directory gives an empty result without listing.
    if (dir.exists(name))
        return dir.filePath(name);
    if (!dir.exists())
        return QString();
    // Hidden and system files are included in the case-insensitive search; the first matching name
    // in listing order is returned.
    const auto entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return QString();
}

} // namespace orbqz
