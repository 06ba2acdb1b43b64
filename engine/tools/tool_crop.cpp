// The crop tool: the crop job, the crop to the selection's bounds, and the replay of
// crop records.
#include "engine/tools/tool_crop.h"

#include <memory>
#include <new>

#include "base/error_codes.h"
#include "engine/picture/picture.h"
#include "engine/pixels/layer_image.h"
#include "engine/pixels/layer_image_select.h"
#include "engine/pixels/undo_block_list.h"
#include "engine/tools/tool_convert.h"
#include "engine/tools/tool_crop_record.h"
#include "engine/tools/tool_merge_floating_first.h"

namespace {

// The job behind the handle.
struct CropJob {
    ITzPicture* picture;
    PTzRECT rect;             // inside the picture, not empty
    _tagITzUNDOCROP* record;  // owned until the crop saves it
    bool ran;
    bool failed;
    // The conversion the crop needs, pending until the crop's step is saved after it.
    ITzToolAutoConvert* conversion;
};

void FreeJob(CropJob* job)
{
    lumatra::FreeCropRecord(job->record);
    delete job;
}

struct JobFree {
    void operator()(CropJob* job) const { FreeJob(job); }
};

_tagITzUNDOCROP* CropRecord(_tagUNDODATABASE* head)
{
    return reinterpret_cast<_tagITzUNDOCROP*>(head);
}

// Fills every layer's entry: its bounds and, for an image layer, copies of the blocks the
// crop changes. No layer changes: false when memory is short, the entries made so far
// left to be freed with the record.
bool KeepCroppedBlocks(ITzPicture& picture, const PTzRECT& rect, _tagITzUNDOCROP& record)
{
    _tagITzCROPLAYERENTRY* entries = lumatra::CropEntries(&record);
    for (uint16_t index = 0; index < record.layerCount; ++index) {
        ITzLayerBase* layer = picture.GetLayerbyIndex(index);
        layer->GetBounds(&entries[index].bounds);
        if (!layer->IsImageLayer())
            continue;
        auto* image = static_cast<ITzLayerImage*>(layer);
        std::unique_ptr<ITzUndoTwoLevelBlockList> blocks(new (std::nothrow)
                                                             ITzUndoTwoLevelBlockList(image->GetBlockType()));
        if (!blocks) {
            PTzSetLastError(PTzERR_OUT_OF_MEMORY);
            return false;
        }
        if (!image->KeepCropped(&rect, blocks.get()))
            return false;
        entries[index].blocks = blocks.release();
    }
    return true;
}

// Cuts every image layer to the rectangle and moves every layer and the selection, and
// gives the picture the rectangle's size. With the cut-away blocks in the entries this
// only removes blocks and needs no memory.
void CutLayers(ITzPicture& picture, const PTzRECT& rect, _tagITzUNDOCROP& record)
{
    const _tagPTzOFFSET shift = {record.shiftX, record.shiftY};
    _tagITzCROPLAYERENTRY* entries = lumatra::CropEntries(&record);
    for (uint16_t index = 0; index < record.layerCount; ++index) {
        ITzLayerBase* layer = picture.GetLayerbyIndex(index);
        if (layer->IsImageLayer()) {
            PTzRECT cropped;
            PTzRectIntersect(&entries[index].bounds, &rect, &cropped);
            static_cast<ITzLayerImage*>(layer)->SetSize(&cropped, 1);
        }
        lumatra::ShiftLayer(layer, shift);
    }
    lumatra::ShiftLayer(picture.GetSelectionLayer(0), shift);
    const _tagPTzSIZE size = {rect.right - rect.left, rect.bottom - rect.top};
    picture.SetSize(&size);
}

// Layers that are no image layers cannot give up blocks, so they become image layers
// first, under the crop's ticket: an 'autc' step kept pending, which the history gets
// just before the crop's, or which is taken back when the crop fails. A layer that
// cannot give its rendered image up refuses the crop with nothing changed.
bool ConvertLayers(ITzPicture& picture, ITzToolAutoConvert& convert)
{
    const uint16_t count = picture.GetLayerCount();
    for (uint16_t index = 0; index < count; ++index)
        if (!picture.GetLayerbyIndex(index)->IsImageLayer())
            return convert.ConvertPending(&picture, 0, count) != 0;
    return true;
}

}  // namespace

ITzToolCrop::ITzToolCrop()
{
    m_toolID = ITzTOOLID_CROP;
}

// The base destructor could no longer reach this kind's ReleaseUndoData.
ITzToolCrop::~ITzToolCrop()
{
    ReleasePendingUndoData();
}

int ITzToolCrop::DoUndo(ITzPicture* picture, _tagUNDODATABASE* record)
{
    if (!picture || !record)
        return 0;
    return lumatra::ApplyCropRecord(*picture, *CropRecord(record), true);
}

int ITzToolCrop::DoRedo(ITzPicture* picture, _tagUNDODATABASE* record)
{
    if (!picture || !record)
        return 0;
    return lumatra::ApplyCropRecord(*picture, *CropRecord(record), false);
}

int ITzToolCrop::ReleaseUndoData(_tagUNDODATABASE* record)
{
    if (!record)
        return 0;
    lumatra::FreeCropRecord(CropRecord(record));
    return 1;
}

int ITzToolCrop::DoCrop(ITzPicture* picture)
{
    if (!picture)
        return 0;
    auto* selection = dynamic_cast<ITzLayerImageSelect*>(picture->GetSelectionLayer(0));
    PTzRECT bounds = {0, 0, 0, 0};
    if (selection)
        selection->GetSelectionBounds(&bounds);
    if (PTzRectEmpty(&bounds))
        return 1;
    // Only a crop that takes place converts: a selection outside the picture changes nothing.
    _tagPTzSIZE size = {0, 0};
    picture->GetSize(&size);
    const PTzRECT whole = {0, 0, size.cx, size.cy};
    PTzRECT cut;
    if (!PTzRectIntersect(&bounds, &whole, &cut) || !StartEditing(picture))
        return 0;
    int result = 0;
    ITzToolAutoConvert convert;
    if (ConvertLayers(*picture, convert)) {
        if (void* job = CropPictureStart(picture, &cut)) {
            static_cast<CropJob*>(job)->conversion = &convert;
            while (CropPicture(job, nullptr)) {
            }
            result = CropPictureEnd(job);
        }
    }
    // A conversion still pending belongs to a crop that failed.
    convert.TakeBackPending();
    StopEditing(picture);
    return result;
}

void* ITzToolCrop::CropPictureStart(ITzPicture* picture, const PTzRECT* rect)
{
    _tagPTzSIZE size = {0, 0};
    if (picture)
        picture->GetSize(&size);
    const PTzRECT whole = {0, 0, size.cx, size.cy};
    PTzRECT cut;
    if (!picture || !rect || !PTzRectIntersect(rect, &whole, &cut)) {
        PTzSetLastError(ITzERR_INVALID);
        return nullptr;
    }
    std::unique_ptr<CropJob, JobFree> job(new (std::nothrow) CropJob{picture, cut, nullptr, false, false, nullptr});
    if (!job) {
        PTzSetLastError(PTzERR_OUT_OF_MEMORY);
        return nullptr;
    }
    job->record = lumatra::NewCropRecord(m_toolID, cut, size, picture->GetLayerCount());
    return job->record ? job.release() : nullptr;
}

int ITzToolCrop::CropPicture(void* handle, uint32_t* /*progress*/)
{
    auto* job = static_cast<CropJob*>(handle);
    if (!job || job->ran)
        return 0;
    job->ran = true;
    ITzPicture& picture = *job->picture;
    _tagITzUNDOCROP& record = *job->record;
    // Pixels lifted by a drag would stay behind where the layers move: merged first.
    // Everything that needs memory comes before the first layer changes, the history's
    // steps included: the conversion the crop needed just before the crop, so that undo
    // takes both back together. (Should the history keep the conversion and refuse the
    // crop, the conversion stays as an undo step of its own.)
    if (record.layerCount != picture.GetLayerCount() || !lumatra::MergeFloatingFirst(picture) ||
        !KeepCroppedBlocks(picture, job->rect, record) || (job->conversion && !job->conversion->SavePending()) ||
        !picture.SaveUndoData(&record.head, 1)) {
        job->failed = true;
        return 0;
    }
    job->record = nullptr;
    CutLayers(picture, job->rect, record);
    return 0;
}

int ITzToolCrop::CropPictureEnd(void* handle)
{
    auto* job = static_cast<CropJob*>(handle);
    if (!job)
        return 1;
    const bool failed = job->failed;
    FreeJob(job);
    return failed ? 0 : 1;
}

int ITzToolCrop::CropPictureCancel(void* handle)
{
    if (handle)
        FreeJob(static_cast<CropJob*>(handle));
    return 1;
}
