#include "classification/ui/classificationwindow.h"

#include "classification/chartfilters.h"
#include "classification/commitmentcheck.h"
#include "classification/ui/UPesPlano.h"
#include "shell/error.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "shell/ui/waitboxrun.h"
#include "shell/ui/datasetgrid.h"
#include "shell/ui/look.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <memory>

namespace orbqz::ui {

namespace {

// The data module's messages go through `routed` for the life of the scope.
class RoutedMessages {
public:
    RoutedMessages(ClassificationData &data, Messages &routed) : m_data(data), m_previous(data.messages())
    {
        m_data.setMessages(routed);
    }
    ~RoutedMessages() { m_data.setMessages(m_previous); }

private:
    ClassificationData &m_data;
    Messages &m_previous;
};

QPushButton *button(const QString &objectName, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setMinimumWidth(110);
    b->setAutoDefault(false);
    return b;
}

const QString kFechar = QStringLiteral("Fecha&r");
const QString kCancelar = QStringLiteral("Cancela&r");

} // namespace

CellMark ClassificationWindow::markFor(CellVerdict verdict)
{
    switch (verdict) {
    case CellVerdict::EmptyGrey: return CellMark::Empty;
    case CellVerdict::InvalidRed: return CellMark::Refused;
    case CellVerdict::Valid: break;
    }
    return CellMark::Plain;
}

ClassificationWindow::ClassificationWindow(ClassificationData &data, Messages &messages, ClassificationData::Set set,
                                           const QString &objectName, const QString &caption,
                                           QList<GridColumn> columns, QWidget *parent)
    : QWidget(parent), m_data(data), m_messages(messages), m_set(set)
{
    setObjectName(objectName);
    setWindowTitle(caption);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);

    auto *top = new QHBoxLayout;
    auto *title = new QLabel(caption, this);
    title->setObjectName(QStringLiteral("lblTitulo"));
    title->setFont(tahoma(14, true));
    m_alterar = button(QStringLiteral("btnAlterar"), QStringLiteral("&Alterar"), this);
    m_automatico = button(QStringLiteral("btnAutomatico"), QStringLiteral("C&lassif. Automático"), this);
    auto *entityBox = new QVBoxLayout;
    m_entityLabel = new QLabel(QStringLiteral("&Entidade"), this);
    m_entities = new QComboBox(this);
    m_entities->setObjectName(QStringLiteral("cbEntidade"));
    m_entities->setMinimumWidth(320);
    m_entities->setEditable(false);
    m_entityLabel->setBuddy(m_entities);
    entityBox->addWidget(m_entityLabel);
    entityBox->addWidget(m_entities);
    top->addWidget(title);
    top->addSpacing(24);
    top->addWidget(m_alterar, 0, Qt::AlignBottom);
    top->addWidget(m_automatico, 0, Qt::AlignBottom);
    top->addSpacing(16);
    top->addLayout(entityBox);
    top->addStretch(1);
    outer->addLayout(top);

    for (GridColumn &c : columns)
        c.alignment = Qt::AlignCenter;
    m_model = new DatasetTableModel(lines(), std::move(columns), this);
    m_accountColumn = m_model->columnOf(QStringLiteral("BALCO_ORB"));
    m_groupColumn = m_model->columnOf(QStringLiteral("GRUPO_ORB"));
    m_sourceColumn = m_model->columnOf(QStringLiteral("COD_ORB"));
    m_model->setMarks([this](int storedRow, int column) { return markOf(storedRow, column); });
    m_grid = new DatasetGrid(m_model, this);
    m_grid->setObjectName(QStringLiteral("grdLinhas"));
    outer->addWidget(m_grid, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(navigationButtons(m_grid, this));
    bottom->addStretch(1);
    m_confirmar = button(QStringLiteral("btnConfirmar"), QStringLiteral("&Confirmar"), this);
    m_fechar = button(QStringLiteral("btnFechar"), kFechar, this);
    bottom->addWidget(m_confirmar);
    bottom->addWidget(m_fechar);
    outer->addLayout(bottom);

    connect(m_alterar, &QPushButton::clicked, this, &ClassificationWindow::enterEditMode);
    connect(m_automatico, &QPushButton::clicked, this, &ClassificationWindow::runAutomatic);
    connect(m_confirmar, &QPushButton::clicked, this, &ClassificationWindow::confirm);
    connect(m_fechar, &QPushButton::clicked, this, &ClassificationWindow::closeOrCancel);
    connect(m_entities, &QComboBox::activated, this, &ClassificationWindow::pickEntity);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_mode == Mode::Browse && m_editOnDoubleClick)
            enterEditMode();
    });
    connect(m_grid, &DatasetGrid::functionKeyPressed, this, &ClassificationWindow::lookupKey);
    connect(m_model, &DatasetTableModel::editRefused, this,
            [this](const QString &reason) { m_messages.show(QStringLiteral("Atenção"), MessageIcon::Warning, reason); });

    m_lookup = [this](const QString &filter) { return showChartLookup(filter); };
    setMode(Mode::Browse);
}

ClassificationWindow::~ClassificationWindow() = default;

void ClassificationWindow::showWindow()
{
    // The list starts on "0000 - CONSOLIDADO", so the lines start unfiltered whatever an earlier
    // window left on the shared dataset.
    Dataset &rows = lines();
    rows.setFiltered(false);
    rows.setFilter(QString());
    m_entities->clear();
    for (const QString &entry : m_data.entityEntries())
        m_entities->addItem(entry.toUpper(), entry);
    m_entities->setCurrentIndex(0);
    m_chart = CourtChart::fetch(m_data.db());
    openOwnTables();
    m_data.open(m_set);
    afterDatasetChanged();
}

void ClassificationWindow::afterDatasetChanged()
{
    m_model->reload();
    m_grid->followDataset();
}

void ClassificationWindow::hideEntityList()
{
    m_entityLabel->hide();
    m_entities->hide();
}

void ClassificationWindow::setMode(Mode mode)
{
    m_mode = mode;
    const bool browse = mode == Mode::Browse;
    m_alterar->setEnabled(browse);
    m_automatico->setEnabled(browse);
    m_confirmar->setEnabled(!browse);
    m_fechar->setText(browse ? kFechar : kCancelar);
    m_model->setEditing(!browse);
}

CellMark ClassificationWindow::markOf(int storedRow, int column) const
{
    if (column != m_accountColumn && column != m_groupColumn && column != m_sourceColumn)
        return CellMark::Plain;
    const LineVerdicts v = verdictsOf(storedRow);
    if (column == m_accountColumn)
        return markFor(v.account);
    return markFor(column == m_groupColumn ? v.group : v.source);
}

void ClassificationWindow::enterEditMode()
{
    if (m_mode != Mode::Browse || m_running)
        return;
    setMode(Mode::Edit);
    m_grid->setFocus();
    if (!lines().isEmpty())
        lines().edit();
}

void ClassificationWindow::confirm()
{
    if (m_mode != Mode::Edit || m_running)
        return;
    m_grid->commitOpenEditor();
    bool saved = false;
    {
        WaitBoxRun wait(this, m_messages);
        RoutedMessages routed(m_data, wait);
        try {
            saved = m_data.save(m_set);
        } catch (const PostRefused &) {
            // the check has told the user why; the line stays in edit state
        } catch (const Error &e) {
            // The transaction was rolled back and the changes are still pending.
            wait.show(QStringLiteral("Erro"), MessageIcon::Error, QStringLiteral("Erro ao Gravar os Dados!!!\r\r") + e.text());
        }
    }
    if (saved)
        setMode(Mode::Browse);
    afterDatasetChanged();
}

void ClassificationWindow::closeOrCancel()
{
    if (m_running)
        return;
    if (m_mode == Mode::Browse) {
        close();
        return;
    }
    m_grid->commitOpenEditor();
    try {
        m_data.cancel(m_set);
    } catch (const Error &e) {
        m_messages.show(QStringLiteral("Erro"), MessageIcon::Error, e.text());
    }
    setMode(Mode::Browse);
    afterDatasetChanged();
}

void ClassificationWindow::pickEntity(int index)
{
    if (m_running || index < 0)
        return;
    const int entity = ClassificationData::entityOfEntry(m_entities->itemData(index).toString());
    try {
        m_data.filterByEntity(m_set, entity);
    } catch (const Error &e) {
        m_messages.show(QStringLiteral("Erro"), MessageIcon::Error, e.text());
    }
    afterDatasetChanged();
}

std::optional<CourtChartLookup::Choice> ClassificationWindow::showChartLookup(const QString &filter)
{
    TFrmPesPlano dialog(m_data.db(), m_messages, this);
    dialog.setCallerFilter(filter);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

void ClassificationWindow::lookupKey(int key)
{
    if (m_mode != Mode::Edit || m_running || lines().isEmpty())
        return;
    if (key != Qt::Key_F2 && key != Qt::Key_F3)
        return;
    m_grid->commitOpenEditor();
    try {
        const bool account = key == Qt::Key_F2;
        std::optional<QString> filter = account ? accountLookupFilter() : std::optional<QString>(sourceLookupFilter());
        if (!filter)
            return;
        const auto chosen = m_lookup(*filter);
        if (!chosen)
            return;
        takeChartChoice(lines(), account ? ChartLookupFor::Account : ChartLookupFor::GroupAndCode, *chosen);
    } catch (const Error &e) {
        m_messages.show(QStringLiteral("Erro"), MessageIcon::Error, e.text());
    }
    m_model->rowChanged(lines().recNo() - 1);
    m_grid->setFocus();
}

void ClassificationWindow::runAutomatic()
{
    if (m_mode != Mode::Browse || m_running)
        return;
    m_running = true;
    const auto ended = qScopeGuard([this] { m_running = false; });
    {
        // Every key, click and wheel turn of the program is swallowed while the run lets the gauge draw.
        WaitBoxRun run(this, m_messages, WaitBoxRun::Showing::AtOnce, true);
        RoutedMessages routed(m_data, run);
        m_grid->setUpdatesEnabled(false);
        const auto repaint = qScopeGuard([this] { m_grid->setUpdatesEnabled(true); });
        try {
            classify(run);
        } catch (const Error &e) {
            run.show(QStringLiteral("Erro"), MessageIcon::Error, e.text());
        }
    }
    afterDatasetChanged();
}

void ClassificationWindow::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore(); // the run ends first
        return;
    }
    if (m_mode == Mode::Edit) {
        try {
            m_data.cancel(m_set);
        } catch (const Error &) {
            // the window goes anyway; the changes are dropped with the dataset
        }
    }
    m_data.close(m_set);
    m_model->reload();
    QWidget::closeEvent(event);
}

} // namespace orbqz::ui
