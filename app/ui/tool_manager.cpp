// The tool manager: the twenty tools, the current one, the temporary tools and the
// forwarding of the views' events.
#include "app/ui/tool_manager.h"

#include <new>

#include "app/shell/application.h"
#include "app/shell/error_log.h"
#include "app/shell/main_frame.h"
#include "app/shell/picture_view.h"
#include "app/shell/settings_store.h"
#include "app/ui/tool_brush.h"
#include "app/ui/tool_brush_kinds.h"
#include "app/ui/tool_bucket.h"
#include "app/ui/tool_clone.h"
#include "app/ui/tool_eyedrop.h"
#include "app/ui/tool_gradient.h"
#include "app/ui/tool_lasso.h"
#include "app/ui/tool_magic.h"
#include "app/ui/tool_marquee.h"
#include "app/ui/tool_marquee_move.h"
#include "app/ui/tool_move.h"
#include "app/ui/tool_options.h"
#include "app/ui/tool_pan.h"
#include "app/ui/tool_text.h"
#include "app/ui/tool_zoom.h"
#include "app/ui/virtual_keys.h"
#include "engine/tools/mouse_track.h"

namespace {

// This is the settings key under which LoadCurrentTool and SaveCurrentTool keep the current tool's
// id.
constexpr char16_t kCurrentToolSetting[] = u"Current_Tool";

CMainFrame* MainFrame()
{
    // Null when there is no application or no main frame; every caller checks for it.
    CTamsleyApp* app = CTamsleyApp::Get();
    return app ? app->GetMainFrame() : nullptr;
}

template <typename Tool, typename... Arguments>
std::unique_ptr<CToolBase> Make(Arguments... arguments)
{
    // A failed allocation gives an empty pointer rather than an exception; CreateTools drops it.
    return std::unique_ptr<CToolBase>(new (std::nothrow) Tool(arguments...));
}

}  // namespace

CToolManager::CToolManager()
{
    // Only the tools are made here. Their options and the stored current tool wait for
    // LoadSettings.
    CreateTools();
}

CToolManager::~CToolManager()
{
    // Settings are saved while every tool still exists. The two raw pointers are cleared before
    // the vector deletes the tools they point into.
    SaveSettings();
    m_current = nullptr;
    m_remembered = nullptr;
    m_tools.clear();
}

CToolManager* CToolManager::GetToolManager()
{
    CTamsleyApp* app = CTamsleyApp::Get();
    // The cast gives null when the application's tool manager is not a CToolManager.
    return app ? dynamic_cast<CToolManager*>(app->GetToolManager()) : nullptr;
}

void CToolManager::CreateTools()
{
    // The array's order becomes m_tools' order. FindTool returns the first tool with an id, and
    // the last tool made here (Text) becomes current.
    std::unique_ptr<CToolBase> made[] = {
        Make<CTool_ITzBrushTesting>(), Make<CTool_Move>(),       Make<CTool_Marquee_Rect>(),
        Make<CTool_Marquee_Circle>(),  Make<CTool_Marquee_Move>(), Make<CTOOL_PAN>(),
        Make<CTOOL_ZOOM>(),            Make<CTool_Pen>(),        Make<CTool_Pencil>(),
        Make<CTool_Erase>(),           Make<CTool_Clone>(),      Make<CTool_Eyedrop>(),
        Make<CTool_Lasso>(),           Make<CTool_Magic>(),      Make<CTool_Smudge>(),
        Make<CTool_Blur>(),            Make<CTool_Sharp>(),      Make<CTool_Gradient>(),
        Make<CTool_Bucket>(),          Make<CTool_Text>(),
    };
    for (std::unique_ptr<CToolBase>& tool : made) {
        // A tool whose allocation failed is skipped, so m_tools can hold fewer than twenty tools
        // and FindTool can miss an id.
        if (tool)
            m_tools.push_back(std::move(tool));
    }
    // This tool is current but not activated. LoadCurrentTool activates it when the stored id does
    // not change the choice.
    if (!m_current && !m_tools.empty())
        m_current = m_tools.back().get();
}

CToolBase* CToolManager::FindTool(uint32_t id) const
{
    for (const std::unique_ptr<CToolBase>& tool : m_tools) {
        // A linear scan; with duplicate ids, the earlier one in the creation order wins.
        if (tool->GetToolID() == id)
            return tool.get();
    }
    return nullptr;
}

int CToolManager::SelectTool(uint32_t id)
{
    CToolBase* tool = FindTool(id);
    CToolBase* chosen = ChosenTool();
    // The comparison is with the chosen tool, not the current one. For example, with Space holding
    // the hand over the Pen, choosing the Pen changes nothing, while choosing the Pencil
    // deactivates the Pen, not the hand.
    if (tool && chosen && tool != chosen) {
        Quorvel_ERROR::SetCurrentTool(id);
        chosen->Activate(false);
        // The new tool becomes current even under a temporary tool. While the key stays down, the
        // next UpdateTemporaryTool puts the temporary tool back in front of it.
        m_current = tool;
        // Under a temporary tool the choice is what the key's release brings back.
        if (m_remembered)
            m_remembered = tool;
        tool->Activate(true);
        if (CMainFrame* frame = MainFrame())
            frame->ShowToolOptions();
    }
    // Focus goes back to the main window even when the id was unknown or already chosen.
    if (CMainFrame* frame = MainFrame())
        frame->FocusMainWindow();
    return m_current ? 1 : 0;
}

void CToolManager::LoadSettings(int)
{
    // Every tool's options load before the current tool is chosen, so the tool that gets activated
    // already has its stored options.
    for (const std::unique_ptr<CToolBase>& tool : m_tools)
        tool->LoadOptions();
    LoadCurrentTool();
}

void CToolManager::SaveSettings()
{
    for (const std::unique_ptr<CToolBase>& tool : m_tools)
        tool->SaveOptions();
    SaveCurrentTool();
}

void CToolManager::LoadCurrentTool()
{
    uint32_t id = tool_id::MAGR;
    quorvel::ReadSettingDword(kCurrentToolSetting, &id);
    // SelectTool changes nothing when the stored id is the current tool's or an unknown one;
    // comparing with this pointer is how that case is detected.
    CToolBase* before = m_current;
    SelectTool(id);
    // The tool current from the start (the stored one, or one unknown) was never
    // activated: it is now, with its panel.
    if (m_current && m_current == before) {
        Quorvel_ERROR::SetCurrentTool(m_current->GetToolID());
        m_current->Activate(true);
        if (CMainFrame* frame = MainFrame())
            frame->ShowToolOptions();
    }
}

void CToolManager::SaveCurrentTool()
{
    // With no tool current, nothing is written and the stored id stays as it was.
    if (m_current)
        quorvel::WriteSettingDword(kCurrentToolSetting, m_current->GetToolID());
}

QWidget* CToolManager::CreateOptionsPanel(QWidget* parent)
{
    // The chosen tool supplies the panel, so a tool held only while a key is down never gets its
    // panel docked.
    CToolBase* chosen = ChosenTool();
    QWidget* panel = chosen ? chosen->CreateOptionsPanel(parent) : nullptr;
    // The panel shows the tool's fields before the frame docks it.
    if (auto* options = dynamic_cast<CToolOptionsDlg*>(panel))
        options->UpdateControls();
    return panel;
}

bool CToolManager::CurrentBrushIndex(uint32_t* index)
{
    // The static_cast relies on IsBrushTool being true only for CTool_BrushBase classes; a null
    // index or a tool that is not a brush gives false.
    auto* brush = m_current && m_current->IsBrushTool() ? static_cast<CTool_BrushBase*>(m_current) : nullptr;
    if (!brush || !index)
        return false;
    *index = brush->GetBrushIndex();
    return true;
}

void CToolManager::SetCurrentBrush(uint32_t index)
{
    // An index for a tool that is not a brush is ignored.
    if (m_current && m_current->IsBrushTool())
        static_cast<CTool_BrushBase*>(m_current)->SetBrushIndex(index);
}

void CToolManager::UseTemporaryTool(uint32_t id)
{
    CToolBase* tool = FindTool(id);
    if (!tool)
        return;
    // Only the first temporary tool records the user's tool. With Space then Ctrl, the hand gives
    // way to Move, and the release still returns to the user's tool, not to the hand.
    if (!m_remembered)
        m_remembered = m_current;
    m_current = tool;
}

void CToolManager::UpdateTemporaryTool()
{
    // A temporary tool never changes in the middle of a gesture.
    if (m_buttonHeld)
        return;
    // Space is checked before Ctrl, and Ctrl before Alt, so with several keys held the earliest in
    // that order wins.
    if (m_keys.IsSpaceDown()) {
        UseTemporaryTool(tool_id::PAN);
    } else if (m_keys.IsControlDown()) {
        UseTemporaryTool(tool_id::MOVE);
    } else if (m_keys.IsAltDown()) {
        // Alt over a current tool that is not in the list changes nothing. Since this branch is
        // still taken, no remembered tool is restored while Alt is down.
        const uint32_t current = m_current ? m_current->GetToolID() : 0;
        if (current == tool_id::PEN || current == tool_id::PENC || current == tool_id::BUCT ||
            current == tool_id::GRAD)
            UseTemporaryTool(tool_id::EYED);
    } else if (m_remembered) {
        // With none of the keys held, the user's tool returns and the record is cleared.
        m_current = m_remembered;
        m_remembered = nullptr;
    }
}

void CToolManager::RefreshCursor(CTamsleyView* view)
{
    if (!view) {
        // A call with no view (OnSysKey's) falls back to the main frame's active view; with no
        // frame or view, nothing is refreshed.
        CMainFrame* frame = MainFrame();
        view = frame ? frame->GetActiveTamsleyView() : nullptr;
    }
    if (view)
        view->RefreshCursor();
}

int CToolManager::OnLButtonDown(uint32_t flags, _tagPTzMOUSEPOINT* point, CTamsleyView* view)
{
    // The swap must come before m_buttonHeld is set, because UpdateTemporaryTool does nothing
    // while the button is held.
    UpdateTemporaryTool();
    m_buttonHeld = 1;
    m_gestureView = view;
    // The press point is kept so that OnViewClosing can release there if the pointer never moves.
    if (point)
        m_gesturePoint = {point->x, point->y};
    if (m_current)
        m_current->OnLButtonDown(flags, point, view);
    // Whatever the tool returns, the manager returns 0.
    return 0;
}

int CToolManager::OnLButtonUp(uint32_t flags, _tagPTzMOUSEPOINT* point, CTamsleyView* view)
{
    // The flags are cleared before forwarding. The release goes to the tool that took the press,
    // since no swap ran during the gesture. The swap runs afterwards, so a key let go mid-drag
    // takes effect now.
    m_buttonHeld = 0;
    m_gestureView = nullptr;
    const int result = m_current ? m_current->OnLButtonUp(flags, point, view) : 0;
    UpdateTemporaryTool();
    return result;
}

int CToolManager::OnLButtonDblClk(uint32_t flags, _tagPTzMOUSEPOINT* point, CTamsleyView* view)
{
    UpdateTemporaryTool();
    if (m_current)
        m_current->OnLButtonDblClk(flags, point, view);
    return 0;
}

int CToolManager::OnMouseMove(uint32_t flags, _tagPTzMOUSEPOINT* point, CTamsleyView* view)
{
    // Only moves in the gesture's own view update the release point used by OnViewClosing.
    if (m_buttonHeld && point && view == m_gestureView)
        m_gesturePoint = {point->x, point->y};
    return m_current ? m_current->OnMouseMove(flags, point, view) : 0;
}

int CToolManager::OnSetCursor(CTamsleyView* view, int32_t x, int32_t y)
{
    return m_current ? m_current->OnSetCursor(x, y, view) : 0;
}

int CToolManager::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags, CTamsleyView* view)
{
    UpdateTemporaryTool();
    RefreshCursor(view);
    // The temporary tool is swapped and the cursor refreshed before the key is forwarded, so the
    // key goes to the tool its own press or release just made current.
    return m_current ? m_current->OnKeyDown(VirtualKeyFromQt(int(key)), repeat, flags, view) : 0;
}

int CToolManager::OnKeyUp(uint32_t key, uint32_t repeat, uint32_t flags, CTamsleyView* view)
{
    UpdateTemporaryTool();
    RefreshCursor(view);
    return m_current ? m_current->OnKeyUp(VirtualKeyFromQt(int(key)), repeat, flags, view) : 0;
}

int CToolManager::OnSysKey()
{
    UpdateTemporaryTool();
    // No view is passed, so RefreshCursor uses the active view.
    RefreshCursor(nullptr);
    return 0;
}

int CToolManager::OnIdle(CTamsleyView* view)
{
    return m_current ? m_current->OnIdle(view) : 0;
}

void CToolManager::OnTimer(CTamsleyView* view)
{
    if (m_current)
        m_current->OnTimer(view);
}

void CToolManager::OnUndo(CTamsleyView* view)
{
    if (m_current)
        m_current->OnUndo(view);
    // The tool hears of the undo first, then text selections are ended.
    EndTextSelectionsAwayFromTheTextTool(view);
}

void CToolManager::OnRedo(CTamsleyView* view)
{
    if (m_current)
        m_current->OnRedo(view);
    EndTextSelectionsAwayFromTheTextTool(view);
}

void CToolManager::EndTextSelectionsAwayFromTheTextTool(CTamsleyView* view) const
{
    CToolBase* chosen = ChosenTool();
    // The tool checked is the chosen one, so a temporary hand over the text tool still keeps the
    // text selections.
    if (view && chosen && chosen->GetToolID() != tool_id::TEXT)
        EndTextSelections(view->GetPicture());
}

void CToolManager::OnViewClosing(CTamsleyView* view)
{
    // The release the closing view can no longer send: the tool finishes the gesture while
    // the picture still lives, gives back its editing ticket and is ready for the next one.
    if (!m_buttonHeld || !view || view != m_gestureView)
        return;
    // Flags are 0, so Shift or Alt is not seen in this release; the point is the last client point
    // recorded from the press or a move in this view.
    _tagPTzMOUSEPOINT release = {m_gesturePoint.x, m_gesturePoint.y, 0, {}};
    // The release goes through OnLButtonUp, so the held flag and gesture view are cleared and the
    // temporary tool is updated as for a real release.
    OnLButtonUp(0, &release, view);
}
