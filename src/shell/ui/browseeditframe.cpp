/*
 * Builds the browse/edit frame and runs its two-state mode. Only setMode changes m_mode; it also
 * sets which buttons are enabled, the close button's caption and the model's editing flag, then
 * calls modeChanged for the subclass. The buttons and the double click lead to enterEditMode,
 * confirm and closeOrCancel. Each checks busy() and the mode first, then calls the subclass's
 * hooks in a fixed order. The grid and model exist only after setUpGrid, and the mode handlers use
 * them without checking.
 */
#include "shell/ui/browseeditframe.h"

#include "shell/attempt.h"
#include "shell/dataset.h"
#include "shell/error.h"
#include "shell/messages.h"
#include "shell/ui/commandbutton.h"
#include "shell/ui/datasetgrid.h"
#include "shell/ui/datasettablemodel.h"
#include "shell/ui/look.h"
#include "shell/ui/waitboxrun.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbqz::ui {

namespace {

// Both captions put the mnemonic on the same letter, so Alt+R reaches the close-or-cancel button
// in either mode.
const QString kFechar = QStringLiteral("Fecha&r");
const QString kCancelar = QStringLiteral("Cancela&r");

} // namespace

BrowseEditFrame::BrowseEditFrame(Messages &messages, const PartNames &names, const QString &title, QWidget *parent)
    : QWidget(parent), m_messages(messages), m_names(names)
{
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(8, 8, 8, 8);

    m_top = new QHBoxLayout;
    if (!title.isEmpty()) {
        auto *label = new QLabel(title, this);
        label->setObjectName(QStringLiteral("lblTitulo"));
        label->setFont(tahoma(14, true));
        m_top->addWidget(label);
        m_top->addSpacing(24);
    }
    m_alterar = commandButton(names.alterar, QStringLiteral("&Alterar"), this);
    m_top->addWidget(m_alterar, 0, Qt::AlignBottom);
    m_top->addStretch(1);
    m_outer->addLayout(m_top);

    m_bottom = new QHBoxLayout;
    m_bottom->addStretch(1);
    m_confirmar = commandButton(names.confirmar, QStringLiteral("&Confirmar"), this);
    m_fechar = commandButton(names.fechar, kFechar, this);
    m_bottom->addWidget(m_confirmar);
    m_bottom->addWidget(m_fechar);
    m_outer->addLayout(m_bottom);

    connect(m_alterar, &QPushButton::clicked, this, &BrowseEditFrame::enterEditMode);
    connect(m_confirmar, &QPushButton::clicked, this, &BrowseEditFrame::confirm);
    connect(m_fechar, &QPushButton::clicked, this, &BrowseEditFrame::closeOrCancel);
}

void BrowseEditFrame::setUpGrid(DatasetTableModel *model)
{
    m_model = model;
    m_grid = new DatasetGrid(model, this);
    m_grid->setObjectName(m_names.grid);
    // Placed just above the bottom row, with stretch 1 so the grid takes the spare height.
    m_outer->insertWidget(m_outer->indexOf(m_bottom), m_grid, 1);
    // Index 0 puts the navigation buttons left of the row's stretch, apart from the buttons on the
    // right.
    m_bottom->insertWidget(0, navigationButtons(m_grid, this));

    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (!editing() && m_editOnDoubleClick)
            enterEditMode();
    });
    connect(m_model, &DatasetTableModel::editRefused, this,
            [this](const QString &reason) { m_messages.show(QStringLiteral("Atenção"), MessageIcon::Warning, reason); });
    setMode(Mode::Browse);
}

void BrowseEditFrame::addTopControl(QWidget *control, int spaceBefore)
{
    // The top row always ends in its stretch, so inserting at count() - 1 keeps the stretch last.
    // With a title the row holds label, spacing, "&Alterar" and stretch, so a control goes in at
    // 3.
    const int beforeStretch = m_top->count() - 1;
    m_top->insertWidget(beforeStretch, control, 0, Qt::AlignBottom);
    // Inserting the spacing at the same index, after the control, pushes the control right, so the
    // gap falls before it.
    if (spaceBefore > 0)
        m_top->insertSpacing(beforeStretch, spaceBefore);
}

QComboBox *BrowseEditFrame::addEntityList(const QString &label, int minimumWidth)
{
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(label, box);
    m_entities = new QComboBox(box);
    m_entities->setObjectName(m_names.entities);
    m_entities->setEditable(false);
    m_entities->setMinimumWidth(minimumWidth);
    caption->setBuddy(m_entities);
    column->addWidget(caption);
    column->addWidget(m_entities);
    m_entityLabel = box;
    addTopControl(box, 16);
    return m_entities;
}

void BrowseEditFrame::hideEntityList()
{
    if (m_entityLabel)
        m_entityLabel->hide();
}

void BrowseEditFrame::setMode(Mode mode)
{
    m_mode = mode;
    const bool browse = mode == Mode::Browse;
    m_alterar->setEnabled(browse);
    m_confirmar->setEnabled(!browse);
    m_fechar->setText(browse ? kFechar : kCancelar);
    // Null until setUpGrid, which sets the model and then calls setMode itself.
    if (m_model)
        m_model->setEditing(!browse);
    modeChanged(mode);
}

void BrowseEditFrame::enterEditMode()
{
    if (editing() || busy())
        return;
    setMode(Mode::Edit);
    m_grid->setFocus();
    beginEdit();
}

void BrowseEditFrame::confirm()
{
    if (!editing() || busy())
        return;
    // A value still in an open cell editor is written to the dataset before the row is posted.
    m_grid->commitOpenEditor();
    Dataset &rows = m_model->dataset();
    const bool posted = attempt(
        m_messages,
        [&rows] {
            // A row already in browse state has nothing to post. A refused post shows its warning
            // and leaves `saved` false, so the frame stays in edit mode.
            if (rows.state() != Dataset::State::Browse)
                rows.post();
        },
        ErrorBox::warning());
    bool saved = false;
    if (posted) {
        // The wait box stands in for m_messages during the save, so any message from save goes
        // through it.
        WaitBoxRun wait(this, m_messages);
        attempt(wait, [&] { saved = save(wait); }, ErrorBox::leading(QStringLiteral("Erro ao Gravar os Dados!!!\r\r")));
    }
    if (saved)
        setMode(Mode::Browse);
    // Called whether the save succeeded, failed or never ran.
    afterSaveOrCancel();
}

void BrowseEditFrame::closeOrCancel()
{
    if (busy())
        return;
    if (!editing()) {
        closeBrowsing();
        return;
    }
    // The open editor is thrown away first, so its value is not written back while the changes are
    // dropped.
    m_grid->discardOpenEditor();
    attempt(m_messages, [this] { dropChanges(); });
    // Back to browsing even when dropChanges throws; attempt has already shown its error.
    setMode(Mode::Browse);
    afterSaveOrCancel();
}

void BrowseEditFrame::closeBrowsing()
{
    close();
}

void BrowseEditFrame::closeEvent(QCloseEvent *event)
{
    if (busy()) {
        event->ignore(); // the work ends first
        return;
    }
    if (editing()) {
        try {
            // Errors are swallowed because a close is not refused for them.
            dropChanges();
        } catch (const Error &) {
            // the window goes anyway, and its changes with it
        }
    }
    // Runs only for a close that goes through, after any pending changes were dropped.
    closing();
    QWidget::closeEvent(event);
}

} // namespace orbqz::ui
