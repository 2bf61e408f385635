#pragma once
#include "generator/generationrun.h"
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
class QToolButton;

namespace orbqz {
class TDM;
}

namespace orbqz::ui {

// The generator window: entity, bimester and output folder; "Gerar XML" drives a GenerationRun on a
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

    bool locked() const { return m_run->locked(); } // "Gerar XML" disabled, "Cancelar" offered
    bool runActive() const { return m_run->active(); } // the worker may be stopping after a cancel
    std::optional<RunOutcome> lastOutcome() const { return m_run->lastOutcome(); }

    // The output folder, ending with the separator.
    void setOutputFolder(const QString &folder);
    static QString withSeparator(const QString &folder);
    // Blocks (letting events run) until the worker has stopped.
    void waitForRun() { m_run->waitForRun(); }
    // The next run holds at its first event point until released (the cancel question releases it
    // too): lets a test look at a run in progress.
    void holdNextRunAtStart() { m_run->holdNextRunAtStart(); }
    void releaseRun() { m_run->releaseRun(); }

    void fillLists();
    void generate();      // "Gerar XML"
    void closeOrCancel(); // "Fechar", or "Cancelar" while a run is locked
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
    void onProgressLabel(int level, const QString &text);
    void onProgressRange(int level, int maximum);
    void onProgressValue(int level, int value);
    void onProgressAdvance(int level);
    void showCount(int level);

    TDM &m_dm;
    Messages &m_messages;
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

    GenerationRun *m_run;
};

} // namespace orbqz::ui
