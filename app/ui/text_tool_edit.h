// RTextToolEdit: the text tool's key sink on the text options panel. A focusable widget of
// one pixel (a hidden widget cannot hold the focus) that hands every key press and every
// character, typed or committed by an input method, to its receiver, the text tool's
// front-end, and lets no key through to its parents. Shortcuts stay the frame's: Ctrl+Z,
// X, C, V and A reach the menus as they would from the view.
// While the options bar floats, the sink lies in a window of its own, which is not the
// one the user works in after a click into the picture: the view keeps the keys then and
// the sink takes them from it, as if it held them itself.
#pragma once

#include <QPointer>
#include <QWidget>

#include "app/ui/control_base.h"

// What the text tool takes from its key sink.
class ITextKeyReceiver {
public:
    virtual ~ITextKeyReceiver() = default;
    // A key went down (Qt's key code) with the modifiers held.
    virtual void OnTextKeyDown(int key, Qt::KeyboardModifiers modifiers) = 0;
    // One UTF-16 unit of typed text: a character outside the basic plane comes as its two
    // surrogates, one call each (a surrogate without its partner never comes). Control
    // characters (Backspace 8, Enter 13) come too, all but Delete's 0x7F.
    virtual void OnTextChar(char16_t unit) = 0;
};

class RTextToolEdit : public RControl<QWidget> {
public:
    explicit RTextToolEdit(QWidget* parent = nullptr);
    // Gives a holder back its own keys.
    ~RTextToolEdit() override;

    // The receiver of the keys, or null: the keys are then kept and dropped.
    void SetReceiver(ITextKeyReceiver* receiver) { m_receiver = receiver; }
    ITextKeyReceiver* GetReceiver() const { return m_receiver; }

    // Takes the keys and the typed text sent to the holder (the view the user types in)
    // while the sink cannot have them itself; null ends it.
    void TakeKeysFrom(QWidget* holder);
    // Whether the keys reach the receiver: the sink or the holder it takes them from has
    // the focus.
    bool TakesKeys() const;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void OnAttach() override;
    bool OnEraseBackground(QPainter&, const QRect&) override { return true; }
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    // The holder's keys, typed text and input method queries.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PassText(const QString& text);

    ITextKeyReceiver* m_receiver = nullptr;
    QPointer<QWidget> m_holder;
    // Whether the holder took input method events before the sink took its keys.
    bool m_holderHadInputMethod = false;
};
