// The text panel's lists. The popup closes before it reports its choice, so a choice that
// follows a close with nothing between came from the popup.
#include "app/ui/choice_list.h"

#include <QKeyEvent>
#include <utility>

void CChoiceList::hidePopup()
{
    QComboBox::hidePopup();
    m_popupClosed = true;
}

bool CChoiceList::TakeChoiceFromPopup()
{
    return std::exchange(m_popupClosed, false);
}

void CChoiceList::keyPressEvent(QKeyEvent* event)
{
    m_popupClosed = false;
    const bool confirm = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (confirm && !isEditable()) {
        event->accept();
        emit choiceConfirmed();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void CChoiceList::wheelEvent(QWheelEvent* event)
{
    m_popupClosed = false;
    QComboBox::wheelEvent(event);
}
