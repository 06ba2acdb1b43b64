// COPResize and COPRotateS: the engine's stepwise resize and quarter-turn jobs run under
// the picture's editing ticket, which the tool holds from Start to End or Cancel.
#include <new>

#include "app/shell/operations.h"
#include "base/error_codes.h"
#include "engine/picture/picture.h"
#include "engine/tools/tool_resize.h"
#include "engine/tools/tool_rotate_special.h"

// Release cancels any job still held and gives back the editing ticket, so destroying the
// operation mid-run does not leave the picture locked for editing.
COPResize::~COPResize()
{
    Release();
}

// Only stores the arguments; a null size makes Start take the picture's current size, so the run
// changes nothing but the resolution.
int COPResize::Set(ITzPicture* picture, const _tagPTzSIZE* size, uint32_t resampleType, uint32_t pixelsPerMetre)
{
    m_picture = picture;
    m_sizeGiven = size != nullptr;
    if (size)
        m_size = *size;
    m_type = resampleType;
    m_pixelsPerMetre = pixelsPerMetre;
    return 1;
}

// The job is cancelled while the tool still holds the ticket, and only then is the ticket given
// back; clearing m_started lets Start run again.
void COPResize::Release()
{
    if (m_tool) {
        m_tool->ResizePictureCancel(m_job);
        m_tool->StopEditing(m_picture);
        m_tool.reset();
    }
    m_job = nullptr;
    m_started = false;
}

int COPResize::Start()
{
    // A second Start while one is running is refused; the flags of an earlier run are cleared
    // below so its result does not carry over.
    if (!m_picture || m_started)
        return 0;
    m_resolutionOnly = false;
    m_error = 0;
    _tagPTzSIZE current = {};
    m_picture->GetSize(&current);
    if (!m_sizeGiven)
        m_size = current;
    m_started = true;
    // For example, an 800 x 600 picture asked for 800 x 600 makes no tool and no job: Step then
    // returns 0 and End only sets the resolution.
    m_sameSize = m_size.cx == current.cx && m_size.cy == current.cy;
    if (m_sameSize)
        return 1;  // nothing to resample; End still applies the resolution
    m_tool.reset(new (std::nothrow) ITzToolResize());
    if (m_tool && m_tool->StartEditing(m_picture)) {
        // Cleared first so that PTzLastErrorOr reports the code this start leaves, not one left by
        // an earlier call.
        PTzSetLastError(0);
        m_job = m_tool->ResizePictureStart(m_picture, &m_size, m_type);
        if (m_job)
            return 1;
        m_error = PTzLastErrorOr(ITzERR_INVALID);
        // No job was made: the ticket is given back here, and the lines below drop the tool and
        // clear m_started so Start may be called again.
        m_tool->StopEditing(m_picture);
    }
    m_tool.reset();
    m_started = false;
    return 0;
}

int COPResize::Step(uint32_t* percent)
{
    // Without a tool (an unchanged size, or after Cancel) there is no job to advance.
    return m_tool ? m_tool->ResizePicture(m_job, percent) : 0;
}

int COPResize::Cancel()
{
    Release();
    return 1;
}

int COPResize::End()
{
    // Without a tool but started (same size) result stays 1 and only the resolution below is
    // applied.
    if (!m_started)
        return 0;
    int result = 1;
    if (m_tool) {
        result = m_tool->ResizePictureEnd(m_job);
        if (!result)
            m_error = PTzLastErrorOr(ITzERR_INVALID);
        m_tool->StopEditing(m_picture);
        m_tool.reset();
        m_job = nullptr;
    }
    m_started = false;
    // A failed resize leaves the picture as it was, resolution included.
    if (!result)
        return 0;
    // Compared before the setters below; e.g. 2835 ppm stored and 3780 asked at an unchanged size
    // makes m_resolutionOnly true.
    const bool changed = m_picture->GetXPelsPerMeter() != m_pixelsPerMetre ||
                         m_picture->GetYPelsPerMeter() != m_pixelsPerMetre;
    m_picture->SetXPelsPerMeter(m_pixelsPerMetre);
    m_picture->SetYPelsPerMeter(m_pixelsPerMetre);
    m_resolutionOnly = changed && m_sameSize;
    return 1;
}

COPRotateS::~COPRotateS()
{
    Release();
}

int COPRotateS::Set(ITzPicture* picture, uint32_t rotationKind)
{
    m_picture = picture;
    m_kind = rotationKind;
    return 1;
}

void COPRotateS::Release()
{
    if (m_tool) {
        m_tool->RotatePictureCancel(m_job);
        m_tool->StopEditing(m_picture);
        m_tool.reset();
    }
    m_job = nullptr;
}

int COPRotateS::Start()
{
    // A tool already held means a turn is running, so a second Start is refused.
    if (!m_picture || m_tool)
        return 0;
    m_error = 0;
    m_tool.reset(new (std::nothrow) ITzToolRotateSpecial());
    if (m_tool && m_tool->StartEditing(m_picture)) {
        PTzSetLastError(0);
        m_job = m_tool->RotatePictureStart(m_picture, m_kind);
        if (m_job)
            return 1;
        m_error = PTzLastErrorOr(ITzERR_INVALID);
        m_tool->StopEditing(m_picture);
    }
    m_tool.reset();
    return 0;
}

int COPRotateS::Step(uint32_t* percent)
{
    return m_tool ? m_tool->RotatePicture(m_job, percent) : 0;
}

int COPRotateS::Cancel()
{
    Release();
    return 1;
}

int COPRotateS::End()
{
    // End without a running job (never started, or cancelled) reports 0.
    if (!m_tool)
        return 0;
    const int result = m_tool->RotatePictureEnd(m_job);
    if (!result)
        m_error = PTzLastErrorOr(ITzERR_INVALID);
    m_tool->StopEditing(m_picture);
    m_tool.reset();
    m_job = nullptr;
    return result;
}
