// The layer merges: merge down, merge visible and flatten undone and redone exactly, the
// merged layer's name, the refusals, the merged pixels (never the mask-editing overlay),
// and what releasing a merge record frees before and after an undo.
#include <gtest/gtest.h>

#include <memory>

#include "base/memory_test_hooks.h"
#include "engine/picture/layer_text.h"
#include "engine/tools/tool_layer_merge.h"
#include "tool_layer_test_support.h"

using namespace layer_test;
using floating_test::Colour;
using floating_test::ImageLayer;
using floating_test::MakePicture;

namespace {

template <typename Edit>
void ExpectExactUndoRedo(ITzPicture& picture, Edit edit)
{
    // The state is compared in two rounds of undo and redo, so each one can be replayed more than
    // once and still reproduce the same state.
    const PictureState before = State(picture);
    ASSERT_EQ(edit(), 1);
    const PictureState after = State(picture);
    for (int round = 0; round < 2; ++round) {
        ASSERT_NE(picture.DoUndo(), 0);
        EXPECT_EQ(State(picture), before);
        ASSERT_NE(picture.DoRedo(), 0);
        EXPECT_EQ(State(picture), after);
    }
}

void Fill(ITzPicture& picture, uint16_t index, const PTzRECT& rect, const _tagPTzCOLOR& colour)
{
    ImageLayer(picture, index)->FillRect(&rect, &colour);
}

// The 32-bit pixel of a layer at a picture point.
std::vector<uint8_t> PixelAt(ITzLayerImage* layer, int32_t x, int32_t y)
{
    // 0xEE fills the buffer beforehand, so a read that writes nothing cannot pass as a pixel.
    std::vector<uint8_t> pixel(4, 0xEE);
    _tagITzBITMAP bitmap = {1, 1, 4, 32, int32_t(PTzCOLORMODE_ARGB), pixel.data()};
    PTzRECT local;
    const PTzRECT at = {x, y, x + 1, y + 1};
    // GetRectData takes layer coordinates, so the picture point is converted first.
    layer->PRECTtoLRECT(&at, &local);
    layer->GetRectData(&local, &bitmap);
    return pixel;
}

}  // namespace

TEST(LayerMergeUndo, EachMergeIsUndoneAndRedoneExactly)
{
    ITzPicture picture;
    MakePicture(picture, 4, {0, 0, 300, 280});
    // Layer 1 gets opacity 90 and an erase merge type, so merging onto it uses attributes other
    // than the defaults.
    picture.GetLayerbyIndex(1)->SetOpacity(90);
    picture.GetLayerbyIndex(1)->SetMergeType(ITzMERGE_ERASE);
    picture.SetActiveLayerID(3);
    ITzToolLayerMerge merge;
    // The three merges run one after another on the same picture, each starting from what the
    // previous merge and its redo left.
    ExpectExactUndoRedo(picture, [&] { return merge.MergeLayerDown(&picture); });
    // Layer 0 is hidden before merge visible, so that merge leaves a layer out.
    picture.GetLayerbyIndex(0)->Setvisibility(0);
    ExpectExactUndoRedo(picture, [&] { return merge.MergeVisible(&picture); });
    ExpectExactUndoRedo(picture, [&] { return merge.MergeLayers(&picture); });
    EXPECT_EQ(picture.GetLayerCount(), 1);
    EXPECT_NE(picture.IsModified(), 0);
}

// Merge all (also over a hidden bottom layer, which adds nothing to it), merge visible over
// a hidden bottom layer, and merge down onto an image layer and onto a text layer, whose
// rendered image does not carry its name.
TEST(LayerMergeNames, TheMergedLayerBearsTheNameOfTheLowestLayerMergedThroughUndoAndRedo)
{
    const struct {
        const char* merge;
        bool textLayer;     // layer 1 is a text layer
        uint16_t hidden;    // a hidden layer, or 4 for none
        // A pointer to the merge member function to call, so each case runs through the same code
        // below.
        int (ITzToolLayerMerge::*run)(ITzPicture*);
        uint16_t index;     // where the merged layer lands
        std::u16string name;
    } cases[] = {
        {"all", false, 4, &ITzToolLayerMerge::MergeLayers, 0, u"Layer 0"},
        {"visible", false, 0, &ITzToolLayerMerge::MergeVisible, 1, u"Layer 1"},
        {"down", false, 4, &ITzToolLayerMerge::MergeLayerDown, 1, u"Layer 1"},
        {"down onto text", true, 4, &ITzToolLayerMerge::MergeLayerDown, 1, u"Layer 1"},
        {"all with text", true, 4, &ITzToolLayerMerge::MergeLayers, 0, u"Layer 0"},
        {"all over a hidden bottom", false, 0, &ITzToolLayerMerge::MergeLayers, 0, u"Layer 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.merge);
        ITzPicture picture;
        MakePicture(picture, 4);
        // Layer 1 is replaced with a text layer. The name loop below then names it like the
        // others, so the merge must keep that name even though the text layer's rendered image
        // does not carry it.
        if (c.textLayer) {
            const PTzPOINT at = {20, 20};
            ITzLayerBase* replaced = nullptr;
            ASSERT_EQ(picture.RemoveLayer(1, &replaced), 0);
            ITzLayerBase::DestroyLayer(replaced);
            ASSERT_EQ(picture.InsertLayer(1, new ITzLayerText(picture.GetTextManager(), &at)), 0);
        }
        for (uint16_t i = 0; i < 4; ++i) {
            const std::u16string name = u"Layer " + std::u16string(1, char16_t(u'0' + i));
            picture.GetLayerbyIndex(i)->SetName(name.c_str());
        }
        if (c.hidden < 4)
            picture.GetLayerbyIndex(c.hidden)->Setvisibility(0);
        picture.SetActiveLayerID(2);
        ITzToolLayerMerge merge;
        // The name is checked after the second redo, so it survives undo and redo.
        ExpectExactUndoRedo(picture, [&] { return (merge.*c.run)(&picture); });
        EXPECT_TRUE(picture.GetLayerbyIndex(c.index)->GetName() == c.name);
    }
}

TEST(LayerMerge, MergeDownIsRefusedOnTheBottomOrWithAHiddenLayer)
{
    ITzPicture picture;
    MakePicture(picture, 3);
    const PictureState before = State(picture);
    ITzToolLayerMerge merge;
    picture.SetActiveLayerID(0);
    // With the bottom layer active, there is no layer below to merge into.
    EXPECT_EQ(ITzToolLayerMerge::CanMergeDown(&picture), 0);
    EXPECT_EQ(merge.MergeLayerDown(&picture), 0);
    // A hidden layer as either the upper or the lower layer makes merge down refused. Visibility
    // is restored after each case so the next starts clean.
    for (uint16_t hidden : {1, 2}) {
        picture.SetActiveLayerID(2);
        picture.GetLayerbyIndex(hidden)->Setvisibility(0);
        EXPECT_EQ(ITzToolLayerMerge::CanMergeDown(&picture), 0);
        EXPECT_EQ(merge.MergeLayerDown(&picture), 0);
        picture.GetLayerbyIndex(hidden)->Setvisibility(1);
    }
    EXPECT_EQ(ITzToolLayerMerge::CanMergeDown(&picture), 1);
    EXPECT_EQ(merge.MergeLayerDown(nullptr), 0);
    EXPECT_EQ(ITzToolLayerMerge::CanMergeDown(nullptr), 0);
    // The active layer is set to 2 before comparing, so the comparison checks that the refused
    // calls left nothing else changed.
    picture.SetActiveLayerID(2);
    EXPECT_EQ(State(picture), before);
    EXPECT_EQ(picture.DoUndo(), 0);
}

TEST(LayerMerge, MergeDownPutsTheUpperLayerOverACopyOfTheLowerOne)
{
    ITzPicture picture;
    MakePicture(picture, 3);
    // The lower layer is filled opaque, and the upper layer is cleared to transparent apart from
    // an opaque square at 10 to 100.
    Fill(picture, 1, {0, 0, 300, 300}, Colour(255, 0, 0, 200));
    Fill(picture, 2, {0, 0, 300, 300}, Colour(0, 0, 0, 0));
    Fill(picture, 2, {10, 10, 100, 100}, Colour(255, 200, 0, 0));
    ITzLayerBase* lower = picture.GetLayerbyIndex(1);
    const uint16_t link = lower->GetLinkNumber();
    ITzToolLayerMerge merge;
    ASSERT_EQ(merge.MergeLayerDown(&picture), 1);
    ASSERT_EQ(picture.GetLayerCount(), 2);
    EXPECT_EQ(picture.GetActiveLayerID(), 1);
    ITzLayerImage* merged = ImageLayer(picture, 1);
    // The merged layer is a new object that keeps the lower layer's link number.
    EXPECT_NE(merged, lower);
    EXPECT_EQ(merged->GetLinkNumber(), link);
    // Inside the square the upper layer's opaque colour shows; outside it the lower layer shows
    // through the transparent upper layer.
    EXPECT_EQ(PixelAt(merged, 50, 50), (std::vector<uint8_t>{255, 200, 0, 0}));
    EXPECT_EQ(PixelAt(merged, 200, 200), (std::vector<uint8_t>{255, 0, 0, 200}));
}

TEST(LayerMerge, MergeVisibleLandsAboveTheHiddenLayerBelowTheActiveOne)
{
    ITzPicture picture;
    MakePicture(picture, 3);
    ITzLayerBase* hidden = picture.GetLayerbyIndex(1);
    hidden->Setvisibility(0);
    picture.SetActiveLayerID(2);
    EXPECT_EQ(ITzToolLayerMerge::CanMergeVisible(&picture), 1);
    ITzToolLayerMerge merge;
    ASSERT_EQ(merge.MergeVisible(&picture), 1);
    ASSERT_EQ(picture.GetLayerCount(), 2);
    // The hidden layer keeps its object and moves down to index 0, and the merged layer sits above
    // it as the active one.
    EXPECT_EQ(picture.GetLayerbyIndex(0), hidden);
    EXPECT_EQ(picture.GetActiveLayerID(), 1);
    // Only one visible layer is left, so a further merge visible is not offered.
    EXPECT_EQ(ITzToolLayerMerge::CanMergeVisible(&picture), 0);

    picture.GetLayerbyIndex(1)->Setvisibility(0);
    EXPECT_EQ(merge.MergeVisible(&picture), 0);
}

TEST(LayerMerge, FlattenOfOneLayerReplacesItWithoutTheMaskOverlay)
{
    ITzPicture picture;
    MakePicture(picture, 1);
    Fill(picture, 0, {0, 0, 300, 300}, Colour(255, 30, 60, 90));
    ITzLayerImage* selection = picture.GetSelectionLayer(1);
    ASSERT_NE(selection, nullptr);
    floating_test::FillGray(selection, {0, 0, 300, 300}, 255);
    // Erasing, the overlay changes every pixel it is drawn over.
    selection->SetMergeType(ITzMERGE_ERASE);
    picture.SetMaskEditingMode(1);
    ITzLayerImage* original = ImageLayer(picture, 0);
    const floating_test::Snapshot pixels = floating_test::Take(original);
    // A single layer is not offered for merging, yet MergeLayers still replaces it with a new
    // layer of the same pixels.
    EXPECT_EQ(ITzToolLayerMerge::CanMergeLayers(&picture), 0);
    ITzToolLayerMerge merge;
    ASSERT_EQ(merge.MergeLayers(&picture), 1);
    ASSERT_EQ(picture.GetLayerCount(), 1);
    EXPECT_NE(ImageLayer(picture, 0), original);
    EXPECT_TRUE(floating_test::Take(ImageLayer(picture, 0)) == pixels);
}

TEST(LayerMergeRelease, OnlyTheSideOutOfThePictureIsFreed)
{
    for (bool undone : {false, true}) {
        DestroyCounter counter;
        ITzPicture picture;
        MakePicture(picture, 3);
        ITzLayerBase* listed[2] = {picture.GetLayerbyIndex(1), picture.GetLayerbyIndex(2)};
        counter.Watch(listed[0]);
        counter.Watch(listed[1]);
        ITzToolLayerMerge merge;
        ASSERT_EQ(merge.MergeLayerDown(&picture), 1);
        // The merged layer is watched too. After the merge the record holds the two original
        // layers; after an undo it holds only the merged one.
        counter.Watch(picture.GetLayerbyIndex(1));
        if (undone) {
            ASSERT_NE(picture.DoUndo(), 0);
        }
        // ClearModified releases the record. Only the layers not in the picture are destroyed: 2
        // without the undo, 1 with it.
        picture.ClearModified();
        EXPECT_EQ(counter.destroyed, undone ? 1 : 2) << "undone " << undone;
        // The upper original is back at index 2 only when the merge was undone.
        EXPECT_EQ(picture.GetLayerbyIndex(2) == listed[1], undone);
    }
}

TEST(LayerMergeRelease, MergeUndoThenANewEditAndClosingFreeEachLayerOnce)
{
    DestroyCounter counter;
    auto picture = std::make_unique<ITzPicture>();
    MakePicture(*picture, 4);
    for (uint16_t i = 0; i < 4; ++i)
        counter.Watch(picture->GetLayerbyIndex(i));
    ITzToolLayerMerge merge;
    ASSERT_EQ(merge.MergeVisible(picture.get()), 1);
    counter.Watch(picture->GetLayerbyIndex(0));
    ASSERT_NE(picture->DoUndo(), 0);
    // The new merge drops the undone record, which frees the merged layer from merge visible and
    // nothing else.
    ASSERT_EQ(merge.MergeLayerDown(picture.get()), 1);  // drops the undone record
    EXPECT_EQ(counter.destroyed, 1);
    picture.reset();
    // Destroying the picture frees the four original layers, which the undo put back, so the count
    // reaches 5.
    EXPECT_EQ(counter.destroyed, 5);  // the four layers and the merged one
}

TEST(LayerMergeRelease, AMergeThatCannotFinishLeavesThePictureAsItWas)
{
    bool merged = false;
    // The allocation countdown rises from 0 until merge visible first succeeds. Each failing count
    // must leave the picture's state as it was, and the success is undone and compared in the same
    // way.
    for (int64_t allowed = 0; allowed < 400 && !merged; ++allowed) {
        ITzPicture picture;
        MakePicture(picture, 3);
        const PictureState before = State(picture);
        ITzToolLayerMerge merge;
        PTzTestSetAllocationCountdown(allowed);
        merged = merge.MergeVisible(&picture) == 1;
        PTzTestSetAllocationCountdown(-1);
        if (merged) {
            ASSERT_NE(picture.DoUndo(), 0);
        }
        EXPECT_EQ(State(picture), before) << "allowed " << allowed;
    }
    EXPECT_TRUE(merged);
}
