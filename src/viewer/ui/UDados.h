#pragma once
#include "shell/dataset.h"
#include "shell/messages.h"
#include "viewer/accountdiff.h"
#include "viewer/accountview.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QPrintPreviewDialog;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace orbqz {
class TDM;
}

namespace orbqz::ui {

class DatasetGrid;
class DatasetTableModel;

// The account data viewer ("Visualização do XML"): opens balanxacontas.xml from a chosen folder,
// offers its registers › options › types as a pop-up menu, shows the accounts of the chosen type in
// a grid and prints them. It only reads. "Comparar com…" marks the figures that another account
// file has different.
class TFrmDados : public QWidget {
    Q_OBJECT
public:
    TFrmDados(TDM &dm, Messages &messages, QWidget *parent = nullptr);
    ~TFrmDados() override;

    // The dialogs, which tests replace. Each returns the choice, or an empty text when cancelled.
    using FolderChooser = std::function<QString(QWidget *parent)>;
    using FileChooser = std::function<QString(QWidget *parent, const QString &folder)>;
    using PreviewOpener = std::function<void(QPrintPreviewDialog &preview)>;
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    void setPreviewOpener(PreviewOpener opener) { m_openPreview = std::move(opener); }

    QToolButton *sbLocal() const { return m_sbLocal; }
    QLineEdit *edtLocal() const { return m_edtLocal; }
    QPushButton *btnCarregar() const { return m_btnCarregar; }
    QPushButton *btnImprimir() const { return m_btnImprimir; }
    QPushButton *btnMenu() const { return m_btnMenu; }
    QPushButton *btnComparar() const { return m_btnComparar; }
    QPushButton *btnFechar() const { return m_btnFechar; }
    DatasetGrid *grid() const { return m_grid; }
    DatasetTableModel *model() const { return m_model; }
    QMenu *typeMenu() const { return m_menu; }
    const AccountMenu &accountMenu() const { return m_accountMenu; }
    QString title() const { return m_title; }

    // The folder field as the folder button fills it: the folder and a separator at the end.
    void setFolder(const QString &folder);
    void chooseFolder();
    void carregar();
    void showType(int entryNumber);
    void imprimir();
    void comparar();

private:
    void buildMenu();
    void showTable(std::unique_ptr<Dataset> flat);
    void markDifferences();

    TDM &m_dm;
    Messages &m_messages;
    FolderChooser m_chooseFolder;
    FileChooser m_chooseFile;
    PreviewOpener m_openPreview;

    QToolButton *m_sbLocal = nullptr;
    QLineEdit *m_edtLocal = nullptr;
    QPushButton *m_btnCarregar = nullptr;
    QPushButton *m_btnImprimir = nullptr;
    QPushButton *m_btnMenu = nullptr;
    QPushButton *m_btnComparar = nullptr;
    QPushButton *m_btnFechar = nullptr;
    QLabel *m_shown = nullptr;
    QVBoxLayout *m_layout = nullptr;
    DatasetGrid *m_grid = nullptr;
    DatasetTableModel *m_model = nullptr;
    QMenu *m_menu = nullptr;

    QString m_folder;
    Dataset m_file;
    AccountMenu m_accountMenu;
    std::unique_ptr<Dataset> m_flat; // the shown type's accounts; no fields before a type is chosen
    std::vector<FigureKey> m_columnKeys;
    QHash<QPair<int, int>, QString> m_marks; // (row, column or -1 for the row) -> what differs
    int m_entry = -1;
    QString m_title;
    std::vector<AccountDifference> m_differences;
    QString m_comparedWith;
};

} // namespace orbqz::ui
