// The floating-layer tools' first stage and their record: making the floating layer,
// merging it with one undo step, and the pending record's life.
#include "engine/tools/tool_floating_base.h"

#include <new>

#include "base/error_codes.h"
#include "base/memory.h"
#include "engine/picture/picture.h"
#include "engine/pixels/layer_image.h"
#include "engine/pixels/undo_block_list.h"

ITzToolFloatingBase::ITzToolFloatingBase()
{
    m_toolID = ITzTOOLID_FLOATING;
}

ITzToolFloatingBase::~ITzToolFloatingBase()
{
    ReleasePendingUndoData();
}

ITzLayerImage* ITzToolFloatingBase::CreateFloatingLayer(ITzPicture* picture)
{
    ITzLayerImage* layer = ActiveImageLayer(picture);
    return layer ? layer->CreateFloatingLayer() : nullptr;
}

int ITzToolFloatingBase::MergeFloatingLayer(ITzPicture* picture)
{
    return MergeActiveLayer(picture, false);
}

int ITzToolFloatingBase::MergeActiveLayer(ITzPicture* picture, bool keepFloating)
{
    uint16_t index = 0;
    ITzLayerImage* layer = ActiveImageLayer(picture, &index);
    return layer ? MergeLayerAt(picture, layer, index, keepFloating) : 0;
}

int ITzToolFloatingBase::MergeLayerAt(ITzPicture* picture, ITzLayerImage* layer, uint16_t index,
                                      bool keepFloating)
{
    _tagITzUNDOFLOATING* record = FloatingRecord(GetUndoData(layer));
    if (!record)
        return 0;
    record->layerIndex = index;
    layer->GetBounds(&record->bounds);
    ITzUndoBlockListBase* list = GetUndoBlockList(record);
    // The layer merges all or nothing: without a floating layer back it kept it, and
    // the blocks it saved so far mean nothing.
    ITzLayerImage* floating = list ? layer->MergeFloatingLayer(list) : nullptr;
    if (!floating) {
        ReleasePendingUndoData();
        return 0;
    }
    if (picture->SaveUndoData(m_undoData, 1)) {
        m_undoData = nullptr;
        if (keepFloating)
            record->userData = floating;
        else
            ITzLayerBase::DestroyLayer(floating);
        return 1;
    }
    // A step the history cannot keep could never be undone: the merge is taken back and
    // the floating layer put back, as when the merge itself failed.
    const int code = PTzLastErrorOr(PTzERR_OUT_OF_MEMORY);
    const bool takenBack = TakeBackKeptBlocks(*layer, *record);
    ReleasePendingUndoData();
    if (takenBack) {
        layer->SetFloatingLayer(floating);
        PTzSetLastError(code);
        return 0;
    }
    // A merge that cut the layer's bounds cannot be taken back without memory: its
    // pixels stay, without a step.
    ITzLayerBase::DestroyLayer(floating);
    return 1;
}

bool ITzToolFloatingBase::TakeBackKeptBlocks(ITzLayerImage& layer, const _tagITzUNDOFLOATING& record)
{
    // Cutting the grid back to the record's bounds removes only blocks the edit added;
    // the kept blocks then swap places with the ones the edit wrote, which go with the
    // record. Nothing here allocates, so this works after a failure for want of memory.
    PTzRECT now;
    layer.GetBounds(&now);
    const bool grown = PTzRectEmpty(&record.bounds) ||
                       (now.left <= record.bounds.left && now.top <= record.bounds.top &&
                        now.right >= record.bounds.right && now.bottom >= record.bounds.bottom);
    if (!grown || layer.CutSize(&record.bounds) != 0)
        return false;
    if (!PTzRectEqual(&now, &record.bounds))
        layer.SizeChanged(&now);
    return !record.blockList || layer.UndoSwitchBlockData(record.blockList) != 0;
}

_tagUNDODATABASE* ITzToolFloatingBase::GetUndoData(ITzLayerImage* layer)
{
    if (!m_undoData)
        InitUndoData(layer);
    return m_undoData;
}

int ITzToolFloatingBase::InitUndoData(ITzLayerImage* layer)
{
    ReleasePendingUndoData();
    if (!layer)
        return 0;
    auto* record = static_cast<_tagITzUNDOFLOATING*>(PTzPointNew(sizeof(_tagITzUNDOFLOATING)));
    if (!record)
        return 0;
    *record = {{m_toolID}, 0, {}, layer->GetBlockType(), nullptr, 0, nullptr};
    m_undoData = &record->head;
    return 1;
}

int ITzToolFloatingBase::ReleaseUndoData(_tagUNDODATABASE* head)
{
    if (!head)
        return 0;
    _tagITzUNDOFLOATING* record = FloatingRecord(head);
    delete record->blockList;
    if (record->userData)
        ReleaseUndoUserData(record->userData);
    PTzPointFree(record);
    return 1;
}

ITzUndoBlockListBase* ITzToolFloatingBase::GetUndoBlockList(_tagITzUNDOFLOATING* record)
{
    if (!record)
        return nullptr;
    if (!record->blockList)
        record->blockList = new (std::nothrow) ITzUndoTwoLevelBlockList(record->blockType);
    return record->blockList;
}

int ITzToolFloatingBase::ReleaseUndoUserData(void* /*userData*/)
{
    return 1;
}

ITzLayerImage* ITzToolFloatingBase::ActiveImageLayer(ITzPicture* picture, uint16_t* index)
{
    if (!picture)
        return nullptr;
    const uint16_t active = picture->GetActiveLayerID();
    if (index)
        *index = active;
    ITzLayerBase* layer = picture->GetLayerbyIndex(active);
    return layer && layer->IsImageLayer() ? static_cast<ITzLayerImage*>(layer) : nullptr;
}

void ITzToolFloatingBase::DiscardFloatingLayer(ITzPicture* picture)
{
    ITzLayerImage* layer = ActiveImageLayer(picture);
    if (ITzLayerImage* floating = layer ? layer->RemoveFloatingLayer() : nullptr)
        ITzLayerBase::DestroyLayer(floating);
}
