// CToolOptionsText: the text tool's options panel. Its hidden key sink takes the typing
// for the tool; the face, style and size lists, the colour swatch and the underline
// button show the font of the text at the caret (or of new text) and set it.
#pragma once

#include <QPointer>

#include "app/ui/choice_list.h"
#include "app/ui/colour_buttons.h"
#include "app/ui/text_tool_edit.h"
#include "app/ui/text_underline_button.h"
#include "app/ui/tool_options.h"
#include "app/ui/tool_text.h"


class CToolOptionsText : public CToolOptionsDlg, public ITextToolPanel, public IFocusTakenListener {
public:
    // The largest size the size box takes.
    static constexpr int kMaxSize = 999;

    CToolOptionsText(CTool_Text* tool, QWidget* parent = nullptr);
    // Gives the tool's key sink back.
    ~CToolOptionsText() override;

    // Attaches the key sink, the swatch and the underline button and gives the sink to
    // the tool; shows the tool's font and colour; the active view then has the focus.
    void UpdateControls() override;

    RTextToolEdit* GetKeySink() override;
    void ShowTextSettings(const _tagPTzFONTDATAINFO& font, const _tagPTzCOLOR& colour, uint8_t valid) override;
    void FocusTakenFrom(QWidget* previous) override;
    // A typed size goes to the text when its typing ends: Return, Enter, the focus leaving
    // the box, or the tool ceasing to be current. One size typed is one change of the text.
    // The box then shows the size in force, also where the typing left no size.
    void ApplyTypedSize() override;

    // The size in force: shown, chosen or applied last; 0 while the text has no one size.
    int GetSize() const { return m_size; }

protected:
    // Watches the size box for the focus leaving it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CTool_Text* TextTool() const { return static_cast<CTool_Text*>(GetTool()); }
    void FillFontList();
    // The size box's text for a size: empty for none (0).
    static QString SizeText(int size);
    // A choice from a list goes to the text at once; made in the list's popup it also
    // gives the keys back to the text.
    void FaceChosen(int index);
    void StyleChosen(int index);
    void SizeChosen(int index);
    void EndChoice(CChoiceList* list);
    // A typed size waits for the end of its typing; a size chosen from the list goes at
    // once.
    void SizeTyped(const QString& text);
    // Return or Enter in the size box: the size goes to the text and the keys to the view.
    void EndSizeEntry();
    void ColourClicked();
    void UnderlineClicked();

    RTextToolEdit m_sink;
    RTextColor m_colour;
    RTextUnderLineButton m_underline;
    CChoiceList* m_faces;
    CChoiceList* m_styles;
    CChoiceList* m_sizes;
    int m_size = 0;
    // The size typed and not yet applied; 0 for none.
    int m_typedSize = 0;
    QPointer<QWidget> m_focusBefore;
};
