/*
 * Builds an accordion of button groups in a vertical layout. Each group is a checkable header
 * button followed by a hidden panel, inserted above a trailing stretch so that the groups stack at
 * the top. openGroup shows one panel, hides the others, and sets each header's check state and the
 * arrow in front of its caption. Callers add a group first, then add buttons to it by the index it
 * returned.
 */
#include "shell/ui/groupbar.h"

#include "shell/ui/look.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

namespace orbqz::ui {

// ---------------------------------------------------------------------------------- group bar

GroupBar::GroupBar(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The stretch stays last; addGroup inserts each widget before it, at count() - 1.
    m_layout->addStretch(1);
}

int GroupBar::addGroup(const QString &caption)
{
    const int index = int(m_groups.size());
    auto *header = new QPushButton(caption, this);
    // Headers are named by creation order (groupHeader0, groupHeader1, and so on), while every
    // panel shares one object name for the style sheet.
    header->setObjectName(QStringLiteral("groupHeader%1").arg(index));
    header->setCheckable(true);
    header->setCursor(Qt::PointingHandCursor);
    header->setFocusPolicy(Qt::NoFocus);
    header->setFont(tahoma(12, true));
    header->setFixedHeight(30);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("groupPanel"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 6, 0, 8);
    layout->setSpacing(2);
    m_layout->insertWidget(m_layout->count() - 1, header);
    m_layout->insertWidget(m_layout->count() - 1, panel);
    m_groups.push_back({caption, header, panel, layout});
    // index is captured by value, so each header opens its own group; clicking the header of the
    // open group keeps it open and checked rather than closing it.
    connect(header, &QPushButton::clicked, this, [this, index] { openGroup(index); });
    panel->setVisible(false);
    header->setText(QStringLiteral("\u25b8  ") + caption);
    return index;
}

void GroupBar::addButton(int group, QAbstractButton *button)
{
    // group must be an index returned by addGroup; the button is moved under that group's panel.
    button->setParent(m_groups.at(group).panel);
    m_groups.at(group).layout->addWidget(button);
}

void GroupBar::openGroup(int group)
{
    m_open = group;
    for (int i = 0; i < m_groups.size(); ++i) {
        const bool open = i == group;
        m_groups.at(i).panel->setVisible(open);
        m_groups.at(i).header->setChecked(open);
        m_groups.at(i).header->setText((open ? QStringLiteral("\u25be  ") : QStringLiteral("\u25b8  "))
                                       + m_groups.at(i).caption);
    }
}

bool GroupBar::isGroupOpen(int group) const
{
    // isVisibleTo(this) reads the panel's own shown state relative to the bar, so the answer holds
    // even while the bar itself is hidden.
    return m_groups.at(group).panel->isVisibleTo(this);
}

// The background is the style sheet's.
void GroupBar::paintEvent(QPaintEvent *)
{
    // A plain QWidget subclass draws no style-sheet background unless it paints PE_Widget itself,
    // as done here.
    QStyleOption option;
    option.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);
}

} // namespace orbqz::ui
