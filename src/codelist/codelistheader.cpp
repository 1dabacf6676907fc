#include "codelistheader.h"

#include <QMouseEvent>

CodeListHeader::CodeListHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
}

QSize CodeListHeader::sizeHint() const
{
    return QSize(QHeaderView::sizeHint().width(), Height);
}

void CodeListHeader::mousePressEvent(QMouseEvent* event)
{
    m_pressedSection = logicalIndexAt(event->position().toPoint());
    m_pressedButton = event->button();
    QHeaderView::mousePressEvent(event);
}

void CodeListHeader::mouseReleaseEvent(QMouseEvent* event)
{
    QHeaderView::mouseReleaseEvent(event);
    const int section = logicalIndexAt(event->position().toPoint());
    if (event->button() == m_pressedButton && section == m_pressedSection)
        emit clicked(section, event->button());
    m_pressedSection = -2;
    m_pressedButton = Qt::NoButton;
}
