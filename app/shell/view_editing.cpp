// The editing keys' engine calls.
#include "app/shell/view_editing.h"

#include "app/shell/edit_failure.h"
#include "app/shell/picture_view.h"
#include "app/shell/shell_strings.h"
#include "engine/picture/engine_functions.h"
#include "engine/tools/tool_fill.h"

void CViewEditing::FillSelection(CTamsleyView* view, const _tagPTzCOLOR& colour)
{
    Fill(view, colour, 255);
}

void CViewEditing::Fill(CTamsleyView* view, const _tagPTzCOLOR& colour, uint8_t opacity)
{
    ITzPicture* picture = view ? view->GetPicture() : nullptr;
    if (!picture)
        return;
    _tagPTzCOLOR fill = colour;
    ITzToolFill tool;
    quorvel::RunEdit(view->window(), quorvel::IDS_COULD_NOT_FILL,
                     [&] { return tool.FillData(picture, &fill, opacity); });
}

void CViewEditing::ClearSelection(CTamsleyView* view)
{
    ITzPicture* picture = view ? view->GetPicture() : nullptr;
    // The pixels come back as a layer of their own, which nothing here keeps.
    if (picture)
        ITzLayerDestroy(picture->DoDelete());
}
