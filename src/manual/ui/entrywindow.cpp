#include "manual/ui/entrywindow.h"

#include "manual/ui/entrygridmodel.h"
#include "shell/UDataModule.h"
#include "shell/attempt.h"
#include "shell/pathresolver.h"
#include "shell/ui/datasetgrid.h"

#include <QComboBox>

namespace orbqz::ui {

EntryWindow::EntryWindow(Setup setup, TDM &dm, Messages &messages, QWidget *parent)
    : BrowseEditFrame(messages,
                      {QStringLiteral("BtnAlterar"), QStringLiteral("BtnConfirmar"), QStringLiteral("BtnFechar"),
                       QStringLiteral("CbEntidade"), QStringLiteral("DBGrid")},
                      QString(), parent),
      m_setup(std::move(setup)), m_dm(dm), m_file(m_setup.kind, PathResolver(dm.config()).resolve(QStringLiteral("D")))
{
    setWindowTitle(m_setup.title);
    if (m_setup.entityList)
        connect(addEntityList(QStringLiteral("Entidade"), 360), &QComboBox::currentIndexChanged, this,
                &EntryWindow::chooseEntity);
    m_model = new EntryGridModel(m_setup.kind, m_file.table(), m_setup.columns, this);
    setUpGrid(m_model);
    connect(grid(), &DatasetGrid::moveRefused, this, &EntryWindow::sayWhyTheRowStays);
}

EntryWindow::~EntryWindow() = default;

void EntryWindow::open()
{
    const QList<Entity> entities = listEntities(m_dm.db());
    if (QComboBox *list = cbEntidade()) {
        const QSignalBlocker quiet(list);
        list->clear();
        for (const Entity &e : entities)
            list->addItem(entityEntry(e.code, e.name));
        list->setCurrentIndex(entities.isEmpty() ? -1 : 0);
    }
    attempt(messages(), [&] {
        if (m_file.open(entities) == manual::EntryFile::Opening::Unreadable)
            messages().show(QStringLiteral("Atenção"), MessageIcon::Warning,
                            m_file.readProblem() + QStringLiteral("\r\rO arquivo não será alterado até que os dados sejam confirmados; "
                                                                  "ele será então guardado como cópia (.bak)."));
    });
    applyEntityFilter();
}

bool EntryWindow::save(Messages &)
{
    m_file.save();
    return true;
}

void EntryWindow::dropChanges()
{
    // Only the pending change of the current row goes; rows posted before stay until the window goes.
    m_file.table().cancel();
    m_model->rowChanged(m_file.table().recNo() - 1);
}

void EntryWindow::sayWhyTheRowStays()
{
    attempt(messages(), [this] { m_file.table().post(); }, ErrorBox::warning());
}

void EntryWindow::chooseEntity()
{
    applyEntityFilter();
}

void EntryWindow::applyEntityFilter()
{
    Dataset &table = m_file.table();
    if (QComboBox *list = cbEntidade()) {
        attempt(
            messages(),
            [&] {
                // Without an entity nothing is shown rather than every entity's rows.
                table.setFilter(entityFilter(manual::entityFieldName(m_setup.kind), entityOfEntry(list->currentText())));
                table.setFiltered(true);
            },
            ErrorBox::warning());
    }
    table.first();
    m_model->reload();
}

} // namespace orbqz::ui
