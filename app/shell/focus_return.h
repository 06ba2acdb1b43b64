// CFocusReturn: the keys go back where the user works when what held them goes away.
// After any modal dialog of the program closes, whatever closed it, and after a floating
// panel closes or docks while the program is in use, the window under it gets them: the
// dialog still open below it, else the main frame with its active view focused, so that
// shortcuts work at once (a window manager usually does this for a dialog's owner;
// without one the X server leaves the focus nowhere). A widget of the main frame or of a
// panel hidden while it holds them (an options bar replaced or floated, a box of it)
// first hands them to the active view: Qt would pass them on to the next widget in the
// focus chain, which may be another picture's window, and the MDI area would make that
// picture the active one.
#pragma once

#include <QObject>

class CMainFrame;

class CFocusReturn : public QObject {
public:
    // Watches every widget of the application while it lives: the frame holds it, and it
    // goes before the frame's own window does, whose hiding it would otherwise see.
    explicit CFocusReturn(CMainFrame* frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReturnFocus();
    // A widget of the frame or of a panel hides while it holds the keys (the options bar
    // replaced or floated, a box of it): the active view takes them first.
    void TakeKeysFrom(const QWidget* leaving);

    CMainFrame* m_frame;
};
