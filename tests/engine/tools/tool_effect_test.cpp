// The brightness and contrast effect: its tone table, the blend through the selection
// against a scalar model, the run with its ticket and progress, cancel, and the 'leff'
// step undone, redone and freed through the undo factory.
#include "engine/tools/tool_effect_brightnees_contrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/memory_test_hooks.h"
#include "engine/pixels/layer_image_select.h"
#include "engine/pixels/merge_math.h"
#include "engine/pixels/undo_block_list.h"
#include "engine/tools/tool_factory.h"
#include "floating_test_support.h"
#include "paint_tool_support.h"

namespace {

using floating_test::Colour;
using floating_test::MakePicture;
using floating_test::Snapshot;
using floating_test::Take;
using lumatra::merge::Mul255;

// A layer kind of the tests' own that is no image layer.
class PlainLayer : public ITzLayerBase {};

// Casts the layer at the index to an image layer without checking its kind, so callers only pass
// indexes that hold image layers.
ITzLayerImage* ImageLayer(ITzPicture& picture, uint16_t index)
{
    return static_cast<ITzLayerImage*>(picture.GetLayerbyIndex(index));
}

// Runs the effect to its end: the handle (null when it did not start).
void* RunToEnd(ITzToolEffectBrightneesContrast& tool, uint32_t* progress = nullptr)
{
    // EffectStart gives null when the effect cannot start, and then no run is made; otherwise
    // EffectRun is called until it returns 0, each call writing the progress through the optional
    // pointer.
    void* handle = tool.EffectStart();
    if (handle)
        while (tool.EffectRun(handle, progress)) {
        }
    return handle;
}

// A fresh tool per call, so no ticket outlives the call: the result is EffectApply's, or 0 when
// the start was refused and nothing was changed.
int Apply(ITzPicture& picture, int8_t k, int8_t m)
{
    ITzToolEffectBrightneesContrast tool;
    tool.SetParameters(&picture, k, m);
    void* handle = RunToEnd(tool);
    return handle ? tool.EffectApply(handle) : 0;
}

// The tone table as the effect states it, for the model.
std::vector<uint8_t> ToneTable(int k, int m)
{
    std::vector<uint8_t> table(256);
    for (int i = 0; i < 256; ++i) {
        // For k = 10, m = 5, i = 100: divisor 235, numerator 105 * 255 + 117 = 26892, and 26892 /
        // 235 = 114, the entry the table test expects.
        const int divisor = 255 - 2 * k;
        // Inputs past 255 - 2k go straight to 255; below that the result is rounded by adding half
        // the divisor. The division truncates toward zero, so for k = 0, m = 127, i = 0 the
        // numerator -32258 gives -126, which the clamp turns into 0.
        const int value = i + k > 255 - k ? 255 : ((k - m + i) * 255 + (divisor >> 1)) / divisor;
        table[size_t(i)] = uint8_t(std::clamp(value, 0, 255));
    }
    return table;
}

// Installs a selection of the given values over the picture rectangle, through the
// selection's floating layer so that its bounds follow.
void SelectValues(ITzPicture& picture, const PTzRECT& rect, std::vector<uint8_t> values)
{
    // The new values are painted into a floating layer, written into the selection by merging, and
    // then the layer the merge returns is destroyed.
    auto* selection = dynamic_cast<ITzLayerImageSelect*>(picture.GetSelectionLayer(1));
    ASSERT_NE(selection, nullptr);
    ITzLayerImage* floating = selection->CreateFloatingLayer();
    ASSERT_NE(floating, nullptr);
    // The rectangle is cleared to 0 before the values are written, so each pixel of it holds
    // exactly the value given.
    floating_test::FillGray(floating, rect, 0);
    const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    // One byte per pixel with a row stride equal to the width, matching the size of the values
    // vector the callers build.
    _tagITzBITMAP bitmap = {width, height, width, 8, int32_t(PTzCOLORMODE_GRAY), values.data()};
    PTzRECT local;
    // SetRectData works in the layer's own coordinates, so the picture rectangle is converted
    // first.
    floating->PRECTtoLRECT(&rect, &local);
    ASSERT_EQ(floating->SetRectData(&local, &bitmap), 0);
    // The merge needs an undo list to write into; this one is local to the call, so no undo step
    // is left on the picture.
    ITzUndoTwoLevelBlockList undo(ITzBLOCKTYPE_GRAY);
    ITzLayerBase::DestroyLayer(selection->MergeFlatingLayer(&undo));
}

std::vector<uint8_t> SelectionValues(ITzPicture& picture, const PTzRECT& rect)
{
    const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    // Pixels that GetRectData leaves unwritten read as 0, that is, as unselected.
    std::vector<uint8_t> values(size_t(width) * size_t(height), 0);
    _tagITzBITMAP bitmap = {width, height, width, 8, int32_t(PTzCOLORMODE_GRAY), values.data()};
    ITzLayerImage* selection = picture.GetSelectionLayer(0);
    PTzRECT local;
    selection->PRECTtoLRECT(&rect, &local);
    // The values are read back from the selection itself, so the model uses what the layer keeps,
    // not what was asked for.
    selection->GetRectData(&local, &bitmap);
    return values;
}

TEST(BrightnessContrast, ToneTableKeepsIdentityAndClampsAtTheExtremesWithSignedDivision)
{
    struct Case {
        int8_t k, m;
        std::vector<std::pair<int, int>> entries;  // input, output
    };
    std::vector<std::pair<int, int>> identity;
    for (int i = 0; i < 256; ++i)
        identity.emplace_back(i, i);
    // Each case lists inputs with their expected outputs. For k = 127 the divisor is 1, so any
    // input above 0 reaches 255. For k = -128 the divisor is 511 and input 255 gives 32640 / 511 =
    // 63.
    const Case cases[] = {
        {0, 0, identity},
        {127, 127, {{0, 0}, {1, 255}, {2, 255}, {255, 255}}},
        {127, -128, {{0, 255}}},
        {-128, 0, {{0, 0}, {128, 0}, {255, 63}}},
        {-128, -128, {{255, 127}}},
        {-128, 127, {{0, 0}, {255, 0}}},
        // Negative numerators give 0, never a wrapped large value.
        {0, 127, {{0, 0}, {127, 0}, {128, 1}, {255, 128}}},
        {-1, 0, {{0, 0}, {255, 252}}},
        {0, -128, {{0, 128}, {200, 255}}},
        {64, 0, {{0, 129}, {126, 255}, {127, 255}, {128, 255}}},
        {10, 5, {{100, 114}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << int(test.k) << ", " << int(test.m));
        ITzPicture picture;
        MakePicture(picture, 1, {0, 0, 256, 2});
        ITzLayerImage* layer = ImageLayer(picture, 0);
        // Two rows of 256 pixels. Byte 0 of each pixel is 255, and the other three bytes hold the
        // column number, so the pixel in column x carries input x in every channel.
        std::vector<uint8_t> ramp(256 * 2 * 4);
        for (size_t i = 0; i < ramp.size(); i += 4)
            ramp[i] = 255, ramp[i + 1] = ramp[i + 2] = ramp[i + 3] = uint8_t(i / 4 % 256);
        _tagITzBITMAP bitmap = {256, 2, 256 * 4, 32, int32_t(PTzCOLORMODE_ARGB), ramp.data()};
        const PTzRECT all = {0, 0, 256, 2};
        layer->SetRectData(&all, &bitmap);
        Apply(picture, test.k, test.m);
        for (const auto& [input, output] : test.entries) {
            // Row 1 is read; both rows hold the same ramp.
            const _tagPTzCOLOR got = brush_stroke::ColourAt(layer, input, 1);
            EXPECT_EQ(got.components[0], output) << "input " << input;
            EXPECT_EQ(got.components[2], output) << "input " << input;
            EXPECT_EQ(got.alpha, 255);
        }
    }
}

// Blocks of 256: (0,0) noise under varying values, (1,0) a uniform colour under varying
// values, (2,0) noise under 128, (0,1) noise under 255, (1,1) a uniform colour under 128,
// (2,1) noise outside the selection. Every pixel against the model, with and without the
// selection.
TEST(BrightnessContrast, EveryPixelMatchesTheScalarBlendThroughTheSelection)
{
    // Six blocks of 256 x 256: three across and two down.
    const PTzRECT all = {0, 0, 768, 512};
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selection" : "no selection");
        ITzPicture picture;
        MakePicture(picture, 1, all);
        ITzLayerImage* layer = ImageLayer(picture, 0);
        // Two of the blocks get a single uniform colour; the others keep the noise that
        // MakePicture leaves.
        const _tagPTzCOLOR flat = Colour(200, 40, 200, 90);
        for (const PTzRECT& block : {PTzRECT{256, 0, 512, 256}, PTzRECT{256, 256, 512, 512}})
            layer->FillRect(&block, &flat);
        if (selected) {
            std::vector<uint8_t> values(768 * 512);
            for (int32_t y = 0; y < 512; ++y)
                for (int32_t x = 0; x < 768; ++x) {
                    // column and row index the 256-pixel blocks. The branches give the values
                    // named in the comment above the test: varying values over blocks (0,0) and
                    // (1,0), 255 over (0,1), 0 over (2,1), and 128 elsewhere.
                    const int column = x / 256, row = y / 256;
                    uint8_t& value = values[size_t(y) * 768 + size_t(x)];
                    if (row == 0 && column < 2)
                        value = uint8_t((x * 7 + y * 3) % 256);
                    else if (row == 1 && column == 0)
                        value = 255;
                    else if (column == 2 && row == 1)
                        value = 0;
                    else
                        value = 128;
                }
            SelectValues(picture, all, values);
        }
        // Without a selection every pixel counts as fully selected, so the expected result is the
        // table value alone.
        const std::vector<uint8_t> mask = selected ? SelectionValues(picture, all) : std::vector<uint8_t>(768 * 512, 255);
        const Snapshot before = Take(layer);
        ASSERT_EQ(Apply(picture, 45, -20), 1);
        const Snapshot after = Take(layer);
        const std::vector<uint8_t> table = ToneTable(45, -20);
        Snapshot expected = before;
        // The model leaves byte 0 of each pixel as it was. Bytes 1 to 3 become Mul255(table value,
        // s) plus Mul255(old value, 255 - s), where s is the selection value. A value of 0 keeps
        // the old byte, and 255 takes the table value.
        for (size_t pixel = 0; pixel < mask.size(); ++pixel) {
            const int s = mask[pixel];
            for (size_t c = 1; c < 4; ++c) {
                uint8_t& byte = expected.pixels[pixel * 4 + c];
                byte = uint8_t(Mul255(table[byte], s) + Mul255(byte, 255 - s));
            }
        }
        // The whole layer is compared byte for byte, so any pixel outside the model, including the
        // unselected block, fails the test.
        EXPECT_TRUE(after == expected);
    }
}

TEST(BrightnessContrast, ApplyUndoRedoUndoGiveTheLayerBytesAndOneStep)
{
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selection" : "no selection");
        ITzPicture picture;
        MakePicture(picture, 2, {0, 0, 600, 300});
        // The effect works on the active layer; index 1 is used so that the undo has a different
        // layer to make active again.
        ITzLayerImage* layer = ImageLayer(picture, 1);
        if (selected)
            SelectValues(picture, {100, 50, 400, 290}, std::vector<uint8_t>(300 * 240, 128));
        const Snapshot before = Take(layer);
        ASSERT_EQ(Apply(picture, 30, 10), 1);
        // The ticket taken at start is given back by the apply.
        EXPECT_TRUE(picture.AbleEditing());
        const Snapshot after = Take(layer);
        ASSERT_FALSE(after == before);

        // Replayed on a picture whose layer at the record's index is no image layer, the
        // record changes nothing and says so.
        _tagUNDODATABASE* record = nullptr;
        ASSERT_NE(picture.GetLastUndoData(&record), 0);
        EXPECT_EQ(record->toolID, ITzTOOLID_EFFECT);
        ITzPicture other;
        other.Create(600, 300);
        other.InsertLayer(0, new ITzLayerImageARGB());
        other.InsertLayer(1, new PlainLayer());
        EXPECT_EQ(DoUndoByToolID(record, &other), 0);
        EXPECT_EQ(DoRedoByToolID(record, &other), 0);

        // Layer 0 is made active before the undo, so the check after it shows the undo itself
        // chose layer 1.
        picture.SetActiveLayerID(0);
        paint_tools::ExpectUndoRedoUndo(picture, layer, before, after);
        EXPECT_EQ(picture.GetActiveLayerID(), 1) << "the undone layer is made active";
        EXPECT_EQ(picture.DoUndo(), 0) << "one step only";
    }
}

TEST(BrightnessContrast, AFloatingLayerLeftOnTheLayerIsMergedFirstAndUndoneWithTheEffect)
{
    ITzPicture picture;
    MakePicture(picture, 1, {0, 0, 300, 300});
    ITzLayerImage* layer = ImageLayer(picture, 0);
    const Snapshot before = Take(layer);
    // The floating layer is left on the layer when the effect starts, carrying paint that the
    // layer below it does not have.
    ITzLayerImage* floating = layer->CreateFloatingLayer();
    ASSERT_NE(floating, nullptr);
    const _tagPTzCOLOR red = Colour(255, 255, 0, 0);
    const PTzRECT square = {20, 20, 120, 120};
    floating->FillRect(&square, &red);
    ASSERT_EQ(Apply(picture, 0, 40), 1);
    EXPECT_EQ(layer->GetFloatingLayer(), nullptr);
    const _tagPTzCOLOR merged = brush_stroke::ColourAt(layer, 50, 50);
    // The floating square's first component is 255, so the merged pixel must be the table entry
    // for 255.
    EXPECT_EQ(merged.components[0], ToneTable(0, 40)[255]) << "the effect saw the floating layer's paint";
    ASSERT_NE(picture.DoUndo(), 0);
    // After one undo the floating layer exists again and the layer holds its old pixels.
    EXPECT_TRUE(Take(layer) == before) << "one undo takes back the effect and the merge before it";
    EXPECT_NE(layer->GetFloatingLayer(), nullptr);
}

TEST(BrightnessContrast, TheTicketIsHeldFromStartToApplyOrCancelAndProgressCountsTheArea)
{
    // The same run is finished once by apply and once by cancel; both must give back the ticket.
    for (const bool cancel : {false, true}) {
        ITzPicture picture;
        MakePicture(picture, 1, {0, 0, 600, 600});
        // The selection's bounds cover 2 x 2 of the layer's 3 x 3 blocks.
        SelectValues(picture, {10, 10, 400, 400}, std::vector<uint8_t>(390 * 390, 255));
        ITzToolEffectBrightneesContrast tool;
        tool.SetParameters(&picture, 20, 0);
        // While the handle is held, a second start, editing, and undo are all refused.
        void* handle = tool.EffectStart();
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(tool.EffectStart(), nullptr) << "one effect at a time";
        EXPECT_FALSE(picture.AbleEditing());
        EXPECT_EQ(picture.DoUndo(), 0);
        std::vector<uint32_t> seen;
        uint32_t progress = 0;
        while (tool.EffectRun(handle, &progress))
            seen.push_back(progress);
        // A 600 x 600 layer has 3 x 3 blocks of 256. The selection from 10 to 400 reaches blocks 0
        // and 1 on each axis, so four runs report 25, 50, 75 and 100.
        EXPECT_EQ(seen, (std::vector<uint32_t>{25, 50, 75, 100}));
        EXPECT_EQ(progress, 100u);
        // Any pointer the tool did not hand out is refused, and the given handle keeps its state.
        EXPECT_EQ(tool.EffectRun(&progress, &progress), 0) << "a handle the tool did not give";
        if (cancel)
            EXPECT_EQ(tool.EffectCancel(handle), 1);
        else
            EXPECT_EQ(tool.EffectApply(handle), 1);
        EXPECT_TRUE(picture.AbleEditing());
        // After apply or cancel the handle is no longer known to the tool.
        EXPECT_EQ(tool.EffectApply(handle), 0) << "the handle is gone";
    }
}

// Cancelled by the call or by the tool's end, after some runs or none.
TEST(BrightnessContrast, CancelAfterSomeRunsRestoresEveryBlock)
{
    for (const bool byDestruction : {false, true}) {
        // The 700 x 300 selection reaches 3 x 2 blocks of the layer. 0 runs cancels before any
        // block is changed, 1 and 3 cancel partway, and 100 is more runs than the effect takes;
        // the loop stops as soon as EffectRun returns 0.
        for (const int runs : {0, 1, 3, 100}) {
            SCOPED_TRACE(testing::Message() << (byDestruction ? "destroyed" : "cancelled") << " after " << runs);
            ITzPicture picture;
            MakePicture(picture, 1, {0, 0, 700, 500});
            ITzLayerImage* layer = ImageLayer(picture, 0);
            SelectValues(picture, {0, 0, 700, 300}, std::vector<uint8_t>(700 * 300, 200));
            const Snapshot before = Take(layer);
            {
                ITzToolEffectBrightneesContrast tool;
                tool.SetParameters(&picture, -40, 30);
                void* handle = tool.EffectStart();
                ASSERT_NE(handle, nullptr);
                for (int i = 0; i < runs && tool.EffectRun(handle, nullptr); ++i) {
                }
                // In the destroyed case the tool goes out of scope with the handle still open, and
                // its destructor must undo the blocks already changed.
                if (!byDestruction) {
                    EXPECT_EQ(tool.EffectCancel(handle), 1);
                }
            }
            EXPECT_TRUE(Take(layer) == before);
            EXPECT_TRUE(picture.AbleEditing());
            EXPECT_EQ(picture.DoUndo(), 0) << "a cancelled effect leaves no step";
        }
    }
}

TEST(BrightnessContrast, AnEffectThatTouchesNoBlockSavesNothing)
{
    struct Case {
        const char* name;
        // An empty rectangle means no selection is installed.
        PTzRECT selection;  // none when empty
        bool missingBlocks;
    };
    const Case cases[] = {
        {"a selection beside the layer", {450, 450, 600, 600}, false},
        {"a selection over missing blocks", {0, 0, 300, 300}, true},
        {"a layer of missing blocks", {0, 0, 0, 0}, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ITzPicture picture;
        picture.Create(600, 600);
        auto* layer = new ITzLayerImageARGB();
        const PTzRECT bounds = {0, 0, 400, 400};
        // A second argument of 0 gives a layer whose blocks are missing, so even a selection over
        // it finds nothing to change.
        layer->SetSize(&bounds, test.missingBlocks ? 0 : 1);
        picture.InsertLayer(0, layer);
        // The first case selects 450 to 600 on each axis, which lies wholly beside the layer's 0
        // to 400 bounds.
        if (!PTzRectEmpty(&test.selection)) {
            const int32_t width = test.selection.right - test.selection.left;
            const int32_t height = test.selection.bottom - test.selection.top;
            SelectValues(picture, test.selection, std::vector<uint8_t>(size_t(width) * size_t(height), 255));
        }
        const Snapshot before = Take(layer);
        EXPECT_EQ(Apply(picture, 50, 50), 0);
        EXPECT_TRUE(Take(layer) == before);
        // Nothing was touched, so the picture is not marked modified and no undo step exists.
        EXPECT_EQ(picture.IsModified(), 0);
        EXPECT_EQ(picture.DoUndo(), 0);
        EXPECT_TRUE(picture.AbleEditing());
    }
}

TEST(BrightnessContrast, ABlockThatCannotBeKeptStopsTheRunAndApplyOrCancelTakesItBack)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancel" : "apply");
        ITzPicture picture;
        // Two blocks of 256: the left one is filled flat, and the right one keeps MakePicture's
        // varied content.
        MakePicture(picture, 1, {0, 0, 512, 256});
        ITzLayerImage* layer = ImageLayer(picture, 0);
        const PTzRECT left = {0, 0, 256, 256};
        const _tagPTzCOLOR flat = Colour(255, 100, 100, 100);
        layer->FillRect(&left, &flat);  // uniform: its backup needs no channel page
        const Snapshot before = Take(layer);
        ITzToolEffectBrightneesContrast tool;
        tool.SetParameters(&picture, 0, -60);
        void* handle = tool.EffectStart();
        ASSERT_NE(handle, nullptr);
        // Copies of 65,536-byte channels are refused: the flat block is changed, then the
        // noise block cannot be kept.
        PTzTestSetAllocationCeiling(60000);
        int steps = 0;
        while (tool.EffectRun(handle, nullptr))
            ++steps;
        PTzTestSetAllocationCeiling(0);
        EXPECT_EQ(steps, 1) << "the run stops at the block it cannot keep";
        // The flat block's channels were 100, and they now hold the table value, showing the first
        // run did change it.
        EXPECT_EQ(brush_stroke::ColourAt(layer, 10, 10).components[0], ToneTable(0, -60)[100]);
        if (cancel) {
            EXPECT_EQ(tool.EffectCancel(handle), 1);
        } else {
            // Apply refuses the partial result and reports a memory error code; cancel succeeds.
            // In both cases the changed block is restored and no undo step is left.
            EXPECT_EQ(tool.EffectApply(handle), 0);
            EXPECT_TRUE(paint_tools::IsMemoryCode(PTzGetLastError())) << PTzGetLastError();
        }
        EXPECT_TRUE(Take(layer) == before);
        EXPECT_EQ(picture.DoUndo(), 0);
        EXPECT_TRUE(picture.AbleEditing());
    }
}

TEST(BrightnessContrast, AnActiveLayerThatIsNoImageLayerIsRefusedWithTheTicketGivenBack)
{
    ITzPicture picture;
    MakePicture(picture, 1, {0, 0, 300, 200});
    ASSERT_EQ(picture.InsertLayer(1, new PlainLayer()), 0);
    picture.SetActiveLayerID(1);
    ITzToolEffectBrightneesContrast tool;
    // Before SetParameters no picture is known, so start is refused.
    EXPECT_EQ(tool.EffectStart(), nullptr) << "no picture named";
    tool.SetParameters(&picture, 10, 10);
    // The active layer is a PlainLayer, so start is refused. AbleEditing being true afterwards
    // shows that any ticket taken was given back.
    EXPECT_EQ(tool.EffectStart(), nullptr);
    EXPECT_TRUE(picture.AbleEditing());
    EXPECT_EQ(picture.DoUndo(), 0);
}

// LeakSanitizer reports what a release after undo or after redo leaves behind.
TEST(BrightnessContrast, LeffRecordsAreFreedThroughTheFactoryAfterUndoAndAfterRedo)
{
    // The record is released after no replay, after an undo, and after an undo and a redo,
    // covering each state it can be freed in.
    for (const int replays : {0, 1, 2}) {
        ITzPicture picture;
        MakePicture(picture, 1, {0, 0, 300, 300});
        SelectValues(picture, {0, 0, 200, 200}, std::vector<uint8_t>(200 * 200, 90));
        ASSERT_EQ(Apply(picture, 25, -5), 1);
        if (replays >= 1) {
            ASSERT_NE(picture.DoUndo(), 0);
        }
        if (replays >= 2) {
            ASSERT_NE(picture.DoRedo(), 0);
        }
        // ClearModified releases the picture's undo records; the DoUndo returning 0 afterwards
        // shows nothing is left to undo.
        picture.ClearModified();
        EXPECT_EQ(picture.DoUndo(), 0);
    }
}

}  // namespace
