// Moving the selection mask by drag and by key.
#include "app/ui/tool_marquee_move.h"

#include "app/shell/edit_failure.h"
#include "app/shell/picture_view.h"
#include "app/shell/shell_strings.h"
#include "app/ui/tool_cursors.h"
#include "app/ui/tool_manager.h"
#include "app/ui/virtual_keys.h"
#include "engine/pixels/layer_image.h"
#include "engine/tools/tool_mask.h"

namespace {

CToolBase* MoveTool()
{
    // Null when there is no manager or no Move tool was made.
    CToolManager* manager = CToolManager::GetToolManager();
    return manager ? manager->FindTool(tool_id::MOVE) : nullptr;
}

bool ActiveLayerFloats(ITzPicture* picture)
{
    ITzLayerBase* active = picture->GetLayerbyIndex(picture->GetActiveLayerID());
    // Only an image layer is asked about a floating layer; any other active layer, or none, counts
    // as not floating.
    return active && active->IsImageLayer() && static_cast<ITzLayerImage*>(active)->GetFloatingLayer();
}

void SayWhyNotMoved(CTamsleyView* view, int failure)
{
    // A failure code of 0 shows nothing.
    if (failure)
        quorvel::ReportEditFailure(view->window(), quorvel::IDS_COULD_NOT_MOVE, failure);
}

}  // namespace

bool ArrowKeyStep(uint32_t key, bool shift, _tagPTzOFFSET* step)
{
    // The distance is 10 with Shift, otherwise 1; for example, Shift and VK_UP give the step
    // (0,-10).
    const int32_t distance = shift ? 10 : 1;
    switch (key) {
    case VK_LEFT:
        *step = {-distance, 0};
        return true;
    case VK_UP:
        *step = {0, -distance};
        return true;
    case VK_RIGHT:
        *step = {distance, 0};
        return true;
    case VK_DOWN:
        *step = {0, distance};
        return true;
    default:
        // For another key, *step is left untouched.
        return false;
    }
}

CTool_Marquee_Move::CTool_Marquee_Move() : CToolBase(tool_id::MAGM, kNoOptionsTemplate, 1074) {}

bool CTool_Marquee_Move::MoveSelection(ITzPicture* picture, _tagPTzOFFSET step)
{
    ITzLayerImage* selection = picture ? picture->GetSelectionLayer(0) : nullptr;
    if (!selection)
        return false;
    // A zero step moves nothing but still reports that a selection exists.
    if (step.x != 0 || step.y != 0)
        selection->Move(&step);
    return true;
}

int CTool_Marquee_Move::RecordMove(ITzPicture* picture, _tagPTzOFFSET offset)
{
    // The last error is cleared first, so a code left by an earlier call is not reported for this
    // one.
    PTzSetLastError(0);
    ITzToolMask mask;
    if (mask.MoveUndoSave(picture, &offset))
        return 0;
    // The move already made is taken back with the negated offset. For example, a recorded drag of
    // (5,-3) moves the selection by (-5,3).
    MoveSelection(picture, {-offset.x, -offset.y});
    return PTzLastErrorOr(PTzERR_OUT_OF_MEMORY);
}

int CTool_Marquee_Move::OnLButtonDown(uint32_t flags, _tagPTzMOUSEPOINT* point, CTamsleyView* view)
{
    CToolBase::OnLButtonDown(flags, point, view);
    ITzPicture* picture = ViewPicture(view);
    // m_busy refuses a second press during a drag; a picture not able to edit starts nothing.
    if (!picture || !point || m_busy || !picture->AbleEditing())
        return 0;
    if (ActiveLayerFloats(picture)) {
        CToolBase* move = MoveTool();
        // The flag routes the move and the release to the Move tool. Without a Move tool it stays
        // false, and the press is dropped.
        m_toMoveTool = move != nullptr;
        return move ? move->OnLButtonDown(flags, point, view) : 0;
    }
    PTzPOINT pressed;
    // The ticket is taken last, only once the pixel and the selection are confirmed, so a refused
    // start holds no ticket and leaves m_busy 0.
    if (!ToPicturePixel(view, point, &pressed) || !picture->GetSelectionLayer(0) ||
        !picture->EditingStart(&m_ticket))
        return 0;
    m_busy = 1;
    m_start = m_last = pressed;
    return 1;
}

int CTool_Marquee_Move::OnMouseMove(uint32_t flags, _tagPTzMOUSEPOINT* point, CTamsleyView* view)
{
    if (m_toMoveTool) {
        CToolBase* move = MoveTool();
        return move ? move->OnMouseMove(flags, point, view) : 0;
    }
    PTzPOINT at;
    if (!m_busy || !ToPicturePixel(view, point, &at))
        return 0;
    // Each move adds only the change since the last point. For example, m_last (10,10) and a
    // pointer at (13,8) move the selection by (3,-2).
    if (!MoveSelection(view->GetPicture(), {at.x - m_last.x, at.y - m_last.y}))
        return 0;
    m_last = at;
    return 1;
}

int CTool_Marquee_Move::OnLButtonUp(uint32_t flags, _tagPTzMOUSEPOINT* point, CTamsleyView* view)
{
    if (m_toMoveTool) {
        // The flag is cleared before forwarding, so the next press decides afresh whether the
        // layer floats.
        m_toMoveTool = false;
        CToolBase::OnLButtonUp(flags, point, view);
        CToolBase* move = MoveTool();
        return move ? move->OnLButtonUp(flags, point, view) : 0;
    }
    CToolBase::OnLButtonUp(flags, point, view);
    if (!m_busy)
        return 0;
    m_busy = 0;
    ITzPicture* picture = ViewPicture(view);
    if (!picture)
        return 0;
    // A release the view cannot place keeps the last point, so the drag ends where the pointer was
    // last seen.
    PTzPOINT at = m_last;
    if (ToPicturePixel(view, point, &at) && MoveSelection(picture, {at.x - m_last.x, at.y - m_last.y}))
        m_last = at;
    // The selection has moved already; the step records the whole drag.
    const int failure = RecordMove(picture, {m_last.x - m_start.x, m_last.y - m_start.y});
    // The ticket goes back whether or not the step was recorded.
    picture->EditingStop(m_ticket);
    // The message comes only after the ticket is returned.
    SayWhyNotMoved(view, failure);
    return 1;
}

int CTool_Marquee_Move::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags, CTamsleyView* view)
{
    ITzPicture* picture = ViewPicture(view);
    if (!picture || !picture->AbleEditing())
        return 0;
    if (ActiveLayerFloats(picture)) {
        CToolBase* move = MoveTool();
        // While the layer floats, keys go to the Move tool, which moves the floating layer.
        return move ? move->OnKeyDown(key, repeat, flags, view) : 0;
    }
    _tagPTzOFFSET step;
    // A key step holds its own ticket only for this call and never touches m_ticket, which a drag
    // may hold.
    uint32_t ticket = 0;
    if (!ArrowKeyStep(key, ShiftIn(flags), &step) || !picture->GetSelectionLayer(0) ||
        !picture->EditingStart(&ticket))
        return 0;
    // The selection moves first and is then recorded, since RecordMove takes a move already made
    // and undoes it on failure.
    MoveSelection(picture, step);
    const int failure = RecordMove(picture, step);
    picture->EditingStop(ticket);
    SayWhyNotMoved(view, failure);
    return 1;
}

int CTool_Marquee_Move::OnSetCursor(int32_t, int32_t, CTamsleyView* view)
{
    return ShowCursor(view, IDC_TOOL_SELECT_MOVE);
}

int CTool_Marquee_Move::OnIdle(CTamsleyView* view)
{
    if (m_toMoveTool) {
        if (CToolBase* move = MoveTool())
            move->OnIdle(view);
        // 1 while the gesture is the Move tool's, even when that tool is missing.
        return 1;
    }
    return int(m_busy);
}
