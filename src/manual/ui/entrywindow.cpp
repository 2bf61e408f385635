/*
 * Implements the manual-entry window: a top row with "&Alterar" and, when the setup asks for it,
 * an entity combo box, a grid over the entry file's table, and "&Confirmar" and a close/cancel
 * button below. open() fills the combo, loads the file and applies the entity filter. setEditing()
 * switches between browsing and editing. The model and the button states follow that switch, and
 * the close button's caption flips between "Fecha&r" and "Cancela&r". confirmar() posts the
 * current row and saves the whole file. Editing ends only when both steps succeed.
 */
#include "manual/ui/entrywindow.h"

#include "manual/ui/entrygridmodel.h"
#include "shell/datamodule.h"
#include "shell/error.h"
#include "shell/pathresolver.h"
#include "shell/ui/UAguardeVista.h"
#include "shell/ui/datasetgrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbqz::ui {

namespace {

// Builds a push button with a fixed object name, a hand cursor and a minimum width of 90, parented
// to the window.
QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumWidth(90);
    return b;
}

} // namespace

// m_file is built from m_setup.kind, so m_setup must be declared before m_file for the initialiser
// list to read an already-moved setup.
EntryWindow::EntryWindow(Setup setup, TDM &dm, Messages &messages, QWidget *parent)
    : QWidget(parent), m_setup(std::move(setup)), m_dm(dm), m_messages(messages),
      m_file(m_setup.kind, PathResolver(dm.config()).resolve(QStringLiteral("D")))
{
    setWindowTitle(m_setup.title);
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    m_btnAlterar = button(QStringLiteral("BtnAlterar"), QStringLiteral("&Alterar"), this);
    top->addWidget(m_btnAlterar, 0, Qt::AlignBottom);
    // Without an entity list the combo box is never created, and every later use of m_cbEntidade
    // checks it for null first.
    if (m_setup.entityList) {
        auto *entity = new QVBoxLayout;
        auto *label = new QLabel(QStringLiteral("Entidade"), this);
        m_cbEntidade = new QComboBox(this);
        m_cbEntidade->setObjectName(QStringLiteral("CbEntidade"));
        m_cbEntidade->setEditable(false);
        m_cbEntidade->setMinimumWidth(360);
        label->setBuddy(m_cbEntidade);
        entity->addWidget(label);
        entity->addWidget(m_cbEntidade);
        top->addSpacing(12);
        top->addLayout(entity);
    }
    top->addStretch(1);
    layout->addLayout(top);

    // The model wraps the entry file's table before open() has loaded it; open() ends with a
    // reload so the grid then shows the loaded rows.
    m_model = new EntryGridModel(m_setup.kind, m_file.table(), m_setup.columns, this);
    m_grid = new DatasetGrid(m_model, this);
    m_grid->setObjectName(QStringLiteral("DBGrid"));
    layout->addWidget(m_grid, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(navigationButtons(m_grid, this));
    bottom->addStretch(1);
    m_btnConfirmar = button(QStringLiteral("BtnConfirmar"), QStringLiteral("&Confirmar"), this);
    m_btnFechar = button(QStringLiteral("BtnFechar"), QStringLiteral("Fecha&r"), this);
    bottom->addWidget(m_btnConfirmar);
    bottom->addWidget(m_btnFechar);
    layout->addLayout(bottom);

    // Edits the model refuses arrive with their reason, which is shown as a warning.
    connect(m_model, &DatasetTableModel::editRefused, this,
            [this](const QString &reason) { m_messages.show(QStringLiteral("Atenção"), MessageIcon::Warning, reason); });
    connect(m_grid, &DatasetGrid::moveRefused, this, &EntryWindow::sayWhyTheRowStays);
    // A double click starts editing only from browse mode; while editing it does nothing here.
    connect(m_grid, &DatasetGrid::doubleClicked, this, [this] {
        if (!editing())
            alterar();
    });
    connect(m_btnAlterar, &QPushButton::clicked, this, &EntryWindow::alterar);
    connect(m_btnConfirmar, &QPushButton::clicked, this, &EntryWindow::confirmar);
    connect(m_btnFechar, &QPushButton::clicked, this, &EntryWindow::fecharOuCancelar);
    // The combo box is filled in open() under a signal blocker, so this connection only reacts to
    // the user's own choices.
    if (m_cbEntidade)
        connect(m_cbEntidade, &QComboBox::currentIndexChanged, this, &EntryWindow::chooseEntity);
    // Starts in browse mode: Alterar is enabled, Confirmar is disabled and the close button reads
    // "Fecha&r".
    setEditing(false);
}

EntryWindow::~EntryWindow() = default;

void EntryWindow::open()
{
    // The entity list is read outside the try block below, so an Error from it leaves open()
    // uncaught.
    const QList<Entity> entities = listEntities(m_dm.db());
    if (m_cbEntidade) {
        // Blocks currentIndexChanged while the list is rebuilt, so clear() and each addItem() do
        // not trigger chooseEntity; the filter is applied once at the end instead.
        const QSignalBlocker quiet(m_cbEntidade);
        m_cbEntidade->clear();
        for (const Entity &e : entities)
            m_cbEntidade->addItem(entityEntry(e.code, e.name));
        // With no entities the index is -1, so currentText() is empty and the filter built from it
        // shows no rows.
        m_cbEntidade->setCurrentIndex(entities.isEmpty() ? -1 : 0);
    }
    try {
        // An unreadable file is only reported here; a thrown Error is shown too, and in both cases
        // the filter and reload below still run.
        if (m_file.open(entities) == manual::EntryFile::Opening::Unreadable)
            m_messages.show(QStringLiteral("Atenção"), MessageIcon::Warning,
                            m_file.readProblem() + QStringLiteral("\r\rO arquivo não será alterado até que os dados sejam confirmados; "
                                                                  "ele será então guardado como cópia (.bak)."));
    } catch (const Error &e) {
        m_messages.show(QStringLiteral("Erro"), MessageIcon::Error, e.text());
    }
    // Positions the table on its first filtered row and reloads the model, whatever the opening
    // result was.
    applyEntityFilter();
}

bool EntryWindow::editing() const
{
    return m_model->editing();
}

void EntryWindow::setEditing(bool on)
{
    // The model is switched first; the buttons then mirror its state, so Alterar and Confirmar are
    // never both enabled.
    m_model->setEditing(on);
    m_btnAlterar->setEnabled(!on);
    m_btnConfirmar->setEnabled(on);
    m_btnFechar->setText(on ? QStringLiteral("Cancela&r") : QStringLiteral("Fecha&r"));
}

void EntryWindow::alterar()
{
    setEditing(true);
    m_grid->setFocus();
}

void EntryWindow::fecharOuCancelar()
{
    if (!editing()) {
        fechar();
        return;
    }
    // Only the pending change of the current row goes; rows posted before stay until the window goes.
    m_file.table().cancel();
    // recNo() is treated as one-based here: record 3 becomes model row 2, and that row is
    // repainted with its cancelled values.
    m_model->rowChanged(m_file.table().recNo() - 1);
    setEditing(false);
}

void EntryWindow::fechar()
{
    close();
}

// Runs when the grid refuses to leave a row: it tries to post that row, and the Error raised
// explains why the row cannot be left.
void EntryWindow::sayWhyTheRowStays()
{
    try {
        m_file.table().post();
    } catch (const Error &e) {
        m_messages.show(QStringLiteral("Atenção"), MessageIcon::Warning, e.text());
    }
}

void EntryWindow::confirmar()
{
    // Pushes any value still held in an open cell editor into the table, so that the post below
    // includes it.
    m_grid->commitOpenEditor();
    try {
        m_file.table().post();
    } catch (const Error &e) {
        m_messages.show(QStringLiteral("Atenção"), MessageIcon::Warning, e.text());
        // A failed post keeps the window in editing mode, so the user can correct the row and
        // confirm again.
        return;
    }
    QString failure;
    {
        // The wait box lives only in this block: the failure text is kept and shown after the box
        // has closed.
        WaitBoxScope wait(this);
        try {
            m_file.save();
        } catch (const Error &e) {
            failure = e.text();
        }
    }
    if (!failure.isEmpty()) {
        // The reason (a full disk, a read-only folder) tells the user how to mend it.
        m_messages.show(QStringLiteral("Erro"), MessageIcon::Error, QStringLiteral("Erro ao Gravar os Dados!!!\r") + failure);
        return;
    }
    // Editing ends only after both the post and the save have succeeded.
    setEditing(false);
}

void EntryWindow::chooseEntity()
{
    applyEntityFilter();
}

void EntryWindow::applyEntityFilter()
{
    Dataset &table = m_file.table();
    // Without an entity list, no filter is set and the table is shown as it stands.
    if (m_cbEntidade) {
        try {
            // Without an entity nothing is shown rather than every entity's rows.
            table.setFilter(manual::entityFilter(entityOfEntry(m_cbEntidade->currentText())));
            table.setFiltered(true);
        } catch (const Error &e) {
            // If the filter cannot be built, a warning is shown and the table is still positioned
            // and reloaded below.
            m_messages.show(QStringLiteral("Atenção"), MessageIcon::Warning, e.text());
        }
    }
    table.first();
    m_model->reload();
}

} // namespace orbqz::ui
