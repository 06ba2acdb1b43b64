// The text tool's undo records: typing and deleting folded into the step before them,
// and the replay of each kind.
#include <utility>

#include "base/error_codes.h"
#include "base/memory.h"
#include "engine/picture/picture.h"
#include "engine/tools/tool_layer_manager_stack.h"
#include "engine/tools/tool_text.h"

namespace {

// Each text undo record is handled through its common header; this cast reads that header pointer
// as the start of the whole text record, so it suits only records this tool made.
_tagITzUNDOTEXT* TextRecord(_tagUNDODATABASE* head)
{
    return reinterpret_cast<_tagITzUNDOTEXT*>(head);
}

// Gives null when the index has no layer or a layer of another type, so callers need only one
// check. The type test comes before the dynamic_cast.
ITzLayerText* TextLayerAt(ITzPicture& picture, uint16_t index)
{
    ITzLayerBase* layer = picture.GetLayerbyIndex(index);
    return layer && layer->GetType() == ITzLAYERTYPE_TEXT ? dynamic_cast<ITzLayerText*>(layer) : nullptr;
}

}  // namespace

// Folds a typing or deletion step into the history's last record when both are text records of the
// same kind on the same layer, the last one holds a row and the new step starts where the last one
// ended. Undoing the merged record then reverts both steps. On success the pending record is
// released, so the caller must not save it.
bool ITzToolText::MergeIntoLast(ITzPicture& picture, _tagITzUNDOTEXT& record)
{
    _tagUNDODATABASE* head = nullptr;
    if (!picture.GetLastUndoData(&head) || head->toolID != ITzTOOLID_TEXT)
        return false;
    _tagITzUNDOTEXT& last = *TextRecord(head);
    if (last.kind != record.kind || last.layerIndex != record.layerIndex || !last.info.row)
        return false;
    _tagITzTEXTUNDOINFO& info = record.info;
    if (record.kind == ITzTEXTUNDO_TYPING) {
        // Typing merges only when its record carries no characters and starts at the last step's
        // after-end position, so only uninterrupted typing is joined.
        if (info.row->GetCharacterCount() != 0 || last.info.afterEnd != info.beforeStart)
            return false;
    } else {
        // Each deletion in a run must begin where the previous one left the caret.
        if (info.beforeStart != last.info.afterStart)
            return false;
        // A backward deletion's characters stood in front of the ones deleted before.
        const bool backward = info.beforeEnd < info.beforeStart;
        // After deleting "c" and then "b" with Backspace, the earlier row holds "c" and the new
        // "b" goes in at 0, giving "bc". A forward run appends at the character count.
        const uint32_t at = backward ? 0 : last.info.row->GetCharacterCount();
        // A nonzero result from the move refuses the merge, and the new record is saved on its
        // own.
        if (info.row->MoveAllTo(*last.info.row, at) != 0)
            return false;
    }
    // The merged record now ends where the new step ends, so undo restores the text from before
    // the whole run.
    last.info.afterStart = info.afterStart;
    last.info.afterEnd = info.afterEnd;
    picture.SetLastUndoData(head, 1);
    ReleasePendingUndoData();
    return true;
}

// Tried in order: nothing to save, an empty deletion (dropped), a merge into the last step, then a
// record of its own. Returns 1 only when the step is in the history.
int ITzToolText::SaveUndoData(ITzPicture* picture, int modifies)
{
    if (!picture || !m_undoData)
        return 0;
    _tagITzUNDOTEXT& record = *TextRecord(m_undoData);
    if (record.kind == ITzTEXTUNDO_DELETION && record.info.row->GetCharacterCount() == 0) {
        ReleasePendingUndoData();
        return 0;
    }
    if ((record.kind == ITzTEXTUNDO_TYPING || record.kind == ITzTEXTUNDO_DELETION) && MergeIntoLast(*picture, record))
        return 1;
    if (picture->SaveUndoData(m_undoData, modifies)) {
        // The history now holds the record, so the tool stops pointing at it.
        m_undoData = nullptr;
        return 1;
    }
    // A step the history cannot keep could never be undone: it is taken back.
    const int code = PTzLastErrorOr(PTzERR_OUT_OF_MEMORY);
    DoUndo(picture, m_undoData);
    ReleasePendingUndoData();
    PTzSetLastError(code);
    return 0;
}

// DoRedo calls this same method. For a new-layer record, the layer pointer decides the direction:
// null means the layer is in the picture and is taken out, and non-null means it is put back.
int ITzToolText::DoUndo(ITzPicture* picture, _tagUNDODATABASE* head)
{
    if (!picture || !head)
        return 0;
    _tagITzUNDOTEXT& record = *TextRecord(head);
    if (record.kind == ITzTEXTUNDO_NEW_LAYER) {
        if (!record.layer) {
            if (!TextLayerAt(*picture, record.layerIndex))
                return 0;
            // The static_cast holds because TextLayerAt has just confirmed a text layer at this
            // index.
            record.layer = static_cast<ITzLayerText*>(lumatra::TakeLayerOut(*picture, record.layerIndex));
            return record.layer ? 1 : 0;
        }
        // If the insert fails, the record keeps the layer, so a later release still destroys it.
        if (picture->InsertLayer(record.layerIndex, record.layer) != 0)
            return 0;
        picture->SetActiveLayerID(record.layerIndex);
        // The picture owns the layer again, so ReleaseUndoData must not destroy it.
        record.layer = nullptr;
        return 1;
    }
    ITzLayerText* layer = TextLayerAt(*picture, record.layerIndex);
    if (!layer)
        return 0;
    switch (record.kind) {
    case ITzTEXTUNDO_FONT:
        return layer->DoUndoFont(&record.info);
    case ITzTEXTUNDO_TYPING:
        return layer->DoUndoInput(&record.info);
    case ITzTEXTUNDO_DELETION:
        return layer->DoUndoDelete(&record.info);
    case ITzTEXTUNDO_REMOVAL:
        return layer->DoUndoRemove(&record.info);
    default:
        return 0;
    }
}

int ITzToolText::DoRedo(ITzPicture* picture, _tagUNDODATABASE* head)
{
    return DoUndo(picture, head);
}

// Frees the row of characters, any layer the record holds (present while a new-layer step stands
// undone) and the record itself.
int ITzToolText::ReleaseUndoData(_tagUNDODATABASE* head)
{
    if (!head)
        return 0;
    _tagITzUNDOTEXT* record = TextRecord(head);
    delete record->info.row;
    ITzLayerBase::DestroyLayer(record->layer);
    PTzPointFree(record);
    return 1;
}
