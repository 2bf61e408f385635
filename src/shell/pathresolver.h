#pragma once
#include "shell/config.h"

#include <QString>

namespace orbqz {

// Finds the suite's directories by short code ("B" database, "D" the year's data, "TD" shared tables,
// and the rest of the suite's codes) from Zepho.ini, in local or server mode. Returns the suite's own
// strings, backslashes included; nativePath() turns one into a path this system opens.
// Throws Error for a directory it cannot create and for a year that is not a number.
class PathResolver {
public:
    explicit PathResolver(Config config) : m_config(std::move(config)) {}

    QString resolve(const QString &code) const;

    bool serverMode() const;
    // The base path cut after its first "ZEPHO_8" (any case), written "ZEPHO_8".
    static QString cutAtMarker(const QString &path);
    const Config &config() const { return m_config; }

private:
    QString resolveServer(const QString &code) const;
    QString resolveLocal(const QString &code) const;
    QString yearMinus(const QString &code, int fixedN) const;
    static void ensureDirectory(const QString &suitePath);
    Config m_config;
};

// The suite's path string as this operating system opens it (on Linux every "\" becomes "/").
QString nativePath(const QString &suitePath);
// The path of `name` in `directory`, matched without regard to case; empty when there is none.
// An exact match is preferred; `directory` may be a suite string.
QString findFileNoCase(const QString &directory, const QString &name);
// True when a file of that name (in any case) exists in the directory.
inline bool fileExistsNoCase(const QString &directory, const QString &name)
{
    return !findFileNoCase(directory, name).isEmpty();
}

} // namespace orbqz
