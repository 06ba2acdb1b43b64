// CMdiArea: the main frame's area of picture windows, and the user's ways of picking the
// active picture besides a click on its window. Ctrl+Tab and Ctrl+Shift+Tab step to the
// next and the previous window in the order they were opened, whatever in the main frame
// or its panels holds the keys, and never while a modal dialog or a popup is open, so that
// a dialog keeps working on the picture shown active. The Window menu lists the windows,
// numbered in that order, the active one checked.
// However the active picture changes (those keys, the Window menu, a new or opened window,
// a close), a box of the main frame or of a panel holding the keys lets go of them first,
// and so applies what was typed into it to the picture it was typed for, as it does when a
// click on another window takes them; the newly active picture's view then has the keys.
#pragma once

#include <QList>
#include <QMdiArea>

class QAction;
class QMenu;

class CMdiArea : public QMdiArea {
public:
    explicit CMdiArea(QWidget* parent = nullptr);

    // Makes the window the active one, restoring it first when it is minimized.
    void Bring(QMdiSubWindow* window);
    // Each time the menu opens, its items after those it holds now list the windows:
    // a separator, then "&1 <title>" and on, each choosing its window.
    void ListWindowsIn(QMenu* menu);

protected:
    // Sees every event of the application first (the area installs itself as the
    // application's filter): takes Ctrl+Tab and Ctrl+Shift+Tab.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether a window switch asked by a key sent to the object may happen now.
    bool MaySwitchFrom(QObject* watched) const;
    // The event starts a change of the active window: one of the area's windows about to
    // become the active one, or closing.
    bool StartsActivation(QObject* watched, const QEvent* event) const;
    // A widget of the main frame's windows outside the area holding the keys lets go of
    // them (a box then applies its text); they go to the view of the window activated next.
    void TakeKeysBeforeActivation();
    void GiveKeysTo(QMdiSubWindow* activated);
    void FillWindowList(QMenu* menu);

    QList<QAction*> m_windowItems;
    bool m_keysTaken = false;
};
