// The rotate tool: the stepwise turn of every layer and the selection, its progress,
// undo and redo across block borders, the refusal of text layers, and jobs that fail or
// are cancelled halfway.
#include "engine/tools/tool_rotate_special.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/pixels/rotate.h"
#include "tool_resize_test_support.h"

using namespace floating_test;
using namespace picture_job_test;

namespace {

// Width and height differ, so a quarter turn must swap them: the tests expect 520 x 600
// afterwards.
constexpr _tagPTzSIZE kPictureSize = {600, 520};
// The selection lies off the centre, so its turned bounds differ for each of the three turn types.
constexpr PTzRECT kSelected = {100, 240, 330, 300};

// ScriptedLayer keeps static state, read as ScriptedLayer::steps and scripted through Reset(n). It
// is reset before each test so counts and scripted failures do not carry over.
class RotateTest : public ::testing::Test {
protected:
    void SetUp() override { ScriptedLayer::Reset(); }

    // Runs one whole job and returns what RotatePictureEnd gives back. It opens editing, starts
    // the job, then calls RotatePicture until a step returns 0, whether the job finished or
    // failed. Every step's result goes into results, and the percent goes into progress when it is
    // given. So the last entry of results is always 0, and its size is the number of steps taken.
    // Editing is stopped after the end call.
    int Rotate(uint32_t type, std::vector<uint32_t>* progress = nullptr)
    {
        EXPECT_EQ(tool.StartEditing(&picture), 1);
        void* job = tool.RotatePictureStart(&picture, type);
        EXPECT_NE(job, nullptr);
        uint32_t percent = 0;
        // The loop has no bound of its own: it relies on RotatePicture returning 0 at some step.
        while (true) {
            const int result = tool.RotatePicture(job, &percent);
            results.push_back(result);
            if (progress)
                progress->push_back(percent);
            if (!result)
                break;
        }
        // Tests expect 1 here after a completed job and 0 after a step failed.
        const int result = tool.RotatePictureEnd(job);
        tool.StopEditing(&picture);
        return result;
    }

    ITzPicture picture;
    ITzToolRotateSpecial tool;
    std::vector<int> results;
};

// Type 4 lies outside the three turn types. A null picture also gets no job. The calls that take a
// job accept null: stepping gives 0, and ending or cancelling gives 1.
TEST_F(RotateTest, StartRefusesTypeZeroAndUnknownTypes)
{
    MakeScriptedPicture(picture, 1, kPictureSize);
    EXPECT_EQ(tool.RotatePictureStart(&picture, ITzROTATS_NONE), nullptr);
    EXPECT_EQ(tool.RotatePictureStart(&picture, 4), nullptr);
    EXPECT_EQ(tool.RotatePictureStart(nullptr, ITzROTATS_HALF), nullptr);
    EXPECT_EQ(tool.RotatePicture(nullptr, nullptr), 0);
    EXPECT_EQ(tool.RotatePictureEnd(nullptr), 1);
    EXPECT_EQ(tool.RotatePictureCancel(nullptr), 1);
}

// The start call is passed as a lambda so the helper can run it itself and check the picture
// around it.
TEST_F(RotateTest, APictureWithATextLayerIsRefusedBeforeAnythingChanges)
{
    for (const uint32_t type : {ITzROTATS_CLOCKWISE, ITzROTATS_COUNTERCLOCKWISE, ITzROTATS_HALF}) {
        SCOPED_TRACE(type);
        ITzPicture local;
        MakeScriptedPicture(local, 2, kPictureSize);
        ASSERT_NE(Select(local, kSelected), nullptr);
        ExpectTextLayerRefusedBeforeAnythingChanges(local, [&] { return tool.RotatePictureStart(&local, type); });
    }
    // steps is reset only in SetUp, so 0 here covers all three tries: no layer was ever stepped.
    EXPECT_EQ(ScriptedLayer::steps, 0);
}

// A point (x, y) of a W x H picture lies at (H - 1 - y, x) after a clockwise quarter turn.
TEST_F(RotateTest, AClockwiseTurnMovesEveryPixelAndSwapsTheSize)
{
    MakeScriptedPicture(picture, 1, kPictureSize);
    const Snapshot before = Take(ImageLayer(picture, 0));
    ASSERT_EQ(Rotate(ITzROTATS_CLOCKWISE), 1);
    _tagPTzSIZE size;
    picture.GetSize(&size);
    EXPECT_EQ(size.cx, 520);
    EXPECT_EQ(size.cy, 600);
    const Snapshot after = Take(ImageLayer(picture, 0));
    ASSERT_TRUE(SameRect(after.bounds, {0, 0, 520, 600}));
    // A pixel at (x, y) in the 600-wide picture sits at index y*600 + x before the turn. After the
    // turn it sits at column 519 - y and row x of the 520-wide picture. For example, (0, 0) lands
    // at (519, 0), the top right corner.
    for (int32_t y = 0; y < 520; ++y)
        for (int32_t x = 0; x < 600; ++x)
            for (int32_t byte = 0; byte < 4; ++byte)
                ASSERT_EQ(after.pixels[size_t((x * 520 + (519 - y)) * 4 + byte)],
                          before.pixels[size_t((y * 600 + x) * 4 + byte)])
                    << x << "," << y;
}

TEST_F(RotateTest, TheSelectionTurnsWithThePicture)
{
    MakeScriptedPicture(picture, 2, kPictureSize);
    ASSERT_NE(Select(picture, kSelected), nullptr);
    // Each iteration turns the original picture, because the undo at the end of the previous round
    // restored it.
    for (const uint32_t type : {ITzROTATS_CLOCKWISE, ITzROTATS_COUNTERCLOCKWISE, ITzROTATS_HALF}) {
        SCOPED_TRACE(type);
        const PictureShot before = Shoot(picture);
        _tagPTzSIZE size;
        picture.GetSize(&size);
        PTzRECT turned;
        // The expected bounds are computed from the size before the turn, since Rotate swaps the
        // picture's size.
        ITzRotatedRect(&kSelected, &size, type, &turned);
        ASSERT_EQ(Rotate(type), 1);
        EXPECT_TRUE(SameRect(SelectionBounds(picture), turned));
        ASSERT_NE(picture.DoUndo(), 0);
        ExpectSame(Shoot(picture), before, true);
        EXPECT_TRUE(SameRect(SelectionBounds(picture), kSelected));
    }
}

TEST_F(RotateTest, UndoAndRedoGiveExactPixelsAcrossBlockBorders)
{
    MakeScriptedPicture(picture, 2, kPictureSize);
    // These bounds stick out past the left and bottom of the 600 x 520 picture, and the layer is
    // patterned, so undo and redo must restore pixels on either side of its block borders.
    auto* offset = new ITzLayerImageARGB();
    const PTzRECT bounds = {-30, 250, 410, 700};
    offset->SetSize(&bounds, 1);
    Pattern(offset, {0, 0, 440, 450}, 17);
    picture.InsertLayer(1, offset);
    Select(picture, kSelected);
    const PictureShot before = Shoot(picture);
    ASSERT_EQ(Rotate(ITzROTATS_COUNTERCLOCKWISE), 1);
    const PictureShot after = Shoot(picture);
    EXPECT_EQ(after.links, before.links);
    _tagUNDODATABASE* record = nullptr;
    ASSERT_EQ(picture.GetLastUndoData(&record), 1);
    // The last undo record belongs to the rotate tool itself, not to a layer or the selection.
    EXPECT_EQ(record->toolID, ITzTOOLID_ROTATE_SPECIAL);
    // A second round shows that undo and redo can be repeated and stay exact.
    for (int round = 0; round < 2; ++round) {
        ASSERT_NE(picture.DoUndo(), 0);
        ExpectSame(Shoot(picture), before, true);
        ASSERT_NE(picture.DoRedo(), 0);
        ExpectSame(Shoot(picture), after, true);
    }
}

TEST_F(RotateTest, TheLastLayerEndsTheJobOnlyWithoutASelection)
{
    // One block before and after the turn: one step a layer.
    MakeScriptedPicture(picture, 3, kPictureSize, {100, 100, 200, 200});
    ASSERT_EQ(Rotate(ITzROTATS_HALF), 1);
    // With three one-block layers the third layer's step returns 0, which ends the job: results
    // are 1, 1, 0.
    EXPECT_EQ(results, (std::vector<int>{1, 1, 0}));
    results.clear();
    Select(picture, kSelected);
    ASSERT_EQ(Rotate(ITzROTATS_HALF), 1);
    ASSERT_GE(results.size(), 4u);
    // With a selection, the third layer's step returns 1 instead, and the selection takes at least
    // one more step.
    EXPECT_EQ(results[2], 1);  // the selection follows
    EXPECT_EQ(results.back(), 0);
}

TEST_F(RotateTest, ProgressCountsTheSelectionAndNeverPassesAHundred)
{
    MakeScriptedPicture(picture, 2, kPictureSize);
    // The selection covers the whole picture, so its turn is counted in the progress too.
    Select(picture, {0, 0, 600, 520});
    std::vector<uint32_t> progress;
    ASSERT_EQ(Rotate(ITzROTATS_CLOCKWISE, &progress), 1);
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_LE(progress[i - 1], progress[i]);
    EXPECT_EQ(progress.back(), 100u);
}

// A layer with no blocks gives one step, which reports 0 percent, yet the picture's size is still
// swapped.
TEST_F(RotateTest, APictureWithoutBlocksTurnsAtZeroPercent)
{
    picture.Create(600, 520);
    picture.InsertLayer(0, new ScriptedLayer());
    std::vector<uint32_t> progress;
    ASSERT_EQ(Rotate(ITzROTATS_CLOCKWISE, &progress), 1);
    EXPECT_EQ(progress, std::vector<uint32_t>{0});
    _tagPTzSIZE size;
    picture.GetSize(&size);
    EXPECT_EQ(size.cx, 520);
}

TEST_F(RotateTest, AJobFailingInItsThirdStepLeavesThePictureUntouched)
{
    MakeScriptedPicture(picture, 3, kPictureSize);
    Select(picture, kSelected);
    const PictureShot before = Shoot(picture);
    // Reset(3) scripts the third layer step to fail. The job then stops with three results and
    // RotatePictureEnd gives 0.
    ScriptedLayer::Reset(3);
    EXPECT_EQ(Rotate(ITzROTATS_CLOCKWISE), 0);
    EXPECT_EQ(results.size(), 3u);
    ExpectSame(Shoot(picture), before, true);
    EXPECT_FALSE(HasUndoStep(picture));
}

// The job runs without StartEditing and gets one step with a null percent pointer. Cancelling then
// gives 1, and ending the unfinished job gives 0; neither changes the picture or leaves an undo
// step.
TEST_F(RotateTest, CancelOrAnEarlyEndLeavesThePictureUntouched)
{
    MakeScriptedPicture(picture, 2, kPictureSize);
    Select(picture, kSelected);
    const PictureShot before = Shoot(picture);
    for (const bool cancel : {true, false}) {
        void* job = tool.RotatePictureStart(&picture, ITzROTATS_HALF);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(tool.RotatePicture(job, nullptr), 1);
        EXPECT_EQ(cancel ? tool.RotatePictureCancel(job) : tool.RotatePictureEnd(job), cancel ? 1 : 0);
        ExpectSame(Shoot(picture), before, true);
        EXPECT_FALSE(HasUndoStep(picture));
    }
}

}  // namespace
