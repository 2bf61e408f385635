#pragma once
#include <QHash>
#include <QString>

namespace orbqz {

// The suite's configuration file Zepho.ini. Section and key names are matched without regard to
// case; values are kept raw (backslashes are path separators here). A missing file or key reads as
// the key's default. The file may be UTF-8, Windows-1252 or UTF-16, its lines end in CR LF, LF or
// CR. The system never writes the file.
class Config {
public:
    Config() = default;                       // no file: every key takes its default
    explicit Config(const QString &filePath); // a missing file behaves as an empty one

    // --config FILE, else ORBQZ_CONFIG, else Zepho.ini beside the executable, else the installed
    // package's /etc/orbqz/Zepho.ini (names in any case).
    static QString locate(const QString &explicitPath = QString());
    // Zepho.ini in programDir, else in systemDir; when neither holds one, programDir's (absent) file.
    static QString findInstalled(const QString &programDir, const QString &systemDir);
    static Config load(const QString &explicitPath = QString()) { return Config(locate(explicitPath)); }

    QString filePath() const { return m_path; }
    bool fileExists() const { return m_exists; }

    // A key of section ZEPHO; an absent key gives `fallback`.
    QString value(const QString &key, const QString &fallback = QString()) const;
    bool contains(const QString &key) const;
    // The same for any section.
    QString value(const QString &section, const QString &key, const QString &fallback) const;

    // Without `Ano` and the base path (`Caminho_Base_Dados`; in server mode also `Diretorio_Servidor`)
    // no database or directory can be named: the paths would fall back to the current directory.
    // Returns the message naming the first such key that is absent or blank, a year that is not four
    // digits, or a path without a separator at its end (saying how to write it); empty when all are right.
    QString missingKeyMessage() const;

    // Builds a configuration from text, for tests and for the demo writer.
    static Config fromText(const QString &text);

private:
    void parse(const QString &text);
    QString m_path;
    bool m_exists = false;
    QHash<QString, QHash<QString, QString>> m_sections; // upper-case section -> upper-case key -> value
};

} // namespace orbqz
