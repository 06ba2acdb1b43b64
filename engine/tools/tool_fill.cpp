// The colour fill: the floating layer filled over the picture and merged with undo.
#include "engine/tools/tool_fill.h"

#include "base/error_codes.h"
#include "engine/picture/picture.h"
#include "engine/pixels/layer_image.h"

ITzToolFill::ITzToolFill()
{
    m_toolID = ITzTOOLID_FILL;
}

int ITzToolFill::FillData(ITzPicture* picture, _tagPTzCOLOR* colour, uint8_t opacity)
{
    PTzSetLastError(0);  // a refusal leaves none
    // A refusal returns before the editing ticket is taken, so only an accepted edit reaches
    // StopEditing.
    if (!picture || !colour || !ActiveImageLayer(picture) || !StartEditing(picture))
        return 0;
    int result = 0;
    if (ITzLayerImage* floating = CreateFloatingLayer(picture)) {
        _tagPTzSIZE size = {};
        picture->GetSize(&size);
        // The fill covers the whole picture in picture coordinates; the floating layer takes it in
        // its own coordinates.
        const PTzRECT all = {0, 0, size.cx, size.cy};
        PTzRECT local;
        floating->PRECTtoLRECT(&all, &local);
        // FillRect gives 0 on success.
        if (floating->FillRect(&local, colour) == 0) {
            floating->SetOpacity(opacity);
            result = MergeFloatingLayer(picture);
        }
    }
    if (!result) {
        // The code is kept across the discard and set again, so the caller sees the fill's or
        // merge's failure.
        const int code = PTzLastErrorOr(PTzERR_OUT_OF_MEMORY);
        DiscardFloatingLayer(picture);
        PTzSetLastError(code);
    }
    StopEditing(picture);
    return result;
}
