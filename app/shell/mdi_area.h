// CMdiArea: the main frame's area of picture windows, and the user's ways of picking the
// active picture besides a click on its window. Ctrl+Tab and Ctrl+Shift+Tab step to the
// next and the previous window in the order they were opened, whatever in the main frame
// or its panels holds the keys, and never while a modal dialog or a popup is open, so that
// a dialog keeps working on the picture shown active. The Window menu lists the windows,
// numbered in that order, the active one checked.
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
    void FillWindowList(QMenu* menu);

    QList<QAction*> m_windowItems;
};
