// The return after a window closed waits for the event loop's next turn: by then a
// dialog's own run has ended, or the next dialog it led to has opened and keeps the
// keyboard. A hidden widget's keys move at once: Qt sends the hide event of a widget
// inside a window before it looks for the next widget to take them.
#include "app/shell/focus_return.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "app/shell/main_frame.h"

CFocusReturn::CFocusReturn(CMainFrame* frame) : m_frame(frame)
{
    qApp->installEventFilter(this);
}

bool CFocusReturn::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // A modal dialog, or a floating panel of the working program (closed or docked),
        // which had the window system's focus or is about to get it from the click that
        // closes it: the focus leaves with the window, and Qt has let go of the keys.
        const bool panel = widget->parentWidget() == m_frame &&
                           QGuiApplication::applicationState() == Qt::ApplicationActive;
        if (widget->isWindow() && (widget->isModal() || panel))
            QTimer::singleShot(0, this, &CFocusReturn::ReturnFocus);
        // Inside a dialog or a popup the keys stay theirs.
        else if (!QApplication::activeModalWidget() && !QApplication::activePopupWidget())
            TakeKeysFrom(widget);
    }
    return QObject::eventFilter(watched, event);
}

void CFocusReturn::TakeKeysFrom(const QWidget* leaving)
{
    const QWidget* keys = QApplication::focusWidget();
    if (!keys || (keys != leaving && !leaving->isAncestorOf(keys)) || !m_frame->isVisible())
        return;
    // Only what lies in the frame's own window or in a panel of it; the windows of the
    // pictures are the MDI area's own, and the frame's hiding is its closing.
    const QWidget* window = leaving->window();
    if (leaving == m_frame || (window != m_frame && window->parentWidget() != m_frame) ||
        m_frame->GetMdiArea()->isAncestorOf(leaving))
        return;
    m_frame->FocusMainWindow();
}

void CFocusReturn::ReturnFocus()
{
    if (QApplication::activePopupWidget())
        return;
    if (QWidget* below = QApplication::activeModalWidget()) {
        below->activateWindow();
        return;
    }
    if (m_frame->isVisible())
        m_frame->FocusMainWindow();
}
