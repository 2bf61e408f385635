#pragma once
#include "generator/generator.h"
#include "shell/messages.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;
class QToolButton;

namespace orbqz {
class TDM;
}

namespace orbqz::ui {

class GenerationWorker;

// The generator window: entity, bimester and output folder; "Gerar XML" runs the generation on a
// worker thread with its own database connection, with the progress on four bars. During a run the
// controls here are locked and runningChanged(true) tells the frame to lock its own; "Cancelar"
// asks, and a confirmed cancel (through `cancelRequest`) unlocks them at once while the run stops at
// its next checkpoint. The window is never destroyed while its run is still going.
class TFrmGeraXML : public QWidget {
    Q_OBJECT
public:
    using RunOutcome = orbqz::Outcome::Kind;

    TFrmGeraXML(TDM &dm, Messages &messages, CancelFlag &cancelRequest, QWidget *parent = nullptr);
    ~TFrmGeraXML() override;

    // The folder choice; tests replace the dialog. Returns the chosen folder or an empty text.
    using FolderChooser = std::function<QString(QWidget *parent, const QString &current)>;
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    QComboBox *cbent() const { return m_cbent; }
    QComboBox *CbMes() const { return m_cbMes; }
    QLineEdit *edtLocal() const { return m_edtLocal; }
    QToolButton *sb() const { return m_sb; }
    QPushButton *btngerar() const { return m_btngerar; }
    QPushButton *btnfechar() const { return m_btnfechar; }
    QProgressBar *progressBar(int level) const;
    QLabel *statusLabel(int level) const;

    bool locked() const;       // the running state: "Gerar XML" disabled, "Cancelar" offered
    bool runActive() const;    // the worker is still working (it may be stopping after a cancel)
    std::optional<RunOutcome> lastOutcome() const { return m_lastOutcome; }

    // The output folder, ending with the separator.
    void setOutputFolder(const QString &folder);
    static QString withSeparator(const QString &folder);
    // Blocks (letting events run) until the worker has stopped.
    void waitForRun();
    // The next run holds at its first event point until released (the cancel question releases it
    // too): lets a test look at a run in progress.
    void holdNextRunAtStart() { m_holdNextRun = true; }
    void releaseRun();

    void fillLists();
    void gerar();
    void fecharOuCancelar();
    void chooseFolder();

signals:
    void runFinished();
    // The locked state of a run: on at its start, off when it completes or is cancelled.
    void runningChanged(bool running);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setLocked(bool locked);
    bool askCancel();   // the question, then the cancel's effects on Yes
    void startWorker(int entityCode, int bimesterIndex, const QString &fiscalYear);
    void onProgressLabel(int level, const QString &text);
    void onProgressRange(int level, int maximum);
    void onProgressValue(int level, int value);
    void onProgressAdvance(int level);
    void showCount(int level);
    void onWorkerFinished(int outcome, const QString &errorText);
    void finishRun(RunOutcome outcome, const QString &errorText);

    TDM &m_dm;
    Messages &m_messages;
    CancelFlag &m_cancelRequest;
    FolderChooser m_chooseFolder;
    bool m_filled = false;

    QComboBox *m_cbent;
    QComboBox *m_cbMes;
    QLineEdit *m_edtLocal;
    QToolButton *m_sb;
    QPushButton *m_btngerar;
    QPushButton *m_btnfechar;
    QLabel *m_status[4];
    QProgressBar *m_bars[4];
    QLabel *m_counts[4];
    int m_totals[4] = {0, 0, 0, 0};

    QThread *m_thread = nullptr;
    GenerationWorker *m_worker = nullptr;
    bool m_asking = false;
    bool m_holdNextRun = false;
    struct Pending {
        RunOutcome outcome;
        QString errorText;
    };
    std::optional<Pending> m_pendingFinish; // a run that ended while the cancel question was open
    std::optional<RunOutcome> m_lastOutcome;
};

} // namespace orbqz::ui
