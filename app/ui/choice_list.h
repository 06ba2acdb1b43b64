// CChoiceList: a drop-down list of the text panel (font, style, size). A choice made in
// its popup, by a click or by Return on an item, ends the choosing, and so does Return or
// Enter on the closed list: the panel then gives the keys back to the text being typed.
// Arrow keys, letters and the wheel on the closed list choose without ending, so that the
// user may go on through the list.
#pragma once

#include <QComboBox>

class CChoiceList : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void hidePopup() override;
    // Read in a handler of activated: whether that choice was made in the popup. Reading
    // it forgets it.
    bool TakeChoiceFromPopup();

signals:
    // Return or Enter on the closed list, which is not editable: the choice shown stands.
    void choiceConfirmed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The popup closed and no key or wheel turn has come to the list since: a choice
    // reported now was made in the popup.
    bool m_popupClosed = false;
};
