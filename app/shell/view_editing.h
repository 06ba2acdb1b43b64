// CViewEditing: what the view's editing keys do to its picture. Shift+Backspace and
// Ctrl+Backspace fill the selection (the whole active layer without one) with the front
// or back colour at full opacity, Delete takes the selected pixels out; each is one undo
// step, and a refused edit leaves the picture as it was (a fill that could not be made
// says why).
#pragma once

#include "app/shell/shell_links.h"

class CViewEditing : public quorvel::IViewEditing {
public:
    void FillSelection(CTamsleyView* view, const _tagPTzCOLOR& colour) override;
    void ClearSelection(CTamsleyView* view) override;
    // The fill of the keys and of Edit > Fill Color: the colour at the opacity through the
    // selection; when it cannot be made, a message over the view's window says why.
    static void Fill(CTamsleyView* view, const _tagPTzCOLOR& colour, uint8_t opacity);
};
