#pragma once
#include "classification/lines.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "shell/startup.h"
#include "shell/version.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolButton;

namespace orbqz {
class ClassificationData;
class Config;
class TDM;
}

namespace orbqz::ui {

class EntryWindow;
class GroupBar;
class ScrollingLabel;

// The main window: a frame that holds one maximised work window at a time, the header strip with
// the exit buttons, the bar of button groups on the left and the status bar.
class TFrmPrincipalXMLQZ : public QMainWindow {
    Q_OBJECT
public:
    using StartUp = StartUpResult::Status;

    TFrmPrincipalXMLQZ(TDM &dm, Messages &messages, QWidget *parent = nullptr);
    ~TFrmPrincipalXMLQZ() override;

    // The start-up of the first show (runStartUp), the fiscal year in its pane. On a fatal outcome
    // the message has been shown and applicationEndRequested() emitted.
    StartUp startUp();
    // Runs once the start-up is Ready (at once when it is already): the --open of the command line.
    void afterStartUp(std::function<void()> action);

    // The names under which --open finds the work windows, in the order of their buttons.
    static QStringList workWindowNames();
    // Does what the button of that name does; false for a name not in workWindowNames().
    bool openByName(const QString &name);

    // The cancel request of the XML generation: set by its confirmed cancel, seen by the run.
    CancelFlag &cancelRequest() { return m_cancelRequest; }
    // The ten buttons of the group bar; a generation run locks them.
    QList<QAbstractButton *> workButtons() const;
    void setWorkButtonsEnabled(bool enabled);
    QAbstractButton *button(const QString &objectName) const;

    // The open work window (its content widget), if any.
    QWidget *workWindow() const;
    QMdiArea *mdiArea() const { return m_mdi; }
    // Builds a new work window behind the wait box, in place of the open one. False when the open
    // window refused to close or the new one could not be built (the error has been shown).
    bool openWorkWindow(const std::function<QWidget *()> &create);
    // The exit buttons' action.
    void exitAction();
    void captureModule();

    QLabel *exercPane() const { return m_exerc; }
    QLabel *vrsPane() const { return m_vrs; }
    // The caption rule: "ORBQZ2008.EXE" beside the executable gives the update caption.
    static QString captionFor(const QString &executableDirectory, const QString &version);
    static QString updateStamp(const QDateTime &modified);
    // The program's version, four numbers.
    static QString fileVersion() { return orbqz::fileVersion(); }
    static QString courtCaptureAddress(const Config &config);
    static QString makerAddress(const Config &config);

signals:
    void applicationEndRequested(int exitCode);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildLeftBar();
    void buildStatusBar();
    void addWorkButton(int group, const QString &objectName, const QString &caption,
                       const std::function<void()> &action);
    bool closeWorkWindow();
    void restoreSelection();
    void uncheckWorkButtons();
    void openGenerator();
    void openRevenueClassification();
    void openExpenseClassification();
    void openCommitmentClassification(CommitmentKind kind);
    // The classification windows' shared datasets, made on first use over the data module's connection.
    ClassificationData &classificationData();
    void openViewer();
    void openEntryWindow(const std::function<EntryWindow *()> &create);
    void endApplication(int exitCode);
    void refreshClocks();

    TDM &m_dm;
    Messages &m_messages;
    std::unique_ptr<ClassificationData> m_classification;
    CancelFlag m_cancelRequest{false};
    bool m_startUpDone = false;
    std::optional<StartUp> m_startUpStatus;
    std::function<void()> m_afterStartUp;

    QMdiArea *m_mdi = nullptr;
    QPointer<QMdiSubWindow> m_current;
    QPointer<QAbstractButton> m_currentButton; // the button whose window is open
    QPointer<QAbstractButton> m_clickedButton;
    bool m_opening = false;
    GroupBar *m_groupBar = nullptr;
    QButtonGroup *m_buttons = nullptr;
    QList<QAbstractButton *> m_workButtons;

    ScrollingLabel *m_court = nullptr;
    QLabel *m_exerc = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_date = nullptr;
    QLabel *m_vrs = nullptr;
    QLabel *m_maker = nullptr;
};

} // namespace orbqz::ui
