#pragma once
#include <QList>
#include <QWidget>

class QAbstractButton;
class QPushButton;
class QVBoxLayout;

namespace orbqz::ui {

// A bar of button groups in exclusive mode: opening one group closes the others. Its colours are
// the style sheet's (the group headers are its QPushButton children, the work buttons are in the
// panels named "groupPanel").
class GroupBar : public QWidget {
    Q_OBJECT
public:
    explicit GroupBar(QWidget *parent = nullptr);
    int addGroup(const QString &caption);
    void addButton(int group, QAbstractButton *button);
    void openGroup(int group);
    int openGroupIndex() const { return m_open; }
    int groupCount() const { return int(m_groups.size()); }
    QPushButton *groupHeader(int group) const { return m_groups.at(group).header; }
    QString groupCaption(int group) const { return m_groups.at(group).caption; }
    bool isGroupOpen(int group) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Group {
        QString caption;
        QPushButton *header;
        QWidget *panel;
        QVBoxLayout *layout;
    };
    QList<Group> m_groups;
    QVBoxLayout *m_layout;
    int m_open = -1;
};

} // namespace orbqz::ui
