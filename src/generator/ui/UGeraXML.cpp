/*
 * Builds the generator window and connects its controls to a GenerationRun that does the work. The
 * constructor lays out a title band and a fixed-width card holding the entity and bimester combos,
 * a read-only folder field with a chooser button, four status, count and bar rows, and two
 * buttons, then routes the run's signals to the progress slots. generate checks the entity, asks
 * the run to prepare, and only on a Ready status resets the four levels and starts it. Progress
 * arrives per level 1 to 4 and updates each bar and its "x de y" count, with m_totals holding the
 * total each level reported. The entity list is filled on first show; closing during a locked run
 * asks to cancel first, and a close always waits for the run to stop.
 */
#include "generator/ui/UGeraXML.h"

#include "generator/generationrun.h"
#include "shell/UDataModule.h"
#include "shell/attempt.h"
#include "shell/entities.h"
#include "shell/ui/look.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbqz::ui {

namespace {

// The combo's current index goes out as bimesterIndex in generate, so this order matters: index 0
// is the first bimester.
const QStringList kBimesters = {QStringLiteral("1º BIMESTRE"), QStringLiteral("2º BIMESTRE"),
                                QStringLiteral("3º BIMESTRE"), QStringLiteral("4º BIMESTRE"),
                                QStringLiteral("5º BIMESTRE"), QStringLiteral("6º BIMESTRE")};

// Default FolderChooser. The dialog returns an empty string when the user cancels, which
// chooseFolder treats as no change.
QString defaultChooser(QWidget *parent, const QString &current)
{
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Selecione onde o Arquivo será Gerado"), current,
                                             QFileDialog::ShowDirsOnly);
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // A shared object name that style sheets can select all captions by.
    label->setObjectName(QStringLiteral("caption"));
    label->setFont(tahoma(12, true));
    return label;
}

} // namespace

TFrmGeraXML::TFrmGeraXML(TDM &dm, Messages &messages, CancelFlag &cancelRequest, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_messages(messages), m_chooseFolder(defaultChooser),
      m_run(new GenerationRun(dm.config(), messages, cancelRequest, this))
{
    setObjectName(QStringLiteral("FrmGeraXML"));
    setWindowTitle(QStringLiteral("Gerador XML"));
    setTag(this, kTagLeftAlone);
    setAttribute(Qt::WA_StyledBackground); // the style sheet paints the background

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Title band.
    auto *band = new QFrame(this);
    band->setObjectName(QStringLiteral("titleBand"));
    band->setFixedHeight(48);
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(24, 0, 24, 0);
    auto *title = new QLabel(QStringLiteral("Gerador XML"), band);
    title->setFont(tahoma(18, true));
    auto *subtitle = new QLabel(QStringLiteral("Arquivo balanxacontas.xml para o ORB/QZ"), band);
    subtitle->setObjectName(QStringLiteral("subtitle"));
    subtitle->setFont(tahoma(12));
    bandLayout->addWidget(title);
    bandLayout->addSpacing(16);
    bandLayout->addWidget(subtitle);
    bandLayout->addStretch(1);
    outer->addWidget(band);

    // The form, centred, on a white card.
    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(24, 20, 24, 20);
    outer->addLayout(middle, 1);
    middle->addStretch(1);
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("card"));
    card->setFixedWidth(700);
    card->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
    middle->addWidget(card, 0, Qt::AlignTop);
    middle->addStretch(1);

    auto *form = new QVBoxLayout(card);
    form->setContentsMargins(28, 22, 28, 22);
    form->setSpacing(6);

    form->addWidget(caption(QStringLiteral("Entidade"), card));
    m_cbent = new QComboBox(card);
    m_cbent->setObjectName(QStringLiteral("cbent"));
    m_cbent->setFixedWidth(465);
    form->addWidget(m_cbent);
    form->addSpacing(8);

    form->addWidget(caption(QStringLiteral("Bimestre de Referência"), card));
    m_cbMes = new QComboBox(card);
    m_cbMes->setObjectName(QStringLiteral("CbMes"));
    m_cbMes->setMaxVisibleItems(12);
    m_cbMes->setFixedWidth(200);
    m_cbMes->addItems(kBimesters);
    form->addWidget(m_cbMes);
    form->addSpacing(8);

    form->addWidget(caption(QStringLiteral("Pasta onde os arquivos serão gerados"), card));
    auto *folderRow = new QHBoxLayout;
    folderRow->setSpacing(4);
    m_edtLocal = new QLineEdit(card);
    m_edtLocal->setObjectName(QStringLiteral("edtLocal"));
    m_edtLocal->setReadOnly(true);
    m_edtLocal->setFixedWidth(593);
    m_sb = new QToolButton(card);
    m_sb->setObjectName(QStringLiteral("sb"));
    m_sb->setIcon(QIcon(artwork::folderGlyph(18)));
    m_sb->setToolTip(QStringLiteral("Selecione onde o Arquivo será Gerado"));
    m_sb->setCursor(Qt::PointingHandCursor);
    // A square button as tall as the folder field.
    m_sb->setFixedSize(m_edtLocal->sizeHint().height(), m_edtLocal->sizeHint().height());
    folderRow->addWidget(m_edtLocal);
    folderRow->addWidget(m_sb);
    folderRow->addStretch(1);
    form->addLayout(folderRow);
    form->addSpacing(14);

    auto *rule = new QFrame(card);
    rule->setObjectName(QStringLiteral("rule"));
    rule->setFrameShape(QFrame::HLine);
    form->addWidget(rule);
    form->addSpacing(6);

    // Levels 1 to 4 are stored at indices 0 to 3 of m_status, m_counts, m_bars and m_totals.
    for (int i = 0; i < 4; ++i) {
        m_status[i] = new QLabel(QStringLiteral("Status%1").arg(i + 1), card);
        m_status[i]->setObjectName(QStringLiteral("Status%1").arg(i + 1));
        m_status[i]->setFont(tahoma(11));
        // An Ignored horizontal policy keeps a long status text from widening the fixed-width
        // card.
        m_status[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_counts[i] = new QLabel(card);
        m_counts[i]->setFont(tahoma(11));
        m_counts[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_bars[i] = new QProgressBar(card);
        m_bars[i]->setObjectName(QStringLiteral("p%1").arg(i + 1));
        // A range of 0..1 at value 0 draws an empty bar; a range of 0..0 would show Qt's busy
        // animation instead.
        m_bars[i]->setRange(0, 1);
        m_bars[i]->setValue(0);
        m_bars[i]->setTextVisible(false);
        m_bars[i]->setFixedHeight(14);
        auto *labels = new QHBoxLayout;
        labels->addWidget(m_status[i], 1);
        labels->addWidget(m_counts[i]);
        form->addLayout(labels);
        form->addWidget(m_bars[i]);
        form->addSpacing(6);
    }
    form->addSpacing(10);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_btngerar = new QPushButton(QStringLiteral("Gerar XML"), card);
    m_btngerar->setObjectName(QStringLiteral("btngerar"));
    m_btnfechar = new QPushButton(QStringLiteral("Fechar"), card);
    m_btnfechar->setObjectName(QStringLiteral("btnfechar"));
    // Default, so Enter in the form triggers generate.
    m_btngerar->setDefault(true);
    for (QPushButton *b : {m_btngerar, m_btnfechar}) {
        b->setFont(tahoma(12, true));
        b->setMinimumSize(120, 32);
        b->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(b);
    }
    form->addLayout(buttons);

    // Starts at the home folder, stored with a trailing separator like any later choice.
    setOutputFolder(QDir::homePath());

    connect(m_sb, &QToolButton::clicked, this, &TFrmGeraXML::chooseFolder);
    connect(m_btngerar, &QPushButton::clicked, this, &TFrmGeraXML::generate);
    connect(m_btnfechar, &QPushButton::clicked, this, &TFrmGeraXML::closeOrCancel);
    // The run drives the lock state and all four progress levels; its finished signal is forwarded
    // as this window's runFinished.
    connect(m_run, &GenerationRun::lockedChanged, this, &TFrmGeraXML::setLocked);
    connect(m_run, &GenerationRun::labelChanged, this, &TFrmGeraXML::onProgressLabel);
    connect(m_run, &GenerationRun::rangeChanged, this, &TFrmGeraXML::onProgressRange);
    connect(m_run, &GenerationRun::valueChanged, this, &TFrmGeraXML::onProgressValue);
    connect(m_run, &GenerationRun::advanced, this, &TFrmGeraXML::onProgressAdvance);
    connect(m_run, &GenerationRun::finished, this, &TFrmGeraXML::runFinished);
}

TFrmGeraXML::~TFrmGeraXML()
{
    // Normally the close has waited already; a window deleted directly must not leave a run behind.
    m_run->cancelAndWait();
}

// Level is 1-based and is not range-checked; only 1 to 4 are valid.
QProgressBar *TFrmGeraXML::progressBar(int level) const
{
    return m_bars[level - 1];
}

QLabel *TFrmGeraXML::statusLabel(int level) const
{
    return m_status[level - 1];
}

// ---------------------------------------------------------------------------------- lists and folder

void TFrmGeraXML::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Fills the lists only on the first show. fillLists sets m_filled before it reads, so a fill
    // that throws partway is not repeated on a later show.
    if (m_filled)
        return;
    attempt(m_messages, [this] { fillLists(); });
}

void TFrmGeraXML::fillLists()
{
    m_filled = true;
    m_cbent->clear();
    // The list shows its entries in capitals.
    for (const Entity &entity : listEntities(m_dm.db()))
        m_cbent->addItem(entityEntry(entity.code, entity.name.toUpper()));
    // Selects the first entity, or nothing (-1) when the list is empty; generate then rejects the
    // empty text.
    m_cbent->setCurrentIndex(m_cbent->count() > 0 ? 0 : -1);
    m_cbMes->setCurrentIndex(0);
}

QString TFrmGeraXML::withSeparator(const QString &folder)
{
    // For example, "C:/out" on Windows becomes "C:\out\" and "/home/u" on Unix becomes "/home/u/";
    // a folder that already ends with the separator is left as it is.
    QString native = QDir::toNativeSeparators(folder);
    if (!native.endsWith(QDir::separator()))
        native += QDir::separator();
    return native;
}

void TFrmGeraXML::setOutputFolder(const QString &folder)
{
    m_edtLocal->setText(withSeparator(folder));
}

void TFrmGeraXML::chooseFolder()
{
    // The current folder is the dialog's starting point; an empty result leaves the field
    // unchanged.
    const QString chosen = m_chooseFolder(this, m_edtLocal->text());
    if (!chosen.isEmpty())
        setOutputFolder(chosen);
}

// ---------------------------------------------------------------------------------- the run

void TFrmGeraXML::setLocked(bool on)
{
    // The close button stays enabled and reads "Cancelar" while locked, so closeOrCancel can reach
    // askCancel; runningChanged lets the enclosing frame lock its own controls.
    m_btngerar->setEnabled(!on);
    m_btnfechar->setText(on ? QStringLiteral("Cancelar") : QStringLiteral("Fechar"));
    m_cbent->setEnabled(!on);
    m_cbMes->setEnabled(!on);
    m_sb->setEnabled(!on);
    emit runningChanged(on);
}

void TFrmGeraXML::generate()
{
    m_run->settlePreviousRun();

    GenerationRequest request;
    request.outputFolder = m_edtLocal->text();
    request.bimesterIndex = m_cbMes->currentIndex();
    // A negative code means the selected text is not a valid entry; the message shows the part
    // before " - ", so "12a - NAME" reports '12a'.
    request.entityCode = entityOfEntry(m_cbent->currentText());
    if (request.entityCode < 0) {
        const QString number = m_cbent->currentText().section(QStringLiteral(" - "), 0, 0).trimmed();
        m_messages.show(QStringLiteral("Erro"), MessageIcon::Error,
                        QStringLiteral("'%1' não é um número de entidade válido").arg(number));
        return;
    }

    PreRunResult pre;
    // If prepare throws, attempt reports it and returns false, and nothing starts.
    if (!attempt(m_messages, [&] { pre = m_run->prepare(m_dm.db(), request); }))
        return;
    // A missing or unwritable folder reopens the chooser; the run does not start until "Gerar XML"
    // is pressed again.
    if (pre.status == PreRunResult::Status::FolderMissing || pre.status == PreRunResult::Status::FolderNotWritable) {
        chooseFolder();
        return;
    }
    // Any other status that is not Ready ends here without a message.
    if (pre.status != PreRunResult::Status::Ready)
        return;

    // Clears the previous run's bars, totals and counts, so stale figures do not show before the
    // run reports its first ranges.
    for (int level = 1; level <= 4; ++level) {
        m_bars[level - 1]->setRange(0, 1);
        m_bars[level - 1]->setValue(0);
        m_totals[level - 1] = 0;
        m_counts[level - 1]->clear();
    }
    m_run->start();
}

void TFrmGeraXML::onProgressLabel(int level, const QString &text)
{
    // Levels outside 1 to 4 are ignored, here and in the other progress slots.
    if (level >= 1 && level <= 4)
        m_status[level - 1]->setText(text);
}

void TFrmGeraXML::onProgressRange(int level, int maximum)
{
    if (level >= 1 && level <= 4) {
        // An empty level reads 0 / 0 and stays empty rather than busy.
        m_totals[level - 1] = qMax(maximum, 0);
        // For example, a maximum of 5 gives a range of 0..5 and "0 de 5"; a maximum of 0 gives a
        // range of 0..1 and "0 de 0"; a negative maximum counts as 0.
        m_bars[level - 1]->setRange(0, qMax(maximum, 1));
        m_bars[level - 1]->setValue(0);
        showCount(level);
    }
}

void TFrmGeraXML::onProgressValue(int level, int value)
{
    if (level >= 1 && level <= 4) {
        m_bars[level - 1]->setValue(value);
        showCount(level);
    }
}

void TFrmGeraXML::onProgressAdvance(int level)
{
    if (level >= 1 && level <= 4) {
        QProgressBar *bar = m_bars[level - 1];
        // Capped at the bar's maximum, so extra advances leave the bar full rather than out of
        // range.
        bar->setValue(qMin(bar->value() + 1, bar->maximum()));
        showCount(level);
    }
}

void TFrmGeraXML::showCount(int level)
{
    // The total comes from m_totals, not from the bar's maximum, because an empty level's bar
    // maximum is raised to 1.
    m_counts[level - 1]->setText(
        QStringLiteral("%1 de %2").arg(m_bars[level - 1]->value()).arg(m_totals[level - 1]));
}

// ---------------------------------------------------------------------------------- cancel and close

void TFrmGeraXML::closeOrCancel()
{
    // With no run locked this is a plain close, which still passes through closeEvent.
    if (!locked()) {
        close();
        return;
    }
    m_run->askCancel();
}

void TFrmGeraXML::closeEvent(QCloseEvent *event)
{
    // During a locked run, closing asks to cancel first; if the cancel is declined the window
    // stays open.
    if (locked() && !m_run->askCancel()) {
        event->ignore();
        return;
    }
    // The run's tables and progress belong to this window: it goes only once the run has stopped.
    waitForRun();
    QWidget::closeEvent(event);
}

} // namespace orbqz::ui

