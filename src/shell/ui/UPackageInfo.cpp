/*
 * Builds the modal diagnostic dialog: a plain-text label with the program's file version, the Qt
 * versions it runs with and was built with, and the Firebird client version, above a tree with two
 * expanded branches. Static helpers gather each part. programUnits gives fixed
 * "name<TAB>description" entries that the constructor splits into the tree's two columns.
 * loadedLibraries reads the process's memory map for shared objects, shown as file name and
 * folder.
 */
#include "shell/ui/UPackageInfo.h"

#include "shell/version.h"
#include "shell/ui/look.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <ibase.h>

namespace orbqz::ui {

bool wantsPackageInfo(const QStringList &arguments)
{
    // at(0) is the program itself, so index 1 is the first parameter; the match is case-sensitive.
    return arguments.size() > 1 && arguments.at(1) == QLatin1String("design");
}

QStringList TFrmPackageInfo::programUnits()
{
    return {
        QStringLiteral("UPrincipalXMLQZ\tjanela principal"),
        QStringLiteral("UAguardeVista\tcaixa Aguarde..."),
        QStringLiteral("GeraXML\tgerador XML"),
        QStringLiteral("DataModule\tmódulo de dados (TDM)"),
        QStringLiteral("Walker\tpercurso do modelo do ORB/QZ"),
        QStringLiteral("UXML\tdocumento de saída"),
        QStringLiteral("ChartImport\tplano de contas do ORB/QZ"),
        QStringLiteral("Config\tZepho.ini"),
        QStringLiteral("PathResolver\tdiretórios do sistema"),
        QStringLiteral("Dataset\ttabelas em memória e pacotes de dados"),
        QStringLiteral("Database\tconexão Firebird"),
        QStringLiteral("TrataErros\ttradução de erros do banco"),
    };
}

QStringList TFrmPackageInfo::loadedLibraries()
{
    // Linux keeps the process's mapped files here; elsewhere the list stays empty.
    QFile maps(QStringLiteral("/proc/self/maps"));
    QStringList libraries;
    if (!maps.open(QIODevice::ReadOnly))
        return libraries;
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // In a maps line the path is the last field and the only one that starts with '/';
        // anonymous regions have no slash and are skipped.
        const int slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QString path = QString::fromLocal8Bit(line.mid(slash)).trimmed();
        // A library appears once for each mapped segment, hence the duplicate check; the substring
        // test also takes versioned names such as libc.so.6.
        if (path.contains(QLatin1String(".so")) && !libraries.contains(path))
            libraries << path;
    }
    libraries.sort();
    return libraries;
}

QString TFrmPackageInfo::qtVersion()
{
    return QString::fromLatin1(qVersion());
}

QString TFrmPackageInfo::firebirdClientVersion()
{
    // Zero-filled so the buffer holds a terminated text even if the call writes nothing.
    char text[256] = {};
    isc_get_client_version(text);
    return QString::fromLatin1(text);
}

TFrmPackageInfo::TFrmPackageInfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPackageInfo"));
    setWindowTitle(QStringLiteral("Informações do Pacote"));
    setModal(true);
    resize(640, 480);

    auto *layout = new QVBoxLayout(this);
    auto *versions = new QLabel(this);
    versions->setObjectName(QStringLiteral("lblVersions"));
    versions->setTextFormat(Qt::PlainText);
    // qtVersion() is the library loaded at run time and QT_VERSION_STR the headers the program was
    // built with, so the two can differ.
    versions->setText(QStringLiteral("ORB/QZ (XML) %1\nQt %2 (compilado com %3)\nFirebird (cliente) %4")
                          .arg(orbqz::fileVersion(), qtVersion(), QStringLiteral(QT_VERSION_STR),
                               firebirdClientVersion()));
    versions->setFont(tahoma(12));
    layout->addWidget(versions);

    auto *tree = new QTreeWidget(this);
    tree->setObjectName(QStringLiteral("treeModules"));
    tree->setHeaderLabels({QStringLiteral("Módulo"), QStringLiteral("Descrição / local")});
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    auto *units = new QTreeWidgetItem(tree, {QStringLiteral("Unidades do programa")});
    for (const QString &unit : programUnits())
        new QTreeWidgetItem(units, unit.split(QLatin1Char('\t')));
    auto *libraries = new QTreeWidgetItem(tree, {QStringLiteral("Bibliotecas carregadas")});
    for (const QString &path : loadedLibraries())
        new QTreeWidgetItem(libraries, {QFileInfo(path).fileName(), QFileInfo(path).absolutePath()});
    units->setExpanded(true);
    libraries->setExpanded(true);
    layout->addWidget(tree, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fechar"));
    // The only button is Close, which the box reports as rejected; Escape ends the dialog the same
    // way.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace orbqz::ui
