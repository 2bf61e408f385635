/*
 * Builds the viewer window and runs its steps. carregar reads the account file named in the folder
 * field into m_file and builds the register › option › type menu from it. Each menu action calls
 * showType, which flattens that type's accounts into m_flat and swaps in a new grid through
 * showTable. imprimir paints m_flat with AccountReport in a print preview that can also save a
 * PDF. comparar compares m_file with another file, bolds the types that differ and, through
 * markDifferences, fills m_marks, which the grid's model reads for colours and tooltips. The
 * dialogs sit behind replaceable function members.
 */
#include "viewer/ui/UDados.h"

#include "shell/attempt.h"
#include "shell/pathresolver.h"
#include "shell/ui/commandbutton.h"
#include "shell/ui/waitboxscope.h"
#include "shell/ui/datasetgrid.h"
#include "shell/ui/datasettablemodel.h"
#include "shell/ui/look.h"
#include "viewer/accountfile.h"
#include "viewer/report/accountreport.h"
#include "viewer/reportheader.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbqz::ui {

namespace {

const QString kAttention = QStringLiteral("Atenção");
// The viewer's grid: rows alternate by record number, the current cell pale orange.
const GridColours kColours{colors::viewerOdd, colors::viewerEven, colors::viewerSelected};

// The default folder dialog; cancelling returns an empty string, which chooseFolder treats as no
// choice.
QString defaultFolderChooser(QWidget *parent)
{
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Local do Arquivo XML"), QString(),
                                             QFileDialog::ShowDirsOnly);
}

QString defaultFileChooser(QWidget *parent, const QString &folder)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Comparar com…"), folder,
                                        QStringLiteral("Arquivo de contas (*.xml *.XML)"));
}

// exec returns only when the dialog closes, so the report and printer that imprimir keeps on its
// stack stay alive while the preview paints and saves.
void openMaximized(QPrintPreviewDialog &preview)
{
    preview.setWindowState(Qt::WindowMaximized);
    preview.exec();
}

// A menu text shows "&" as itself, not as the mark of a shortcut key.
QString menuText(const QString &caption)
{
    QString text = caption;
    // For example "Fees & Taxes" becomes "Fees && Taxes", which the menu shows as "Fees & Taxes".
    return text.replace(u'&', QStringLiteral("&&"));
}

} // namespace

// The dialog members start as the real dialogs; the set…Chooser and setPreviewOpener calls replace
// them afterwards.
TFrmDados::TFrmDados(TDM &dm, Messages &messages, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_messages(messages), m_chooseFolder(defaultFolderChooser),
      m_chooseFile(defaultFileChooser), m_openPreview(openMaximized)
{
    setObjectName(QStringLiteral("FrmDados"));
    setWindowTitle(QStringLiteral("Visualização do XML"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Top band: the folder, "Carregar XML", "Imprimir", "Menu" and the comparison.
    auto *top = new QFrame(this);
    top->setObjectName(QStringLiteral("topBand"));
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(12, 8, 12, 8);
    topLayout->setSpacing(6);
    m_sbLocal = new QToolButton(top);
    m_sbLocal->setObjectName(QStringLiteral("sbLocal"));
    m_sbLocal->setIcon(QIcon(artwork::folderGlyph(18)));
    m_sbLocal->setToolTip(QStringLiteral("Local do Arquivo XML"));
    m_sbLocal->setCursor(Qt::PointingHandCursor);
    auto *label = new QLabel(QStringLiteral("Selecione o Local do Arquivo XML"), top);
    label->setFont(tahoma(12, true));
    m_edtLocal = new QLineEdit(top);
    m_edtLocal->setObjectName(QStringLiteral("edtLocal"));
    m_edtLocal->setReadOnly(true);
    m_edtLocal->setMinimumWidth(320);
    m_btnCarregar = commandButton(QStringLiteral("btnCarregar"), QStringLiteral("Carregar XML"), top, ButtonSize::Large);
    m_btnImprimir = commandButton(QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"), top, ButtonSize::Large);
    m_btnMenu = commandButton(QStringLiteral("btnMenu"), QStringLiteral("Menu"), top, ButtonSize::Large);
    // Menu and comparison stay disabled until carregar reads a file, since both need m_file and
    // m_accountMenu.
    m_btnMenu->setEnabled(false);
    m_btnComparar = commandButton(QStringLiteral("btnComparar"), QStringLiteral("Comparar com…"), top, ButtonSize::Large);
    m_btnComparar->setEnabled(false);
    m_btnComparar->setToolTip(QStringLiteral("Marca na tabela os valores que outro arquivo de contas tem diferentes"));
    topLayout->addWidget(m_sbLocal);
    topLayout->addWidget(label);
    topLayout->addWidget(m_edtLocal, 1);
    for (QPushButton *b : {m_btnCarregar, m_btnImprimir, m_btnMenu, m_btnComparar})
        topLayout->addWidget(b);
    outer->addWidget(top);

    m_shown = new QLabel(this);
    m_shown->setObjectName(QStringLiteral("lblTipo"));
    m_shown->setFont(tahoma(13, true));
    m_shown->setContentsMargins(12, 6, 12, 6);
    m_shown->setText(QStringLiteral("Carregue o arquivo e escolha um tipo no Menu."));
    outer->addWidget(m_shown);

    // m_layout must be set before showTable, which inserts the first grid into it right below
    // m_shown.
    m_layout = outer;
    // An empty table gives a grid with no columns and leaves m_flat non-null, so imprimir can call
    // isEmpty on it before any type is chosen.
    showTable(std::make_unique<Dataset>());

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(12, 8, 12, 8);
    bottom->addStretch(1);
    m_btnFechar = commandButton(QStringLiteral("btnFechar"), QStringLiteral("Fecha&r"), this, ButtonSize::Large);
    m_btnFechar->setMinimumWidth(120);
    bottom->addWidget(m_btnFechar);
    outer->addLayout(bottom);

    m_menu = new QMenu(this);
    connect(m_sbLocal, &QToolButton::clicked, this, &TFrmDados::chooseFolder);
    connect(m_btnCarregar, &QPushButton::clicked, this, &TFrmDados::carregar);
    connect(m_btnImprimir, &QPushButton::clicked, this, &TFrmDados::imprimir);
    connect(m_btnMenu, &QPushButton::clicked, this, [this] {
        m_menu->popup(m_btnMenu->mapToGlobal(QPoint(0, m_btnMenu->height())));
    });
    connect(m_btnComparar, &QPushButton::clicked, this, &TFrmDados::comparar);
    connect(m_btnFechar, &QPushButton::clicked, this, &QWidget::close);
}

TFrmDados::~TFrmDados() = default;

void TFrmDados::setFolder(const QString &folder)
{
    // For example "C:/dados" becomes "C:\dados\" on Windows; a folder that already ends in the
    // separator gets none added.
    QString text = QDir::toNativeSeparators(folder);
    if (!text.endsWith(QDir::separator()))
        text += QDir::separator();
    m_edtLocal->setText(text);
}

void TFrmDados::chooseFolder()
{
    // An empty result means the dialog was cancelled, and the field keeps its old folder.
    const QString folder = m_chooseFolder(this);
    if (!folder.isEmpty())
        setFolder(folder);
}

void TFrmDados::carregar()
{
    // A field with only spaces counts as no folder.
    if (m_edtLocal->text().trimmed().isEmpty()) {
        m_messages.show(kAttention, MessageIcon::Warning, QStringLiteral("Selecione o Local do Arquivo XML!!!"));
        return;
    }
    // The wait box stays up until the function returns, on every path.
    WaitBoxScope wait(this);
    const QString folder = m_edtLocal->text();
    const QString path = findFileNoCase(QDir::fromNativeSeparators(folder), accountfile::kFileName);
    // findFileNoCase gives an empty path when no file matches, which leads to this warning.
    if (path.isEmpty()) {
        m_messages.show(kAttention, MessageIcon::Warning,
                        QStringLiteral("Arquivo XML \"balanxacontas.xml\" não Encontrado!!!"));
        return;
    }
    // If reading throws, attempt reports it and returns false; m_file is not assigned, so the old
    // file, menu and table stay as they were.
    if (!attempt(m_messages, [&] { m_file = readAccountFile(path); }))
        return;
    // A new file: its menu, no type shown yet, no comparison.
    m_folder = folder;
    // The menu is rebuilt, and the grid, entry, title and differences are reset, so that none of
    // them refers to entries or rows of the old file.
    m_accountMenu = buildAccountMenu(m_file);
    showTable(std::make_unique<Dataset>());
    m_entry = -1;
    m_title.clear();
    m_differences.clear();
    m_comparedWith.clear();
    // For example "C:\dados\balanxacontas.xml — escolha um tipo no Menu (12 tipos).".
    m_shown->setText(QStringLiteral("%1 — escolha um tipo no Menu (%2 tipos).")
                         .arg(QDir::toNativeSeparators(path))
                         .arg(m_accountMenu.entries.size()));
    buildMenu();
    m_btnMenu->setEnabled(true);
    m_btnComparar->setEnabled(true);
}

void TFrmDados::buildMenu()
{
    // Cleared first, so that loading another file replaces the old menu instead of adding to it.
    m_menu->clear();
    for (const AccountMenuRegister &reg : m_accountMenu.registers) {
        QMenu *registerMenu = m_menu->addMenu(menuText(reg.caption));
        for (const AccountMenuOption &option : reg.options) {
            QMenu *optionMenu = registerMenu->addMenu(menuText(option.caption));
            for (int number : option.entries) {
                QAction *action = optionMenu->addAction(menuText(m_accountMenu.entries[size_t(number)].caption));
                // Only these type actions carry data; comparar uses it to find which actions to
                // bold.
                action->setData(number);
                // number is captured by value, so each action shows its own type.
                connect(action, &QAction::triggered, this, [this, number] { showType(number); });
            }
        }
    }
}

void TFrmDados::showType(int entryNumber)
{
    // Numbers outside the entries, such as the -1 for no type, do nothing.
    if (entryNumber < 0 || entryNumber >= int(m_accountMenu.entries.size()))
        return;
    const AccountMenuEntry &entry = m_accountMenu.entries[size_t(entryNumber)];
    std::unique_ptr<Dataset> flat;
    // buildFlatTable also fills m_columnKeys with each figure column's key, which markDifferences
    // uses to locate a difference's column. On failure, m_flat, m_entry and m_title keep the
    // previous type.
    if (!attempt(m_messages, [&] { flat = std::make_unique<Dataset>(buildFlatTable(typeAccounts(m_file, entry), &m_columnKeys)); }))
        return;
    m_entry = entryNumber;
    m_title = reportTitle(entry.caption);
    showTable(std::move(flat));
    // For example "<title>   (45 contas)".
    m_shown->setText(QStringLiteral("%1   (%2 contas)").arg(m_title).arg(m_flat->recordCount()));
    // Run again because showTable has just cleared the marks; an earlier comparison therefore also
    // shows on the newly chosen type.
    markDifferences();
}

// A grid of the table's columns in place of the one shown: the columns differ from type to type.
void TFrmDados::showTable(std::unique_ptr<Dataset> flat)
{
    QList<GridColumn> columns;
    const QFontMetrics metrics(font());
    for (size_t f = 0; f < flat->fields().size(); ++f) {
        const QString &name = flat->fields()[f].name;
        // The first column is 360 px wide. The others fit their header text plus 28 px, with at
        // least 90: a label 50 px wide gets 90, one 80 px wide gets 108.
        GridColumn column(name, name, f == 0 ? 360 : std::max(metrics.horizontalAdvance(name) + 28, 90));
        // Figures and numbers to the right; the name and the account's value (a code) to the left.
        if (f >= 2)
            column.alignment = Qt::AlignRight | Qt::AlignVCenter;
        columns << column;
    }
    auto *model = new DatasetTableModel(*flat, columns, this);
    model->setColours(kColours);
    // Both callbacks read m_marks when the grid asks, so markDifferences only has to fill it and
    // reload. A row mark (column -1) marks every cell of the row; a cell's own tooltip wins over
    // its row's.
    model->setMarks([this](int row, int column) {
        return m_marks.contains({row, column}) || m_marks.contains({row, -1}) ? CellMark::Changed : CellMark::Plain;
    });
    model->setToolTips([this](int row, int column) {
        return m_marks.value({row, column}, m_marks.value({row, -1}));
    });
    auto *grid = new DatasetGrid(model, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (m_grid) {
        delete m_layout->replaceWidget(m_grid, grid); // the layout hands the old item back to us
        delete m_grid;
        // The model is parented to this widget, so it is deleted here; otherwise old models would
        // pile up until the form closes.
        delete m_model;
    } else {
        // First call only: the grid goes right below the type label, with stretch 1 so it takes
        // the spare height.
        m_layout->insertWidget(m_layout->indexOf(m_shown) + 1, grid, 1);
    }
    // Marks name rows and columns of the old table, so they are dropped; markDifferences sets them
    // again for the new one.
    m_marks.clear();
    m_grid = grid;
    m_model = model;
    m_flat = std::move(flat); // after the old grid, which read the old table
}

void TFrmDados::imprimir()
{
    // Before any type is chosen, m_flat is the empty table from the constructor or carregar, so
    // this check covers that case too.
    if (m_flat->isEmpty()) {
        m_messages.show(kAttention, MessageIcon::Warning, QStringLiteral("Não há Registros para Imprimir!!!"));
        return;
    }
    ReportHeader header;
    // The header is read again on every print, so a changed client record or logo shows without
    // reloading the file.
    if (!attempt(m_messages, [&] { header = readReportHeader(m_dm); }))
        return;
    // The report holds a reference to *m_flat, which stays valid while the modal preview runs.
    const AccountReport report(*m_flat, m_title, header);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(AccountReport::pageLayout());
    printer.setDocName(m_title);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("Visualização de Impressão - ") + m_title);
    // The preview requests painting whenever it needs the pages, and each request paints the whole
    // report again.
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&report](QPrinter *device) { report.print(*device); });
    // Saving as PDF, beside printing, from the preview's own tool bar.
    if (auto *bar = preview.findChild<QToolBar *>()) {
        bar->addSeparator();
        QAction *save = bar->addAction(QStringLiteral("Salvar PDF"));
        save->setObjectName(QStringLiteral("actSalvarPdf"));
        // report and preview are captured by reference; the action can only fire while the preview
        // is open, inside m_openPreview.
        connect(save, &QAction::triggered, &preview, [this, &report, &preview] {
            const QString path = QFileDialog::getSaveFileName(&preview, QStringLiteral("Salvar PDF"),
                                                              QDir::fromNativeSeparators(m_folder),
                                                              QStringLiteral("PDF (*.pdf)"));
            if (path.isEmpty())
                return;
            // A failed write is reported by attempt, and the preview stays open.
            attempt(m_messages, [&] { report.writePdf(path); });
        });
    }
    m_openPreview(preview);
}

void TFrmDados::comparar()
{
    // Nothing to compare before a file is loaded.
    if (m_accountMenu.entries.empty() && m_file.storedRowCount() == 0)
        return;
    const QString path = m_chooseFile(this, QDir::fromNativeSeparators(m_folder));
    if (path.isEmpty())
        return;
    std::vector<AccountDifference> differences;
    {
        // The inner block ends the wait box before any message box below appears.
        WaitBoxScope wait(this);
        // If reading or comparing fails, the previous comparison and its marks stay.
        if (!attempt(m_messages, [&] { differences = compareAccountFiles(m_file, readAccountFile(path)); }))
            return;
    }
    m_differences = std::move(differences);
    m_comparedWith = QDir::toNativeSeparators(path);

    // The types with differences stand out in the menu.
    QSet<int> changedEntries;
    int figures = 0;
    int accounts = 0;
    for (const AccountDifference &d : m_differences) {
        (d.kind == AccountDifference::Kind::Figure ? figures : accounts) += 1;
        // An oldEntry below zero names no menu entry, so nothing is bolded for it.
        if (d.oldEntry >= 0)
            changedEntries.insert(d.oldEntry);
    }
    for (QAction *action : m_menu->findChildren<QAction *>()) {
        if (!action->data().isValid())
            continue;
        QFont font = action->font();
        // Bold is both set and cleared, so types that are no longer different lose their bold
        // after a later comparison.
        font.setBold(changedEntries.contains(action->data().toInt()));
        action->setFont(font);
    }
    // Marks the type already on screen at once, without it having to be chosen again.
    markDifferences();
    if (m_differences.empty()) {
        m_messages.show(QStringLiteral("OK"), MessageIcon::Information,
                        QStringLiteral("Os dois arquivos têm as mesmas contas e os mesmos valores."));
        return;
    }
    // For example, 3 changed figures and 1 unmatched account give "3 valor(es) diferente(s) e 1
    // conta(s) em um só dos arquivos.".
    m_messages.show(kAttention, MessageIcon::Information,
                    QStringLiteral("%1 valor(es) diferente(s) e %2 conta(s) em um só dos arquivos.\r"
                                   "Os tipos com diferenças estão em negrito no Menu e os valores alterados, "
                                   "marcados na tabela.")
                        .arg(figures)
                        .arg(accounts));
}

void TFrmDados::markDifferences()
{
    // Nothing to mark when no type is shown or no comparison has been made.
    if (m_entry < 0 || m_differences.empty())
        return;
    for (const AccountDifference &d : m_differences) {
        // Only differences that fall in a row of the shown type apply here.
        if (d.oldEntry != m_entry || d.oldAccountRow < 0)
            continue;
        if (d.kind == AccountDifference::Kind::OnlyInOld) {
            // An account missing from the other file marks its whole row (column -1).
            m_marks.insert({d.oldAccountRow, -1}, QStringLiteral("Conta que não está em ") + m_comparedWith);
            continue;
        }
        const auto column = std::find(m_columnKeys.begin(), m_columnKeys.end(), d.figure);
        if (column == m_columnKeys.end())
            continue; // a figure this file lacks has no cell here
        // Figure columns follow the first three columns: the first key in m_columnKeys is column
        // 3, the second column 4, and so on. The tooltip gives the other file's value, or
        // "(ausente)" when that file lacks the figure.
        m_marks.insert({d.oldAccountRow, 3 + int(column - m_columnKeys.begin())},
                       QStringLiteral("Em %1: %2").arg(m_comparedWith, d.inNew ? d.newValue : QStringLiteral("(ausente)")));
    }
    // Reloaded so that the grid repaints with the new marks.
    m_model->reload();
}

} // namespace orbqz::ui
