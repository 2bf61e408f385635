/*
 * Builds a search dialog with a top row of radio buttons choosing the search column, a text field
 * and "&Localizar", and a bottom row of "&Confirmar" and "Fecha&r". A subclass later inserts a
 * grid over its own dataset between the two rows. A search runs the subclass's search through
 * attempt; when that fails the subclass empties its rows, and either way the model is reloaded so
 * the grid matches the rows. attachRows must have run before any search, since runSearch reloads
 * the model, and a subclass owning its rows calls releaseRows before they go.
 */
#include "classification/ui/lookupdialog.h"

#include "shell/attempt.h"
#include "shell/dataset.h"
#include "shell/messages.h"
#include "shell/ui/datasetgrid.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orbqz::ui {

LookupDialog::LookupDialog(Messages &messages, const QString &caption, const QStringList &radios, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_messages(messages)
{
    setWindowTitle(caption);
    // The outer layout is kept so attachRows can later insert the grid between the top and bottom
    // rows.
    auto *outer = m_outer = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    for (const QString &text : radios) {
        auto *radio = new QRadioButton(text, this);
        m_radios << radio;
        top->addWidget(radio);
    }
    // The radios list must not be empty; checking the first one means a search always has a column
    // even if the user never picks one.
    m_radios.front()->setChecked(true);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("edtPesquisa"));
    m_search = new QPushButton(QStringLiteral("&Localizar"), this);
    m_search->setObjectName(QStringLiteral("btnLocalizar"));
    top->addWidget(m_text, 1);
    top->addWidget(m_search);
    outer->addLayout(top);

    // The bottom row is kept so attachRows can put the navigation buttons at index 0, ahead of the
    // stretch, on the left side.
    auto *bottom = m_bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_confirm = new QPushButton(QStringLiteral("&Confirmar"), this);
    m_confirm->setObjectName(QStringLiteral("btnConfirmar"));
    m_close = new QPushButton(QStringLiteral("Fecha&r"), this);
    m_close->setObjectName(QStringLiteral("btnFechar"));
    bottom->addWidget(m_confirm);
    bottom->addWidget(m_close);
    outer->addLayout(bottom);

    // Enter belongs to the search field, not to a default button.
    for (QPushButton *b : {m_search, m_confirm, m_close}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(m_text, &QLineEdit::returnPressed, this, &LookupDialog::localizar);
    connect(m_search, &QPushButton::clicked, this, &LookupDialog::localizar);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    m_text->setFocus();
}

void LookupDialog::attachRows(Dataset &rows, QList<GridColumn> columns)
{
    m_model = new DatasetTableModel(rows, std::move(columns), this);
    m_grid = new DatasetGrid(m_model, this);
    m_grid->setObjectName(QStringLiteral("grdPesquisa"));
    // Index 1 places the grid after the top row (index 0) and before the bottom row, and stretch 1
    // gives it all spare height.
    m_outer->insertWidget(1, m_grid, 1);
    m_bottom->insertWidget(0, navigationButtons(m_grid, this));
    // A double click or Enter on a row confirms it.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    connect(m_grid, &QAbstractItemView::activated, this, &QDialog::accept);
    // Tab from the search button goes straight into the grid instead of to the bottom buttons.
    setTabOrder(m_search, m_grid);
}

void LookupDialog::releaseRows()
{
    // The grid goes first because it views the model; deleting the model first would leave the
    // grid pointing at a dead model.
    delete m_grid;
    m_grid = nullptr;
    delete m_model;
    m_model = nullptr;
}

void LookupDialog::localizar()
{
    // If no radio is checked the search uses column 0. Example: with radios "Código" and "Nome"
    // and the second checked, the search gets radio 1.
    int radio = 0;
    for (int i = 0; i < m_radios.size(); ++i)
        if (m_radios.at(i)->isChecked())
            radio = i;
    runSearch(radio, m_text->text());
}

void LookupDialog::runSearch(int radio, const QString &text)
{
    // When attempt reports a failure, clearRows empties the subclass's rows, so a failed search
    // never leaves the previous results on screen.
    if (!attempt(m_messages, [&] { search(radio, text); }))
        clearRows();
    m_model->reload();
}

} // namespace orbqz::ui
