// Edits that cannot get their memory: each tool gesture and command that changes pixels,
// run on a picture with the block allocator made to fail, says once why it could not be
// made, writes the same words to the error log, and leaves the picture's layers and
// pixels as they were.
#include <gtest/gtest.h>

#include <QAction>
#include <cerrno>
#include <functional>
#include <utility>

#include "app/shell/clipboard_bridge.h"
#include "app/shell/error_log.h"
#include "app/shell/error_text.h"
#include "app/shell/shell_strings.h"
#include "app/shell/view_editing.h"
#include "app/ui/tool_text.h"
#include "base/error_codes.h"
#include "base/memory_test_hooks.h"
#include "engine/tools/tool_mask.h"
#include "tests/app/shell/print_test_support.h"
#include "tests/app/ui/tool_test_support.h"
#include "tests/engine/picture/text_test_support.h"

using namespace quorvel;
using namespace tooltest;

namespace {

// How the allocator fails while a row's edit runs: every request above `bytes` (the
// memory in proportion to the picture, as under an address-space limit), or every one
// after `count` more have been served.
struct Fault {
    uint64_t bytes = 0;
    int64_t count = -1;
};

// What the picture holds: its layers in order with their pixels, and the active one.
struct PictureState {
    std::vector<ITzLayerBase*> layers;
    std::vector<std::vector<uint8_t>> pixels;
    uint16_t active = 0;
    std::vector<uint8_t> selection;  // its values over the picture; none without one

    bool operator==(const PictureState&) const = default;
};

// The clipboard as the bridge sees it: only the bridge writes it.
struct QuietClipboard : IClipboardPort {
    uint32_t writes = 0;
    QImage image;
    uint32_t GetSequenceNumber() override { return writes; }
    QImage GetImage() override { return image; }
    void SetImage(const QImage& written) override { ++writes, image = written; }
};

class EditFailures : public ToolTest {
public:
    void Run(int command) { frame->Action(command)->trigger(); }
    // The user's hand and the tools, for the rows' gestures.
    using ToolTest::At;
    using ToolTest::Drag;
    using ToolTest::KeyDown;
    using ToolTest::Press;
    using ToolTest::Release;
    using ToolTest::Select;
    using ToolTest::Stroke;
    using ToolTest::tools;

    // The program's clipboard bridge, on a clipboard nobody else writes.
    TzClipBoard* clipboard = nullptr;
    QuietClipboard* port = nullptr;

protected:
    void BeforeStart(CShellParts& parts) override
    {
        parts.viewEditing = [] { return std::make_unique<CViewEditing>(); };
        parts.clipboardBridge = [this] {
            auto made = std::make_unique<QuietClipboard>();
            port = made.get();
            auto bridge = std::make_unique<TzClipBoard>(std::move(made));
            clipboard = bridge.get();
            return std::unique_ptr<IClipboardBridge>(std::move(bridge));
        };
    }

    // The first error log made is the process's: the test's, made before the application's.
    TempFolder temp;
    _tagPTzFILE logPath = temp.Record("Error.dat");
    std::unique_ptr<Quorvel_ERROR> log = std::make_unique<Quorvel_ERROR>(&logPath);

    PictureState State() const
    {
        PictureState state;
        for (uint16_t index = 0; index < picture->GetLayerCount(); ++index) {
            ITzLayerBase* layer = picture->GetLayerbyIndex(index);
            state.layers.push_back(layer);
            // A text layer shows its rendered image.
            ITzLayerImage* shown =
                layer->IsImageLayer() ? static_cast<ITzLayerImage*>(layer) : layer->GetPreviewLayer();
            state.pixels.push_back(shown ? ImagePixels(picture, shown) : std::vector<uint8_t>{});
        }
        state.active = picture->GetActiveLayerID();
        if (ITzLayerImage* selection = picture->GetSelectionLayer(0)) {
            _tagPTzSIZE size = {};
            picture->GetSize(&size);
            const int32_t stride = (size.cx + 3) & ~3;
            state.selection.resize(size_t(stride) * size_t(size.cy));
            _tagITzBITMAP bitmap = {size.cx, size.cy, stride, 8, PTzCOLORMODE_GRAY, state.selection.data()};
            PTzRECT rect = {0, 0, size.cx, size.cy};
            selection->PRECTtoLRECT(&rect, &rect);
            selection->GetRectData(&rect, &bitmap);
        }
        return state;
    }

    // Each row after the first runs on a program and picture of its own, with its log.
    void StartRow(bool* first)
    {
        if (std::exchange(*first, false))
            return;
        TearDown();
        log = std::make_unique<Quorvel_ERROR>(&logPath);
        ASSERT_NO_FATAL_FAILURE(SetUp());
    }

    // The log's last entry: its message line (the entry's second).
    QString LastLogMessage()
    {
        log.reset();  // closes the file
        const QStringList lines = shelltest::ErrorLogLines(temp.Read("Error.dat"));
        return lines.size() >= 2 ? lines[lines.size() - 2] : QString();
    }
};

// The picture's white bottom layer under a layer holding a black bar, the top one active.
void TwoLayers(EditFailures&, ITzPicture* picture)
{
    picture->NewImageLayer(u"Bar");
    auto* layer = static_cast<ITzLayerImage*>(picture->GetLayerbyIndex(1));
    const _tagPTzCOLOR black = {PTzCOLORMODE_RGB, 255, {0, 0, 0}};
    PTzRECT bar = {20, 20, 180, 60};
    layer->PRECTtoLRECT(&bar, &bar);
    layer->FillRect(&bar, &black);
}

void SelectRect(ITzPicture* picture, PTzRECT rect)
{
    ITzToolMask mask;
    mask.DrawRectSelection(picture, &rect, 255, ITzSELECTION_REPLACE);
}

// Two layers with a selection over part of the bar and of the white below it.
void BarSelected(EditFailures& t, ITzPicture* picture)
{
    TwoLayers(t, picture);
    SelectRect(picture, {40, 40, 120, 100});
}

// Two layers under a text layer, active, that reads "Hi".
void TextOnTop(EditFailures& t, ITzPicture* picture)
{
    TwoLayers(t, picture);
    text_test::Type(*text_test::AddTextLayer(*picture, {30, 90}), u"Hi");
    picture->SetActiveLayerID(2);
}

// The same with a selection over the text and the bar.
void TextSelected(EditFailures& t, ITzPicture* picture)
{
    TextOnTop(t, picture);
    SelectRect(picture, {20, 40, 120, 140});
}

// A drag with the current tool between two picture points.
void DragFrom(EditFailures& t, QPoint from, QPoint to, Qt::KeyboardModifiers keys = {})
{
    t.Press(t.At(from.x(), from.y()), keys);
    t.Drag(t.At((from.x() + to.x()) / 2, (from.y() + to.y()) / 2), keys);
    t.Release(t.At(to.x(), to.y()), keys);
}

// Two layers whose bar is red on its left half: its channels differ within a tile, so a
// copy of it, or a merge onto it, needs a tile's memory.
void HalfRedBar(EditFailures& t, ITzPicture* picture)
{
    TwoLayers(t, picture);
    auto* layer = static_cast<ITzLayerImage*>(picture->GetLayerbyIndex(1));
    const _tagPTzCOLOR red = {PTzCOLORMODE_RGB, 255, {255, 0, 0}};
    PTzRECT half = {20, 20, 100, 60};
    layer->PRECTtoLRECT(&half, &half);
    layer->FillRect(&half, &red);
}

// The same with a selection over the red and the black and the white below them.
void HalfRedSelected(EditFailures& t, ITzPicture* picture)
{
    HalfRedBar(t, picture);
    SelectRect(picture, {40, 40, 120, 100});
}

// The selected pixels copied.
void HalfRedCopied(EditFailures& t, ITzPicture* picture)
{
    HalfRedSelected(t, picture);
    t.Run(ID_EDIT_COPY);
}

// No request for a tile's channel (64 KB) is served: memory in proportion to the picture.
constexpr Fault kNoTile = {65535, -1};
// The first allocation fails.
constexpr Fault kNone = {0, 0};

// A stroke with the tool from the white over the bar and back to the white.
std::function<void(EditFailures&)> StrokeWith(uint32_t tool)
{
    return [tool](EditFailures& t) {
        t.Select(tool);
        t.Stroke({t.At(10, 10), t.At(100, 40), t.At(190, 140)});
    };
}

// A drag with the tool between two picture points.
std::function<void(EditFailures&)> DragWith(uint32_t tool, QPoint from, QPoint to, Qt::KeyboardModifiers keys = {})
{
    return [=](EditFailures& t) { t.Select(tool), DragFrom(t, from, to, keys); };
}

// A drag with the move tool from inside the selections above.
std::function<void(EditFailures&)> DragWithMove(Qt::KeyboardModifiers keys = {})
{
    return DragWith(tool_id::MOVE, {60, 50}, {90, 70}, keys);
}

// An x typed into the active text layer with the text tool, as its key sink passes it on.
void TypeX(EditFailures& t)
{
    static_cast<CTool_Text*>(t.tools->FindTool(tool_id::TEXT))->OnTextChar(u'x');
}

TEST_F(EditFailures, EachEditThatCannotGetItsMemorySaysWhyOnceAndLeavesThePictureAsItWas)
{
    const struct {
        const char* what;
        std::function<void(EditFailures&, ITzPicture*)> prepare;  // before the fault
        std::function<void(EditFailures&)> act;
        Fault fault;
        int words;  // the message's string
    } cases[] = {
        // The painting tools.
        {"Gradient", TwoLayers, DragWith(tool_id::GRAD, {0, 0}, {199, 149}), kNone, IDS_COULD_NOT_GRADIENT},
        {"Gradient, no tile", TwoLayers, DragWith(tool_id::GRAD, {0, 0}, {199, 149}), kNoTile, IDS_COULD_NOT_GRADIENT},
        {"Bucket", TwoLayers, DragWith(tool_id::BUCT, {10, 10}, {10, 10}), kNone, IDS_COULD_NOT_FILL},
        {"Bucket, no tile", TwoLayers, DragWith(tool_id::BUCT, {10, 10}, {10, 10}), kNoTile, IDS_COULD_NOT_FILL},
        {"Fill with the front colour, no tile", TwoLayers,
         [](EditFailures& t) { t.KeyDown(Qt::Key_Backspace, Qt::ShiftModifier); }, kNoTile, IDS_COULD_NOT_FILL},
        {"Pen", TwoLayers, StrokeWith(tool_id::PEN), kNone, IDS_COULD_NOT_PAINT},
        {"Pen, no tile", TwoLayers, StrokeWith(tool_id::PEN), kNoTile, IDS_COULD_NOT_PAINT},
        {"Pencil, no tile", TwoLayers, StrokeWith(tool_id::PENC), kNoTile, IDS_COULD_NOT_PAINT},
        {"Eraser, no tile", TwoLayers, StrokeWith(tool_id::ERAS), kNoTile, IDS_COULD_NOT_PAINT},
        {"Blur", TwoLayers, StrokeWith(tool_id::BLUR), kNone, IDS_COULD_NOT_PAINT},
        {"Blur, no tile", TwoLayers, StrokeWith(tool_id::BLUR), kNoTile, IDS_COULD_NOT_PAINT},
        {"Sharpen, no tile", TwoLayers, StrokeWith(tool_id::SHAP), kNoTile, IDS_COULD_NOT_PAINT},
        {"Smudge, no tile", TwoLayers, StrokeWith(tool_id::SMDG), kNoTile, IDS_COULD_NOT_PAINT},
        {"Type", TextOnTop, [](EditFailures& t) { t.Select(tool_id::TEXT), TypeX(t); }, kNone, IDS_COULD_NOT_TYPE},
        // The commands.
        {"Merge Down", TwoLayers, [](EditFailures& t) { t.Run(ID_LAYER_MERGE_DOWN); }, kNone, IDS_COULD_NOT_MERGE},
        {"Merge Down, no tile", HalfRedBar, [](EditFailures& t) { t.Run(ID_LAYER_MERGE_DOWN); }, kNoTile,
         IDS_COULD_NOT_MERGE},
        {"Merge All", TwoLayers, [](EditFailures& t) { t.Run(ID_LAYER_MERGE_ALL); }, kNone, IDS_COULD_NOT_MERGE},
        {"Merge All, no tile", HalfRedBar, [](EditFailures& t) { t.Run(ID_LAYER_MERGE_ALL); }, kNoTile,
         IDS_COULD_NOT_MERGE},
        {"Convert to Image", TextOnTop, [](EditFailures& t) { t.Run(ID_LAYER_CONVERT); }, kNone, IDS_COULD_NOT_CONVERT},
        {"Copy", BarSelected, [](EditFailures& t) { t.Run(ID_EDIT_COPY); }, kNone, IDS_COULD_NOT_COPY},
        {"Copy, no tile", HalfRedSelected, [](EditFailures& t) { t.Run(ID_EDIT_COPY); }, kNoTile, IDS_COULD_NOT_COPY},
        {"Cut", BarSelected, [](EditFailures& t) { t.Run(ID_EDIT_CUT); }, kNone, IDS_COULD_NOT_CUT},
        {"Cut, no tile", HalfRedSelected, [](EditFailures& t) { t.Run(ID_EDIT_CUT); }, kNoTile, IDS_COULD_NOT_CUT},
        {"Paste", HalfRedCopied, [](EditFailures& t) { t.Run(ID_EDIT_PASTE); }, kNone, IDS_COULD_NOT_PASTE},
        {"Paste, no tile", HalfRedCopied, [](EditFailures& t) { t.Run(ID_EDIT_PASTE); }, kNoTile, IDS_COULD_NOT_PASTE},
        {"Crop", BarSelected, [](EditFailures& t) { t.Run(ID_CROP); }, kNone, IDS_COULD_NOT_CROP},
        {"New Layer", TwoLayers, [](EditFailures& t) { t.Run(ID_LAYER_NEW); }, kNone, IDS_COULD_NOT_ADD_LAYER},
        {"Move the selected pixels", HalfRedSelected, DragWithMove(), kNone,
         IDS_COULD_NOT_MOVE},
        {"Move the selected pixels, no tile", HalfRedSelected, DragWithMove(), kNoTile,
         IDS_COULD_NOT_MOVE},
        {"Move the selected pixels by a key, no tile", HalfRedSelected,
         [](EditFailures& t) { t.Select(tool_id::MOVE), t.KeyDown(Qt::Key_Right); }, kNoTile, IDS_COULD_NOT_MOVE},
        {"Move a copy of the layer, no tile", HalfRedBar, DragWithMove(Qt::AltModifier),
         kNoTile, IDS_COULD_NOT_MOVE},
        {"Move the selected text by a key, no tile", TextSelected,
         [](EditFailures& t) { t.Select(tool_id::MOVE), t.KeyDown(Qt::Key_Right); }, kNoTile, IDS_COULD_NOT_MOVE},
        {"Move the selection", BarSelected,
         DragWith(tool_id::MAGM, {60, 50}, {90, 70}), kNone, IDS_COULD_NOT_MOVE},
        {"Rotate 90 CW", TwoLayers, [](EditFailures& t) { t.Run(ID_ROTATE_90CW); }, {0, 0}, IDS_COULD_NOT_ROTATE},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(StartRow(&first));
        c.prepare(*this, picture);
        RunIdle();
        dialogs->messages.clear();
        // The log is open before the fault, as it is once the program has written to it.
        Quorvel_ERROR::WriteMessage(QStringLiteral("before"));
        const PictureState before = State();
        PTzTestSetAllocationCeiling(c.fault.bytes);
        PTzTestSetAllocationCountdown(c.fault.count);
        c.act(*this);
        RunIdle();
        PTzTestSetAllocationCountdown(-1);
        PTzTestSetAllocationCeiling(0);
        // The allocator's code, or the libraries' own for an allocation that failed (which
        // reads "not enough memory" as ITzERR_CHANNEL_EXPAND does).
        const auto said = [&c](int code) { return LoadShellString(c.words).arg(ErrorReason(code)); };
        const bool libraries = dialogs->messages.size() == 1 && dialogs->messages[0] == said(PTzERR_OUT_OF_MEMORY);
        const QString message = said(libraries ? PTzERR_OUT_OF_MEMORY : ENOMEM);
        EXPECT_EQ(dialogs->messages, std::vector<QString>{message});
        EXPECT_TRUE(State() == before) << "the picture changed";
        EXPECT_EQ(LastLogMessage(), message);
    }
}

// A text layer over the bar, active, that reads "Hi", with a selection over it.
void TextSelectedOver(EditFailures&, ITzPicture* picture)
{
    text_test::Type(*text_test::AddTextLayer(*picture, {30, 90}), u"Hi");
    picture->SetActiveLayerID(2);
    SelectRect(picture, {20, 80, 120, 140});
}

// A selection below the bar, over the white layer's pixels but none of the bar's.
void SelectedBelowTheBar(EditFailures&, ITzPicture* picture)
{
    SelectRect(picture, {20, 80, 120, 140});
}

// Copy and Cut with nothing to copy, after a copy of the bar: each says why once, writes
// nothing to the log, and leaves the clipboard (the layer kept for the next paste, and
// the system's clipboard) and the picture as they were.
TEST_F(EditFailures, CopyAndCutWithNothingToCopySayWhyAndChangeNothing)
{
    const struct {
        const char* what;
        std::function<void(EditFailures&, ITzPicture*)> prepare;  // after the first copy
        int command;
        int words;
    } cases[] = {
        {"Copy of a text layer", TextSelectedOver, ID_EDIT_COPY, IDS_COPY_IMAGE_LAYERS_ONLY},
        {"Cut of a text layer", TextSelectedOver, ID_EDIT_CUT, IDS_COPY_IMAGE_LAYERS_ONLY},
        {"Copy beside the layer", SelectedBelowTheBar, ID_EDIT_COPY, IDS_NOTHING_TO_COPY},
        {"Cut beside the layer", SelectedBelowTheBar, ID_EDIT_CUT, IDS_NOTHING_TO_COPY},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(StartRow(&first));
        HalfRedCopied(*this, picture);
        const ITzLayerImage* kept = clipboard->KeptLayer();
        ASSERT_NE(kept, nullptr);
        c.prepare(*this, picture);
        RunIdle();
        dialogs->messages.clear();
        Quorvel_ERROR::WriteMessage(QStringLiteral("before"));
        const PictureState before = State();
        Run(c.command);
        RunIdle();
        EXPECT_EQ(dialogs->messages, std::vector<QString>{LoadShellString(c.words)});
        EXPECT_EQ(clipboard->KeptLayer(), kept);
        EXPECT_EQ(port->writes, 0u);
        EXPECT_TRUE(State() == before) << "the picture changed";
        EXPECT_EQ(LastLogMessage(), QStringLiteral("before"));
    }
}

}  // namespace
