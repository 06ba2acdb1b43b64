// The clone stamp's source, destination and message.
#include "app/ui/tool_clone.h"

#include <new>

#include "app/shell/picture_view.h"
#include "app/shell/shell_dialogs.h"
#include "app/ui/tool_cursors.h"
#include "app/ui/tool_key_state.h"
#include "app/ui/tool_option_records.h"
#include "app/ui/tool_options_brush.h"
#include "engine/picture/picture.h"
#include "engine/pixels/layer_image.h"
#include "engine/tools/tool_clone.h"

namespace {

constexpr uint32_t kCloneTemplate = 174;

// The string table's 132.
QString CloneNeedsSourceText()
{
    return QStringLiteral("Please use (Alt+mouse click) to define a source point first.");
}

ITzLayerBase* ActiveLayer(ITzPicture* picture)
{
    // Null when there is no picture.
    return picture ? picture->GetLayerbyIndex(picture->GetActiveLayerID()) : nullptr;
}

}  // namespace

CTool_Clone::CTool_Clone() : CTool_BrushBase(tool_id::CLON, kCloneTemplate, 1080, IDC_TOOL_CLONE, 5, 0) {}

CTool_Clone::~CTool_Clone() = default;

int CTool_Clone::OnLButtonDown(uint32_t flags, _tagPTzMOUSEPOINT* point, CTamsleyView* view)
{
    ITzPicture* picture = ViewPicture(view);
    ITzLayerBase* active = ActiveLayer(picture);
    // An Alt press only sets the source and never paints. It returns 1 even when the point lies
    // outside the picture.
    if (AltIn(flags)) {
        PTzPOINT pressed;
        if (active && ToPicturePixel(view, point, &pressed))
            SetSource(picture, active, pressed);
        return 1;
    }
    // Only image layers take a stroke, and 0 lets the press go.
    if (!active || !active->IsImageLayer())
        return 0;
    PTzPOINT pressed;
    if (!ToPicturePixel(view, point, &pressed))
        return 0;
    // The start point is kept only when aligned and the destination is the same layer. It is reset
    // when the layer is new or not aligned, and also when the destination was cleared by SetSource
    // or by its destruction. Example: aligned, first press at (10,10), second at (30,10): the
    // start stays (10,10), so the second stroke copies 20 pixels right of the source point.
    if (active != m_destination || !m_aligned) {
        SetDestination(active);
        m_destinationStart = pressed;
    }
    // The base builds the engine tool and calls ApplySettings, which hands it the source and start
    // point.
    const int started = CTool_BrushBase::OnLButtonDown(flags, point, view);
    // A stroke that failed said why itself.
    if (!started && !m_source)
        quorvel::ShellDialogs().ShowMessage(view, CloneNeedsSourceText(), quorvel::MessageButtons::OkError);
    return started;
}

std::unique_ptr<ITzToolBrushBase> CTool_Clone::CreateEngineTool()
{
    return std::unique_ptr<ITzToolBrushBase>(new (std::nothrow) ITzToolClone());
}

void CTool_Clone::ApplySettings()
{
    CTool_BrushBase::ApplySettings();
    // m_engine was made by CreateEngineTool as an ITzToolClone. m_source may be null here and is
    // passed as it is.
    if (auto* clone = static_cast<ITzToolClone*>(m_engine.get())) {
        clone->SetSourceLayer(m_source, &m_sourcePoint);
        clone->SetDesStartPoint(&m_destinationStart);
    }
}

void CTool_Clone::SetExtraOptions(const uint8_t* bytes, uint32_t size)
{
    DecodeTailValue(bytes, size, &m_aligned);
}

void CTool_Clone::GetExtraOptions(uint8_t* buffer, uint32_t* size)
{
    // *size goes in as the room in buffer and comes back as EncodeTailValue's result.
    if (size)
        *size = EncodeTailValue(m_aligned, buffer, *size);
}

uint32_t CTool_Clone::CursorId() const
{
    const CToolKeyState* keys = Keys();
    return keys && keys->IsAltDown() ? IDC_TOOL_CLONE_SOURCE : IDC_TOOL_CLONE;
}

void CTool_Clone::SetSource(ITzPicture* picture, ITzLayerBase* layer, PTzPOINT point)
{
    // ForgetSource runs first: it clears a destination that equals the source, so SetDestination
    // then removes no registration it does not own.
    ForgetSource();
    SetDestination(nullptr);
    ITzLayerImage* pixels = layer ? layer->GetPreviewLayer() : nullptr;
    // A layer without preview pixels leaves the tool with no source.
    if (!pixels)
        return;
    m_source = pixels;
    AddToBroadcaster(m_source);
    // A layer leaving the picture lives on in the undo history: only the picture tells.
    m_sourcePicture = picture;
    m_sourceInPicture = layer;
    AddToBroadcaster(m_sourcePicture);
    // Picture pixels to the source layer's coordinates.
    m_source->PPointtoLPoint(&point, &m_sourcePoint);
}

void CTool_Clone::ForgetSource()
{
    // A destination on the source layer shares the source's registration.
    if (m_destination == m_source)
        m_destination = nullptr;
    if (m_source)
        RemoveFromBroadcaster(m_source);
    if (m_sourcePicture)
        RemoveFromBroadcaster(m_sourcePicture);
    m_source = nullptr;
    m_sourcePicture = nullptr;
    m_sourceInPicture = nullptr;
    m_sourcePoint = {0, 0};
}

void CTool_Clone::SetDestination(ITzLayerBase* layer)
{
    // A destination on the source layer was never registered on its own, so removing it here would
    // drop the source's registration.
    if (m_destination && m_destination != m_source)
        RemoveFromBroadcaster(m_destination);
    m_destination = layer;
    if (m_destination && m_destination != m_source)
        AddToBroadcaster(m_destination);
}

int CTool_Clone::Listen(uint32_t message, void* param, PTzBroadcaster* sender)
{
    // A layer removal is matched against m_sourceInPicture, the picture's layer, because m_source
    // holds that layer's preview pixels and never appears in the picture's message.
    if (m_sourcePicture && sender == static_cast<PTzBroadcaster*>(m_sourcePicture)) {
        const auto* removed = static_cast<const _tagITzPICTLAYERREMOVED*>(param);
        if (message == ITzPICTMSG_DESTROY ||
            (message == ITzPICTMSG_LAYER_REMOVED && removed && removed->layer == m_sourceInPicture))
            ForgetSource();
        return 1;
    }
    // Every other message from the layers is ignored, and each message returns 1.
    if (message != ITzLAYERMSG_DESTROY)
        return 1;
    if (sender == m_source) {
        ForgetSource();
    } else if (sender == m_destination) {
        RemoveFromBroadcaster(m_destination);
        m_destination = nullptr;
    }
    return 1;
}

QWidget* CTool_Clone::CreateOptionsPanel(QWidget* parent)
{
    return new (std::nothrow) CToolOptionsClone(this, parent);
}
