// Qt's own area switches windows on Ctrl+Tab only for keys sent inside it, a dialog opened
// by a view included, and not for the text tool's key sink on the options bar. The area
// installs itself as the application's event filter, so the override here decides for
// every key.
#include "app/shell/mdi_area.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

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

CMdiArea::CMdiArea(QWidget* parent) : QMdiArea(parent) {}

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

bool CMdiArea::eventFilter(QObject* watched, QEvent* event)
{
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
