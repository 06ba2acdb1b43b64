// The gradient's line and its run, to the end on the spot.
#include "app/ui/tool_gradient.h"

#include <new>

#include "app/shell/current_colours.h"
#include "app/shell/edit_failure.h"
#include "app/shell/picture_view.h"
#include "app/shell/shell_strings.h"
#include "app/ui/tool_cursors.h"
#include "app/ui/tool_feedback.h"
#include "app/ui/tool_option_records.h"
#include "app/ui/tool_options_panels.h"
#include "base/error_codes.h"
#include "engine/tools/tool_gradient.h"

namespace {
constexpr uint32_t kGradientTemplate = 239;
}

// Only the tool id and the options template are passed here; the type starts at 0 (linear) and the
// opacity at 255 from the field initialisers.
CTool_Gradient::CTool_Gradient() : CToolBase(tool_id::GRAD, kGradientTemplate, 1094) {}

void CTool_Gradient::ShowLine(CTamsleyView* view) const
{
    // Both ends are converted from picture pixels to client coordinates on each call. That is how
    // OnLButtonDown and each OnMouseMove show the line from m_start to m_end as it stands.
    view->SetOverlay(kGradientOverlay,
                     DottedOverlay(QPolygon({PictureToClient(view, m_start), PictureToClient(view, m_end)})));
}

int CTool_Gradient::OnLButtonDown(uint32_t flags, _tagPTzMOUSEPOINT* point, CTamsleyView* view)
{
    // The base class sees the press before anything else, even one outside the picture.
    CToolBase::OnLButtonDown(flags, point, view);
    PTzPOINT pressed;
    // A press the view cannot place starts no gesture: the release then paints nothing.
    if (!ToPicturePixel(view, point, &pressed))
        return view ? 1 : 0;
    // m_busy is what lets OnMouseMove stretch the line and OnLButtonUp paint; until it is set,
    // both do nothing.
    m_busy = 1;
    // Both ends start on the pressed pixel. A release with no move between keeps them equal, and
    // Paint then returns early, so a click paints nothing.
    m_start = m_end = pressed;
    ShowLine(view);
    return 1;
}

int CTool_Gradient::OnMouseMove(uint32_t, _tagPTzMOUSEPOINT* point, CTamsleyView* view)
{
    PTzPOINT at;
    // A move with no gesture running, or one the view cannot place, leaves m_end and the line as
    // they were and returns 0.
    if (!m_busy || !ToPicturePixel(view, point, &at))
        return 0;
    m_end = at;
    ShowLine(view);
    return 1;
}

int CTool_Gradient::OnLButtonUp(uint32_t flags, _tagPTzMOUSEPOINT* point, CTamsleyView* view)
{
    // The base release always runs, and its result is what every path returns.
    const int released = CToolBase::OnLButtonUp(flags, point, view);
    if (!m_busy)
        return released;
    // The gesture ends here, before the view check, so a release that comes without a view still
    // ends it and paints nothing.
    m_busy = 0;
    if (!view)
        return released;
    // The dotted line goes before the paint, so it is not left over the result.
    view->RemoveOverlay(kGradientOverlay);
    Paint(view);
    return released;
}

void CTool_Gradient::Paint(CTamsleyView* view) const
{
    ITzPicture* picture = view->GetPicture();
    CImageDataManager* colours = CImageDataManager::GetImageDataManager();
    // Paint stops here, with no message, on several cases: no picture, no colour manager, a
    // zero-length line such as start (4,7) and end (4,7), or a type above ITzGRADIENT_RADIAL.
    if (!picture || !colours || (m_start.x == m_end.x && m_start.y == m_end.y) || m_type > ITzGRADIENT_RADIAL)
        return;
    // The record is zero-filled, so every field not set below stays 0.
    _tagITzGRADIENTINFO_2 info = {};
    info.startX = m_start.x;
    info.startY = m_start.y;
    info.endX = m_end.x;
    info.endY = m_end.y;
    // The front colour goes at the start point and the back colour at the end point.
    colours->GetFrontColor(&info.startColor);
    colours->GetBackColor(&info.endColor);
    ITzToolGradient gradient;
    void* job = gradient.DoGradient_2Start(picture, _tagITzGRADIENT_2_TYPE(m_type), &info, m_opacity);
    // A refusal (another edit holds the picture, no image layer active) leaves no code.
    if (!job) {
        if (const int code = PTzGetLastError())
            quorvel::ReportEditFailure(view->window(), quorvel::IDS_COULD_NOT_GRADIENT, code);
        return;
    }
    // The job is run until DoGradient_2Run returns zero; no second argument is passed.
    while (gradient.DoGradient_2Run(job, nullptr)) {
    }
    // The job is always ended after it runs, and a failed end is reported with the last error
    // code.
    if (!gradient.DoGradient_2End(job))
        quorvel::ReportEditFailure(view->window(), quorvel::IDS_COULD_NOT_GRADIENT, PTzGetLastError());
}

int CTool_Gradient::OnSetCursor(int32_t, int32_t, CTamsleyView* view)
{
    return ShowPaintingCursor(view, IDC_TOOL_GRADIENT);
}

void CTool_Gradient::SetOptions(const uint8_t* bytes, uint32_t size)
{
    // The record's type and opacity are decoded straight into the fields that Paint reads.
    DecodeGradientRecord(bytes, size, &m_type, &m_opacity);
}

void CTool_Gradient::GetOptions(uint8_t* buffer, uint32_t* size)
{
    // *size goes in as the buffer's capacity and is replaced by what the encoder returns. A null
    // size writes nothing.
    if (size)
        *size = EncodeGradientRecord(m_type, m_opacity, buffer, *size);
}

QWidget* CTool_Gradient::CreateOptionsPanel(QWidget* parent)
{
    // The panel is made with nothrow new, so a failed allocation gives the caller null rather than
    // an exception.
    return new (std::nothrow) CToolOptionsGradient(this, parent);
}
