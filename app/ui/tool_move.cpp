// The move tool's drag and keys.
#include "app/ui/tool_move.h"

#include <new>

#include "app/shell/drawing_functions.h"
#include "app/shell/edit_failure.h"
#include "app/shell/picture_view.h"
#include "app/shell/shell_strings.h"
#include "app/ui/tool_cursors.h"
#include "app/ui/tool_key_state.h"
#include "app/ui/tool_marquee_move.h"
#include "app/ui/tool_options_panels.h"
#include "engine/tools/tool_move.h"

namespace {
constexpr uint32_t kMoveTemplate = 243;
}

CTool_Move::CTool_Move() : CToolBase(tool_id::MOVE, kMoveTemplate, 1074) {}

CTool_Move::~CTool_Move() = default;

// The engine is made on first use. A failed allocation gives null, which each caller checks, so
// the tool then moves nothing.
ITzToolMove* CTool_Move::Engine()
{
    if (!m_engine)
        m_engine.reset(new (std::nothrow) ITzToolMove());
    return m_engine.get();
}

bool CTool_Move::DragPoint(uint32_t flags, const _tagPTzMOUSEPOINT* point, CTamsleyView* view, PTzPOINT* at) const
{
    if (!ToPicturePixel(view, point, at))
        return false;
    // Shift constrains the point to 45-degree steps from the press point, not from the last point.
    if (ShiftIn(flags))
        ConstrainTo45Degrees(at, &m_start);
    return true;
}

void CTool_Move::MoveTo(PTzPOINT at)
{
    // An unchanged point makes no engine call.
    if (at.x == m_last.x && at.y == m_last.y)
        return;
    // The engine gets the change since the last point. For example, m_last (4,4) and a pointer at
    // (9,2) give the offset (5,-2).
    const _tagPTzOFFSET offset = {at.x - m_last.x, at.y - m_last.y};
    if (ITzToolMove* engine = Engine())
        engine->MoveOffset(&offset);
    m_last = at;
}

int CTool_Move::OnLButtonDown(uint32_t flags, _tagPTzMOUSEPOINT* point, CTamsleyView* view)
{
    CToolBase::OnLButtonDown(flags, point, view);
    PTzPOINT pressed;
    // A press the view cannot place starts no drag but is still reported as handled.
    if (!ToPicturePixel(view, point, &pressed))
        return 1;
    m_busy = 1;
    m_start = m_last = pressed;
    if (ITzToolMove* engine = Engine()) {
        // Alt at the press picks the move type for the whole drag; later changes to Alt are not
        // read here.
        engine->SetToolType(ITzTOOLMOVETYPE(MoveType(AltIn(flags))));
        engine->StartMove(view->GetPicture(), &m_start);
    }
    return 1;
}

int CTool_Move::OnMouseMove(uint32_t flags, _tagPTzMOUSEPOINT* point, CTamsleyView* view)
{
    PTzPOINT at;
    // Moves are reported as handled whether or not a drag runs.
    if (m_busy && DragPoint(flags, point, view, &at))
        MoveTo(at);
    return 1;
}

int CTool_Move::OnLButtonUp(uint32_t flags, _tagPTzMOUSEPOINT* point, CTamsleyView* view)
{
    CToolBase::OnLButtonUp(flags, point, view);
    if (!m_busy)
        return 1;
    m_busy = 0;
    PTzPOINT at;
    // A release the view can place moves the rest of the way before the stop.
    if (DragPoint(flags, point, view, &at))
        MoveTo(at);
    // Once per drag, at its end: a message during the drag would take the button-up.
    if (const int failure = m_engine ? m_engine->StopMove() : 0; failure && view)
        quorvel::ReportEditFailure(view->window(), quorvel::IDS_COULD_NOT_MOVE, failure);
    return 1;
}

int CTool_Move::OnKeyDown(uint32_t key, uint32_t, uint32_t flags, CTamsleyView* view)
{
    _tagPTzOFFSET step;
    // Keys other than the arrows are not handled, and the engine is not made for them.
    if (!ArrowKeyStep(key, ShiftIn(flags), &step))
        return 0;
    ITzToolMove* engine = Engine();
    if (engine && view) {
        // Each key step reads Alt anew, unlike a drag, which fixes the type at its press.
        engine->SetToolType(ITzTOOLMOVETYPE(MoveType(AltIn(flags))));
        quorvel::RunEdit(view->window(), quorvel::IDS_COULD_NOT_MOVE,
                         [&] { return engine->KeyMove(view->GetPicture(), &step); });
    }
    return 1;
}

int CTool_Move::OnSetCursor(int32_t, int32_t, CTamsleyView* view)
{
    const CToolKeyState* keys = Keys();
    // Without event flags here, the Alt state comes from the manager's key state; with no key
    // state, the plain move cursor is shown.
    return ShowCursor(view, MoveType(keys && keys->IsAltDown()) ? IDC_TOOL_MOVE_COPY : IDC_TOOL_MOVE);
}

QWidget* CTool_Move::CreateOptionsPanel(QWidget* parent)
{
    return new (std::nothrow) CToolOptionMove(this, parent);
}
