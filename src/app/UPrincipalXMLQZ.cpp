/*
 * Builds and drives the module's main window. It has a fixed header with exit buttons, a left
 * group bar of checkable work buttons, an MDI area holding one frameless maximised work window at
 * a time, and a status bar with the court name, fiscal year, clock, date, version and maker. A
 * work button records itself as the clicked button and calls an opener that goes through
 * openWorkWindow, which closes the current window before building the next one. Start-up runs once
 * after the first show; queued actions run only if it ends Ready. Ending the program always goes
 * through the applicationEndRequested signal.
 */
#include "app/UPrincipalXMLQZ.h"

#include "classification/classificationdata.h"
#include "classification/ui/UDespesa.h"
#include "classification/ui/UEmpenho.h"
#include "classification/ui/UReceita.h"
#include "classification/ui/URestosEx.h"
#include "generator/ui/UGeraXML.h"
#include "viewer/ui/UDados.h"
#include "manual/ui/UGarantia.h"
#include "manual/ui/UObrig.h"
#include "manual/ui/UPPP.h"
#include "shell/UDataModule.h"
#include "shell/attempt.h"
#include "shell/errortranslator.h"
#include "shell/pathresolver.h"
#include "shell/ui/waitboxrun.h"
#include "shell/ui/waitboxscope.h"
#include "shell/ui/look.h"
#include "shell/ui/groupbar.h"
#include "shell/ui/scrollinglabel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace orbqz::ui {

namespace {

const QString kAppMaker = QStringLiteral("Zepho Sistemas");
const QString kCourtName = QStringLiteral("Tribunal de Contas do Estado  \u2022  ORB/QZ  \u2022  Controle Externo");

// A label that acts as a link: hand cursor, opens the address on a click.
class LinkLabel : public QLabel {
public:
    LinkLabel(std::function<void()> onClick, QWidget *parent) : QLabel(parent), m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The callback runs on every release the label receives, after QLabel's own handling.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

// Drawing of the frame stays frozen for the life of the scope.
class FrozenDrawing {
public:
    // Updates come back on in the destructor, so a scope left by an exception still re-enables
    // drawing.
    explicit FrozenDrawing(QWidget *widget) : m_widget(widget) { m_widget->setUpdatesEnabled(false); }
    ~FrozenDrawing() { m_widget->setUpdatesEnabled(true); }

private:
    QWidget *m_widget;
};

QLabel *statusPane(QWidget *parent, int width)
{
    auto *label = new QLabel(parent);
    label->setFont(verdana(11));
    label->setAlignment(Qt::AlignCenter);
    // A width of 0 leaves the pane free to stretch; the maker pane uses this.
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

} // namespace

TFrmPrincipalXMLQZ::TFrmPrincipalXMLQZ(TDM &dm, Messages &messages, QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_messages(messages)
{
    setObjectName(QStringLiteral("FrmPrincipalXMLQZ"));
    setWindowTitle(captionFor(QCoreApplication::applicationDirPath(), fileVersion()));
    setWindowIcon(QIcon(artwork::appIcon()));
    setMinimumSize(800, 560);

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildLeftBar());
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    row->addWidget(m_mdi, 1);
    column->addLayout(row, 1);
    setCentralWidget(central);
    // The status bar is built before the version text and the first refreshClocks, because both
    // write to panes created there.
    buildStatusBar();

    m_vrs->setText(QStringLiteral("Vrs: ") + fileVersion());
    auto *clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &TFrmPrincipalXMLQZ::refreshClocks);
    // The clock is polled every 100 ms so the shown second never lags by more than a tenth.
    // refreshClocks only touches a label when its text changes.
    clock->start(100);
    refreshClocks();
}

TFrmPrincipalXMLQZ::~TFrmPrincipalXMLQZ()
{
    // The work window goes first, while the frame it reports to is still whole.
    if (m_current) {
        // Dropping the connections first keeps the sub-window's destroyed handler from calling
        // uncheckWorkButtons on a frame that is being torn down.
        disconnect(m_current, nullptr, this, nullptr);
        delete m_current.data();
    }
}

// ---------------------------------------------------------------------------------- building

QWidget *TFrmPrincipalXMLQZ::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("header"));
    header->setFixedHeight(83);
    header->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *left = new QLabel(header);
    left->setObjectName(QStringLiteral("imgLeft"));
    left->setPixmap(artwork::headerLeft());
    left->setFixedSize(519, 83);
    layout->addWidget(left);
    layout->addStretch(1);

    auto *right = new QLabel(header);
    right->setObjectName(QStringLiteral("imgRight"));
    right->setPixmap(artwork::headerRight());
    // The right image is 167 wide, the same width as the left bar, and both exit buttons are
    // placed inside its 167×83 area.
    right->setFixedSize(167, 83);
    layout->addWidget(right);

    // The two exit buttons lie over the right image.
    auto *btnsair = new QToolButton(right);
    btnsair->setObjectName(QStringLiteral("btnsair"));
    btnsair->setIcon(QIcon(artwork::exitGlyph(28)));
    btnsair->setIconSize(QSize(28, 28));
    btnsair->setToolTip(QStringLiteral("Sair"));
    btnsair->setGeometry(118, 10, 40, 40);
    auto *speedButton1 = new QToolButton(right);
    speedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    speedButton1->setText(QStringLiteral("Sair"));
    speedButton1->setFont(tahoma(12, true));
    speedButton1->setToolTip(QStringLiteral("Sair"));
    speedButton1->setGeometry(114, 52, 48, 22);
    for (QToolButton *button : {btnsair, speedButton1}) {
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        setTag(button, kTagLeftAlone);
        // Both buttons run the same exit logic, which may only close the open work window.
        connect(button, &QToolButton::clicked, this, &TFrmPrincipalXMLQZ::exitAction);
    }
    return header;
}

QWidget *TFrmPrincipalXMLQZ::buildLeftBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("leftBar"));
    bar->setFixedWidth(167);
    auto *layout = new QVBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_groupBar = new GroupBar(bar);
    m_groupBar->setObjectName(QStringLiteral("groupBar"));
    setTag(m_groupBar, kTagLeftAlone);
    layout->addWidget(m_groupBar, 1);
    // In an exclusive group, checking one button unchecks the others. That is why
    // uncheckWorkButtons has to lift exclusivity before it can clear them all.
    m_buttons = new QButtonGroup(this);
    m_buttons->setExclusive(true);

    const int xml = m_groupBar->addGroup(QStringLiteral("XML"));
    const int classification = m_groupBar->addGroup(QStringLiteral("Classificação"));
    const int manual = m_groupBar->addGroup(QStringLiteral("Lançamento Manual"));
    setTag(m_groupBar->groupHeader(xml), kTagLeftAlone);

    addWorkButton(xml, QStringLiteral("btngerador"), QStringLiteral("Gerador XML"), [this] { openGenerator(); });
    addWorkButton(xml, QStringLiteral("Btndados"), QStringLiteral("Dados XML"), [this] { openViewer(); });
    addWorkButton(xml, QStringLiteral("btnmodulo"), QStringLiteral("Módulo Captura"), [this] { captureModule(); });
    addWorkButton(classification, QStringLiteral("btnReceita"), QStringLiteral("Classif. Receita"),
                  [this] { openRevenueClassification(); });
    addWorkButton(classification, QStringLiteral("BtnDespesa"), QStringLiteral("Classif. Despesa"),
                  [this] { openExpenseClassification(); });
    addWorkButton(classification, QStringLiteral("btnrestos"), QStringLiteral("Restos Exerc. Ant."),
                  [this] { openCommitmentClassification(CommitmentKind::PreviousYears); });
    addWorkButton(classification, QStringLiteral("btnrestosatual"), QStringLiteral("Restos Exerc. Atual"),
                  [this] { openCommitmentClassification(CommitmentKind::CurrentYear); });
    addWorkButton(manual, QStringLiteral("BtnGarantia"), QStringLiteral("Garantias"),
                  [this] { openEntryWindow([this] { return new TFrmGarantia(m_dm, m_messages); }); });
    addWorkButton(manual, QStringLiteral("btnderivadas"), QStringLiteral("Derivadas da PPP"),
                  [this] { openEntryWindow([this] { return new TFrmPPP(m_dm, m_messages); }); });
    addWorkButton(manual, QStringLiteral("btnobrig"), QStringLiteral("Obrig. Financeiras"),
                  [this] { openEntryWindow([this] { return new TFrmObrig(m_dm, m_messages); }); });
    // The XML group is the one shown open at start.
    m_groupBar->openGroup(xml);

    // The maker's panel: logo, name and web address, each a link to the maker's site.
    auto *maker = new QWidget(bar);
    maker->setObjectName(QStringLiteral("makerPanel"));
    maker->setAutoFillBackground(true);
    auto *makerLayout = new QHBoxLayout(maker);
    makerLayout->setContentsMargins(8, 8, 6, 8);
    makerLayout->setSpacing(8);
    // The address is read from the configuration once, when the bar is built. The lambda holds its
    // own copy for the three labels.
    const QString address = makerAddress(m_dm.config());
    const auto openSite = [address] { QDesktopServices::openUrl(QUrl::fromUserInput(address)); };
    auto *logo = new LinkLabel(openSite, maker);
    logo->setObjectName(QStringLiteral("imgMaker"));
    logo->setPixmap(artwork::makerLogo());
    logo->setFixedSize(32, 32);
    makerLayout->addWidget(logo, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *name = new LinkLabel(openSite, maker);
    name->setObjectName(QStringLiteral("lblMaker"));
    name->setText(kAppMaker);
    name->setFont(tahoma(12, true));
    auto *site = new LinkLabel(openSite, maker);
    site->setObjectName(QStringLiteral("lblSite"));
    // Only the host part is shown; the tooltip carries the full address.
    site->setText(QUrl::fromUserInput(address).host());
    site->setFont(tahoma(11));
    site->setToolTip(address);
    texts->addWidget(name);
    texts->addWidget(site);
    makerLayout->addLayout(texts, 1);
    layout->addWidget(maker);
    return bar;
}

// Adds a checkable button to both the exclusive group and the group bar, and also to
// m_workButtons, the list that lookups, enabling and unchecking walk.
void TFrmPrincipalXMLQZ::addWorkButton(int group, const QString &objectName, const QString &caption,
                                       const std::function<void()> &action)
{
    auto *button = new QPushButton(caption, m_groupBar);
    button->setObjectName(objectName);
    button->setCheckable(true);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFixedHeight(30);
    QFont font = tahoma(12);
    button->setFont(font);
    m_buttons->addButton(button);
    m_groupBar->addButton(group, button);
    m_workButtons << button;
    connect(button, &QPushButton::clicked, this, [this, button, action] {
        // The button is recorded before the action runs. openWorkWindow reads it to remember which
        // button belongs to the window it opens.
        m_clickedButton = button;
        action();
    });
}

void TFrmPrincipalXMLQZ::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    m_court = new ScrollingLabel(kCourtName, 50, bar);
    m_court->setObjectName(QStringLiteral("scrollCourt"));
    m_court->setFont(verdana(11));
    m_court->setFixedWidth(162);
    m_exerc = statusPane(bar, 66);
    m_exerc->setObjectName(QStringLiteral("Exerc"));
    m_time = statusPane(bar, 72);
    m_time->setObjectName(QStringLiteral("clockTime"));
    m_date = statusPane(bar, 251);
    m_date->setObjectName(QStringLiteral("clockDate"));
    m_vrs = statusPane(bar, 83);
    m_vrs->setObjectName(QStringLiteral("Vrs"));
    m_maker = statusPane(bar, 0);
    m_maker->setObjectName(QStringLiteral("paneMaker"));
    m_maker->setText(kAppMaker);
    m_maker->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    m_maker->setIndent(8);
    bar->addWidget(m_court);
    bar->addWidget(m_exerc);
    bar->addWidget(m_time);
    bar->addWidget(m_date);
    bar->addWidget(m_vrs);
    bar->addWidget(m_maker, 1);
}

void TFrmPrincipalXMLQZ::refreshClocks()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The "H" format gives no leading zero for the hour, so nine o'clock shows as 9:05:03 while
    // the minutes and seconds keep theirs. The date below follows the system locale's long format.
    const QString time = now.time().toString(QStringLiteral("H:mm:ss"));
    if (m_time->text() != time)
        m_time->setText(time);
    const QString date = QLocale().toString(now.date(), QLocale::LongFormat);
    if (m_date->text() != date)
        m_date->setText(date);
}

// ---------------------------------------------------------------------------------- caption rule

QString TFrmPrincipalXMLQZ::updateStamp(const QDateTime &modified)
{
    QString stamp = modified.date().toString(QStringLiteral("dd/MM/yyyy"));
    // A modification time of exactly midnight is treated as date-only, so the stamp is just
    // dd/MM/yyyy. Any other time adds hh:mm:ss, for example " 14:30:00".
    if (modified.time() != QTime(0, 0))
        stamp += QLatin1Char(' ') + modified.time().toString(QStringLiteral("hh:mm:ss"));
    return stamp;
}

QString TFrmPrincipalXMLQZ::captionFor(const QString &executableDirectory, const QString &version)
{
    // The marker file is looked up in the executable's directory ignoring case. Without it the
    // caption is just the object name; with it, its modification time dates the caption.
    const QString marker = findFileNoCase(executableDirectory, QStringLiteral("ORBQZ2008.EXE"));
    if (marker.isEmpty())
        return QStringLiteral("FrmPrincipalXMLQZ");
    return QStringLiteral("ZEPHO 8.0 - MÓDULO ORB/QZ - Atualizado dia ") + updateStamp(QFileInfo(marker).lastModified())
           + QStringLiteral(" - Versão: ") + version;
}

QString TFrmPrincipalXMLQZ::courtCaptureAddress(const Config &config)
{
    // The same host as the court's namespace in the generated file.
    return QStringLiteral("http://") + courtWebHost(config) + QStringLiteral(":8080") + QStringLiteral("/balanxa");
}

QString TFrmPrincipalXMLQZ::makerAddress(const Config &config)
{
    // The SiteFabricante key of the configuration overrides the built-in default address.
    return config.value(QStringLiteral("SiteFabricante"), QStringLiteral("http://www.zepho.example"));
}

// ---------------------------------------------------------------------------------- start-up

void TFrmPrincipalXMLQZ::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The flag keeps later show events, such as a restore after minimising, from running start-up
    // again.
    if (!m_startUpDone) {
        m_startUpDone = true;
        // After the first paint, so that the frame is on screen behind the messages.
        QTimer::singleShot(0, this, [this] { startUp(); });
    }
}

TFrmPrincipalXMLQZ::StartUp TFrmPrincipalXMLQZ::startUp()
{
    // The flag is also set here, so a direct call to startUp stops a later first show from
    // scheduling a second run.
    m_startUpDone = true;
    WaitBoxRun gauge(this, m_messages, WaitBoxRun::Showing::OnFirstReport);
    const StartUpResult result = runStartUp(m_dm, gauge, &gauge, [this](const QString &year) {
        m_exerc->setText(QStringLiteral("Ex: ") + year);
    });
    m_startUpStatus = result.status;
    // On any outcome other than Ready the program is asked to end with code 1. A queued action is
    // then never run.
    if (result.status != StartUp::Ready) {
        endApplication(1);
        return result.status;
    }
    if (m_afterStartUp)
        std::exchange(m_afterStartUp, nullptr)();
    return result.status;
}

void TFrmPrincipalXMLQZ::afterStartUp(std::function<void()> action)
{
    // If start-up has not finished, the action is stored; only one slot exists, so a second call
    // before then replaces the first. After a failed start-up the action is dropped.
    if (m_startUpStatus == StartUp::Ready)
        action();
    else if (!m_startUpStatus)
        m_afterStartUp = std::move(action);
}

void TFrmPrincipalXMLQZ::endApplication(int exitCode)
{
    emit applicationEndRequested(exitCode);
}

// ---------------------------------------------------------------------------------- work windows

namespace {

// The names of the command line's --open and the buttons they stand for.
const QList<std::pair<QString, QString>> kWorkWindowButtons = {
    {QStringLiteral("gerador"), QStringLiteral("btngerador")},
    {QStringLiteral("dados"), QStringLiteral("Btndados")},
    {QStringLiteral("captura"), QStringLiteral("btnmodulo")},
    {QStringLiteral("receita"), QStringLiteral("btnReceita")},
    {QStringLiteral("despesa"), QStringLiteral("BtnDespesa")},
    {QStringLiteral("restos-anteriores"), QStringLiteral("btnrestos")},
    {QStringLiteral("restos-atual"), QStringLiteral("btnrestosatual")},
    {QStringLiteral("garantias"), QStringLiteral("BtnGarantia")},
    {QStringLiteral("ppp"), QStringLiteral("btnderivadas")},
    {QStringLiteral("obrigacoes"), QStringLiteral("btnobrig")},
};

} // namespace

// The names come back in table order.
QStringList TFrmPrincipalXMLQZ::workWindowNames()
{
    QStringList names;
    for (const auto &[name, objectName] : kWorkWindowButtons)
        names << name;
    return names;
}

bool TFrmPrincipalXMLQZ::openByName(const QString &name)
{
    for (const auto &[known, objectName] : kWorkWindowButtons) {
        if (known != name)
            continue;
        QAbstractButton *b = button(objectName);
        if (!b)
            return false;
        // Clicking goes through the same path as a user click: the button is checked, recorded as
        // clicked, and its action runs. True means the button was clicked, not that a window
        // opened.
        b->click();
        return true;
    }
    return false;
}

QList<QAbstractButton *> TFrmPrincipalXMLQZ::workButtons() const
{
    return m_workButtons;
}

QAbstractButton *TFrmPrincipalXMLQZ::button(const QString &objectName) const
{
    for (QAbstractButton *b : m_workButtons)
        if (b->objectName() == objectName)
            return b;
    return nullptr;
}

void TFrmPrincipalXMLQZ::setWorkButtonsEnabled(bool enabled)
{
    // The generator uses this to lock all work buttons while a run is in progress.
    for (QAbstractButton *b : m_workButtons)
        b->setEnabled(enabled);
}

QWidget *TFrmPrincipalXMLQZ::workWindow() const
{
    return m_current ? m_current->widget() : nullptr;
}

bool TFrmPrincipalXMLQZ::closeWorkWindow()
{
    if (!m_current)
        return true;
    // A QPointer is used because close() may already have deleted the sub-window, which then reads
    // as null.
    QPointer<QMdiSubWindow> current = m_current;
    // A window may refuse (a generation still running that the user keeps).
    if (current->isVisible() && !current->close())
        return false;
    if (current)
        delete current.data();
    m_current = nullptr;
    return true;
}

bool TFrmPrincipalXMLQZ::openWorkWindow(const std::function<QWidget *()> &create)
{
    WaitBoxScope wait(this);
    m_opening = true;
    // The guard clears m_opening on every way out, including a refused close and a failed
    // creation.
    const auto opened = qScopeGuard([this] { m_opening = false; });
    if (!closeWorkWindow())
        return false;
    return attempt(m_messages, [&] {
        FrozenDrawing frozen(m_mdi);
        QWidget *content = create();
        // Both the content and its sub-window are deleted on close, so closing the frame frees the
        // content too.
        content->setAttribute(Qt::WA_DeleteOnClose);
        QMdiSubWindow *sub = m_mdi->addSubWindow(content, Qt::SubWindow | Qt::FramelessWindowHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(content->windowTitle());
        // A window that closes itself leaves no button selected.
        connect(sub, &QObject::destroyed, this, [this] {
            // Closing the old window during an open must not clear the button the user just
            // clicked.
            if (!m_opening)
                uncheckWorkButtons();
        });
        m_current = sub;
        // The button is remembered so restoreSelection can check it again when a later click opens
        // nothing.
        m_currentButton = m_clickedButton;
        sub->showMaximized();
    });
}

void TFrmPrincipalXMLQZ::openGenerator()
{
    openWorkWindow([this] {
        // The cancel request is a member of the frame and is handed to each generator window.
        auto window = std::make_unique<TFrmGeraXML>(m_dm, m_messages, m_cancelRequest);
        connect(window.get(), &TFrmGeraXML::runningChanged, this,
                [this](bool running) { setWorkButtonsEnabled(!running); });
        window->fillLists();
        return window.release();
    });
}

ClassificationData &TFrmPrincipalXMLQZ::classificationData()
{
    // The data is created on first use and kept by the frame. The revenue, expense and commitment
    // windows all share it, and it outlives their windows.
    if (!m_classification) {
        m_classification = std::make_unique<ClassificationData>(m_dm.db(), m_messages);
        // A revenue line the server refuses is explained by the error translator.
        m_classification->setRecdisRowErrorHandler([this](const QString &serverText) {
            // A translator is built for each refused line, using the classification's message sink
            // and the current configuration.
            ErrorTranslator(m_classification->messages(), m_dm.config()).translate(serverText);
        });
    }
    return *m_classification;
}

void TFrmPrincipalXMLQZ::openRevenueClassification()
{
    openWorkWindow([this] {
        auto window = std::make_unique<TFrmReceita>(classificationData(), m_messages);
        window->showWindow();
        return window.release();
    });
}

void TFrmPrincipalXMLQZ::openExpenseClassification()
{
    openWorkWindow([this] {
        auto window = std::make_unique<TFrmDespesa>(classificationData(), m_messages);
        window->showWindow();
        return window.release();
    });
}

void TFrmPrincipalXMLQZ::openCommitmentClassification(CommitmentKind kind)
{
    openWorkWindow([this, kind] {
        // Either window starts with the earlier years' commitments closed and no run marked.
        ClassificationData &data = classificationData();
        data.resetEmpenho();
        std::unique_ptr<ClassificationWindow> window;
        // PreviousYears opens TFrmEmpenho; CurrentYear opens TFrmRestosex. Both use the same
        // shared data, reset just above.
        if (kind == CommitmentKind::PreviousYears)
            window = std::make_unique<TFrmEmpenho>(data, m_messages);
        else
            window = std::make_unique<TFrmRestosex>(data, m_messages);
        window->showWindow();
        return window.release();
    });
}

void TFrmPrincipalXMLQZ::openViewer()
{
    openWorkWindow([this] { return new TFrmDados(m_dm, m_messages); });
}

void TFrmPrincipalXMLQZ::openEntryWindow(const std::function<EntryWindow *()> &create)
{
    // Capturing `create` by reference holds because openWorkWindow calls the lambda before it
    // returns.
    openWorkWindow([&create] {
        std::unique_ptr<EntryWindow> window(create());
        window->open();
        return window.release();
    });
}

// The capture button opens no window but was still checked by its click. This moves the check back
// to the open window's button, or leaves none checked.
void TFrmPrincipalXMLQZ::restoreSelection()
{
    // Nothing was opened: the selection goes back to the button of the window that is open.
    uncheckWorkButtons();
    if (m_current && m_currentButton)
        m_currentButton->setChecked(true);
}

void TFrmPrincipalXMLQZ::uncheckWorkButtons()
{
    // An exclusive group will not uncheck its checked button, so exclusivity is lifted just long
    // enough to clear every button.
    m_buttons->setExclusive(false);
    for (QAbstractButton *b : m_workButtons)
        b->setChecked(false);
    m_buttons->setExclusive(true);
}

void TFrmPrincipalXMLQZ::captureModule()
{
    QDesktopServices::openUrl(QUrl(courtCaptureAddress(m_dm.config())));
    // The browser's result is not checked; the selection is restored either way.
    restoreSelection();
}

void TFrmPrincipalXMLQZ::exitAction()
{
    // With a visible work window, exit only tries to close that window, which may refuse. Only
    // with none open does it ask and then end with code 0.
    if (m_current && m_current->isVisible()) {
        closeWorkWindow();
        return;
    }
    if (m_messages.ask(QStringLiteral("Atenção"), QStringLiteral("Deseja Finalizar o Módulo Gerador XML?")))
        endApplication(0);
}

void TFrmPrincipalXMLQZ::closeEvent(QCloseEvent *event)
{
    // A work window that is still busy decides first.
    if (!closeWorkWindow()) {
        // The main window stays open when the work window refuses to close.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace orbqz::ui
