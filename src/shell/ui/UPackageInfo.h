#pragma once
#include <QDialog>
#include <QStringList>

namespace orbqz::ui {

// The diagnostic window of the "design" start: the program's units, the libraries the process has
// loaded, and the versions of Qt and of the Firebird client.
class TFrmPackageInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPackageInfo(QWidget *parent = nullptr);

    static QStringList programUnits();
    static QStringList loadedLibraries();
    static QString qtVersion();
    static QString firebirdClientVersion();
};

// True when the command line asks for the diagnostic window: its second parameter is exactly "design".
bool wantsPackageInfo(const QStringList &arguments);

} // namespace orbqz::ui
