// Qt's own area switches windows on Ctrl+Tab only for keys sent inside it, a dialog opened
// by a view included, and not for the text tool's key sink on the options bar. The area
// installs itself as the application's event filter, so the override here decides for
// every key, and sees each window's activation start before the window that was active
// lets go: the first event of a switch is the state change of the window coming up,
// while the area still names the other one current, so the picture a box was typed for
// is still the active one when the box applies its text.
#include "app/shell/mdi_area.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <utility>

#include "app/shell/shell_strings.h"

namespace {

// Ctrl+Tab, or Ctrl+Shift+Tab (Qt names it Backtab), pressed or released.
bool IsSwitchKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
           (key->modifiers() & Qt::ControlModifier);
}

bool IsWithin(QObject* watched, const QWidget* outer)
{
    for (QWidget* widget = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr; widget;
         widget = widget->parentWidget()) {
        if (widget == outer)
            return true;
    }
    return false;
}

}  // namespace

CMdiArea::CMdiArea(QWidget* parent) : QMdiArea(parent)
{
    connect(this, &QMdiArea::subWindowActivated, this, &CMdiArea::GiveKeysTo);
}

void CMdiArea::Bring(QMdiSubWindow* window)
{
    if (window->isMinimized())
        window->showNormal();
    setActiveSubWindow(window);
}

bool CMdiArea::MaySwitchFrom(QObject* watched) const
{
    // The main frame's windows (its panels and a floating options bar among them) are
    // its children across window borders.
    return !QApplication::activeModalWidget() && !QApplication::activePopupWidget() && IsWithin(watched, window());
}

bool CMdiArea::StartsActivation(QObject* watched, const QEvent* event) const
{
    if (event->type() != QEvent::WindowStateChange && event->type() != QEvent::Close)
        return false;
    auto* window = qobject_cast<QMdiSubWindow*>(watched);
    if (!window || window->mdiArea() != this)
        return false;
    // A state change of the current window, or one that leaves a window inactive (Tile
    // restoring a maximized one), activates nothing.
    return event->type() == QEvent::Close ||
           (window != currentSubWindow() && (window->windowState() & Qt::WindowActive));
}

void CMdiArea::TakeKeysBeforeActivation()
{
    QWidget* keys = QApplication::focusWidget();
    if (!keys || isAncestorOf(keys) || !IsWithin(keys, window()) || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget())
        return;
    // Leaving the box is what applies its text, as after a click elsewhere.
    keys->clearFocus();
    // The activation follows at once, within this event; a close that asks first and is
    // then cancelled activates nothing, and the keys come back as its question closes.
    m_keysTaken = true;
    QTimer::singleShot(0, this, [this] { m_keysTaken = false; });
}

void CMdiArea::GiveKeysTo(QMdiSubWindow* activated)
{
    if (!activated || !std::exchange(m_keysTaken, false))
        return;
    // The keys may have been in a floating panel's window.
    window()->activateWindow();
    if (QWidget* view = activated->widget())
        view->setFocus();
}

bool CMdiArea::eventFilter(QObject* watched, QEvent* event)
{
    if (StartsActivation(watched, event))
        TakeKeysBeforeActivation();
    if (!IsSwitchKey(event))
        return QMdiArea::eventFilter(watched, event);
    if (MaySwitchFrom(watched)) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (event->type() == QEvent::KeyPress) {
            if (key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier))
                activatePreviousSubWindow();
            else
                activateNextSubWindow();
        }
        return true;
    }
    // Under a modal dialog opened by a view, the key switches nothing.
    return IsWithin(watched, this);
}

void CMdiArea::ListWindowsIn(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillWindowList(menu); });
}

void CMdiArea::FillWindowList(QMenu* menu)
{
    qDeleteAll(m_windowItems);
    m_windowItems.clear();
    const QList<QMdiSubWindow*> windows = subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    m_windowItems << menu->addSeparator();
    for (int i = 0; i < windows.size(); ++i) {
        QAction* item = menu->addAction(quorvel::NumberedMenuText(i + 1, windows[i]->windowTitle()));
        // Only the active one has a box, checked: the others show no empty ones.
        item->setCheckable(windows[i] == currentSubWindow());
        item->setChecked(item->isCheckable());
        connect(item, &QAction::triggered, this, [this, window = QPointer<QMdiSubWindow>(windows[i])] {
            if (window)
                Bring(window);
        });
        m_windowItems << item;
    }
}
