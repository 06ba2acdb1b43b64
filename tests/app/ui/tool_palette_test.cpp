// The tool palette and the tools' option panels in the running program: one tool button
// pressed at a time, the colour swatches and their dialog, the number boxes' clamp and
// what they show once the typing ends, the text panel's typed sizes that go once, and
// panels that show their tool without changing it.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QRadioButton>
#include <utility>

#include "app/shell/current_colours.h"
#include "app/ui/colour_buttons.h"
#include "app/ui/program_panels.h"
#include "app/ui/tool_brush.h"
#include "app/ui/tool_brush_kinds.h"
#include "app/ui/tool_bucket.h"
#include "app/ui/tool_button.h"
#include "app/ui/tool_gradient.h"
#include "app/ui/tool_options.h"
#include "app/ui/tool_options_brush.h"
#include "app/ui/tool_options_text.h"
#include "engine/tools/tool_text.h"
#include "base/font_list.h"
#include "tests/app/ui/tool_test_support.h"

namespace {

using namespace tool_id;

// The palette's tool buttons, in the order Pressed reports them; each is looked up through
// GetToolPaletteControl, so the expected vectors list ids in this order.
constexpr int kToolButtons[] = {1073, 1090, 1075, 1076, 1074, 1085, 1077, 1078, 1079,
                                1080, 1081, 1082, 1083, 1084, 1094, 1086, 1087, 1088};

// Starts the program with its real panels and adds helpers for reading which palette buttons show
// pressed, clicking palette controls, reaching the options panel and its number boxes by object
// name, and taking a snapshot of a tool's options that can be compared.
class PaletteTest : public tooltest::ToolTest {
protected:
    // BeforeStart runs before the program starts, so giving parts a CProgramPanels factory makes
    // the palette and the options bar exist for every test here.
    void BeforeStart(CShellParts& parts) override
    {
        parts.panels = [] { return std::make_unique<CProgramPanels>(); };
    }

    std::vector<int> Pressed() const
    {
        std::vector<int> ids;
        for (int id : kToolButtons) {
            // A button that is missing or is not an RToolButton fails through EXPECT_TRUE but is
            // skipped rather than dereferenced, so the other ids are still reported.
            auto* button = dynamic_cast<RToolButton*>(frame->GetToolPaletteControl(id));
            EXPECT_TRUE(button) << id;
            if (button && button->IsSelected())
                ids.push_back(id);
        }
        return ids;
    }
    // A real left click on the control, so it goes through the widget's own mouse handling just as
    // a user's click does.
    void Click(int id) { QTest::mouseClick(frame->GetToolPaletteControl(id), Qt::LeftButton); }
    RColorButton* Swatch(int id) const { return dynamic_cast<RColorButton*>(frame->GetToolPaletteControl(id)); }
    // Null when there is no options dock; Box and Type dereference the result unchecked, so they
    // need a tool already selected.
    QWidget* Panel() const { return frame->GetToolOptionsPanel() ? frame->GetToolOptionsPanel()->widget() : nullptr; }
    // The boxes are found by object name, which is the control id as decimal text: 1006 is looked
    // up as "1006".
    QLineEdit* Box(int id) const { return Panel()->findChild<QLineEdit*>(QString::number(id)); }
    // Types into a number box as the user does, over what it held.
    void Type(int id, const QString& text)
    {
        QLineEdit* box = Box(id);
        // Selecting all and pressing Delete empties the box first, so the keys that follow replace
        // its text; they arrive as key events rather than setText, so the box reacts to each one
        // while the typing lasts.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    // Gives bytes that can be compared before and after a panel is shown: for most tools, the
    // record GetOptions writes, cut to the size it reports back; for brush tools, five fields
    // instead.
    std::vector<uint8_t> Options(uint32_t id) const
    {
        // The record starts zeroed, and size goes in as the buffer's 200 bytes and comes back as
        // the length filled.
        uint8_t record[200] = {};
        uint32_t size = sizeof(record);
        CToolBase* tool = tools->FindTool(id);
        tool->GetOptions(record, &size);
        if (tool->IsBrushTool()) {
            // The brush tools keep their record as fields: what the panel could change.
            auto* brush = static_cast<CTool_BrushBase*>(tool);
            // Brush index and holding support are cut to a byte here, so an index above 255 would
            // compare only its low byte.
            return {uint8_t(brush->GetBrushIndex()), brush->GetOpacity(), brush->GetPress(),
                    uint8_t(brush->GetHoldingSupport()), brush->GetStrength()};
        }
        return std::vector<uint8_t>(record, record + size);
    }
    // The front and back colours live in this shared manager rather than in the swatches, so tests
    // read and set them here.
    CImageDataManager& Colours() const { return *CImageDataManager::GetImageDataManager(); }
};

TEST_F(PaletteTest, OneToolButtonShowsPressedAndRunsItsCommand)
{
    // The palette's dock is found as the top-level window of one of its controls; qobject_cast
    // gives null if that window is not a QDockWidget.
    auto* dock = qobject_cast<QDockWidget*>(frame->GetToolPaletteControl(1077)->window());
    ASSERT_TRUE(dock);
    EXPECT_FALSE(dock->features() & QDockWidget::DockWidgetClosable) << "the palette has no close box";
    EXPECT_TRUE(dock->isFloating() && dock->isVisible());
    EXPECT_EQ(Pressed(), std::vector<int>{1073}) << "the start-up tool";
    Select(PEN);
    EXPECT_EQ(Pressed(), std::vector<int>{1077});
    Select(MAGM);
    // MAGM has no button of its own; selecting it must press 1074 and release 1077.
    EXPECT_EQ(Pressed(), std::vector<int>{1074}) << "the marquee move shows the Move button";
    Click(1079);
    EXPECT_EQ(CurrentId(), ERAS);
    EXPECT_EQ(Pressed(), std::vector<int>{1079});
    Click(1087);
    EXPECT_EQ(CurrentId(), PAN);
    EXPECT_EQ(Pressed(), std::vector<int>{1087});
}

TEST_F(PaletteTest, ColourCommandsRedrawBothSwatchesAtOnce)
{
    RColorButton* front = Swatch(1093);
    RColorButton* back = Swatch(1091);
    ASSERT_TRUE(front && back);
    const uint64_t frontDraws = front->GetDrawCount();
    const uint64_t backDraws = back->GetDrawCount();
    // The front swatch starts black, as the later click on 1089 restores. Click 1092 swaps the
    // colours, so front reads white and back reads black, and both redraw counts have grown before
    // any event loop turn.
    Click(1092);
    // No event loop turn: the swatches repainted inside the broadcasts.
    EXPECT_GT(front->GetDrawCount(), frontDraws);
    EXPECT_GT(back->GetDrawCount(), backDraws);
    // grab paints the widget into an image now, so the pixel read is what the swatch draws, not a
    // stored colour.
    EXPECT_EQ(front->grab().toImage().pixelColor(4, 4), QColor(Qt::white)) << "switched";
    EXPECT_EQ(back->grab().toImage().pixelColor(20, 20), QColor(Qt::black));
    Click(1089);
    EXPECT_EQ(front->grab().toImage().pixelColor(4, 4), QColor(Qt::black)) << "the defaults";
}

TEST_F(PaletteTest, SwatchDialogOpensOnBlackAndGivesTheFocusBack)
{
    // The dialog is the test's stub: colourOffered records the colour it was opened on, while
    // colourChosen and colour decide its answer.
    _tagPTzCOLOR before{};
    Colours().GetFrontColor(&before);
    // Alpha 200 and component 10 make the front colour differ from black. The offered black then
    // shows the dialog was not seeded with it, and the alpha later shows that a back-colour pick
    // left the front colour alone.
    before.alpha = 200;
    before.components[0] = 10;
    Colours().SetFrontColor(&before);
    // Focus is put on the frame before each click, so finding it on view afterwards shows the
    // dialog handed it back through the main window.
    frame->setFocus();
    Click(1093);
    EXPECT_EQ(dialogs->colourOffered, QColor(Qt::black));
    _tagPTzCOLOR after{};
    Colours().GetFrontColor(&after);
    EXPECT_EQ(0, memcmp(&before, &after, sizeof(after))) << "cancelled: unchanged";
    EXPECT_EQ(frame->focusWidget(), view) << "through the main window to its active view";
    // Activation arrives through the event loop, so qWaitFor spins it for up to 2000 ms.
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == frame; }, 2000))
        << "the main window is active again";

    frame->setFocus();
    // From here the stub returns RGB 1, 2, 3; the click on back swatch 1091 must store it as
    // components 0 and 2 equal to 1 and 3.
    dialogs->colourChosen = true;
    dialogs->colour = QColor(1, 2, 3);
    Click(1091);
    Colours().GetBackColor(&after);
    EXPECT_EQ(after.components[0], 1);
    EXPECT_EQ(after.components[2], 3);
    EXPECT_EQ(frame->focusWidget(), view) << "through the main window to its active view";
    Colours().GetFrontColor(&after);
    EXPECT_EQ(after.alpha, 200) << "the front colour untouched";
}

TEST_F(PaletteTest, NumberBoxesClampWhatIsTypedAndTheToolGetsTheShownValue)
{
    struct Case {
        uint32_t tool;
        int box;
        const char* typed;
        const char* shown;
        int value;
        const char* entered;  // shown after Return or Enter
    };
    // The cases run in order and carry state: "abc" keeps the 255 set two cases earlier, and the
    // empty bucket box keeps the 60 from the case before it. "40x" yields 40 from its leading
    // digits and is shown as "40" once entered.
    const Case cases[] = {
        {PEN, 1006, "300", "255", 255, "255"},
        {PEN, 1068, "-1", "0", 0, "0"},
        {PEN, 1006, "99999999999999999999", "255", 255, "255"},
        {PEN, 1068, "17", "17", 17, "17"},
        {PEN, 1006, "abc", "abc", 255, "255"},  // no number: the value in force stays
        {GRAD, 1006, "40x", "40x", 40, "40"},
        {BUCT, 1092, "40", "40", 40, "40"},
        {BUCT, 1006, "60", "60", 60, "60"},
        {BUCT, 1006, "", "", 60, "60"},
        {BLUR, 1095, "150", "150", 100, "150"},  // the box keeps more than the tool uses
    };
    // The whole table runs twice, once with main Return and once with keypad Enter; KeypadModifier
    // makes Qt report the key as coming from the keypad.
    for (const auto& [key, keypad] : {std::pair{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + " in " + std::to_string(c.box) +
                         (keypad ? " and Enter" : " and Return"));
            Select(c.tool);
            Type(c.box, QString::fromLatin1(c.typed));
            EXPECT_EQ(Box(c.box)->text(), QString::fromLatin1(c.shown));
            CToolBase* tool = tools->GetCurrentTool();
            // Reads the field behind the box: bucket 1092 is tolerance and any other bucket box is
            // opacity; gradient is opacity; for brushes 1095 is strength, 1006 opacity and
            // anything else press. The static casts assume Select made c.tool current.
            const auto value = [&] {
                if (c.tool == BUCT)
                    return c.box == 1092 ? int(static_cast<CTool_Bucket*>(tool)->GetTolerance())
                                         : int(static_cast<CTool_Bucket*>(tool)->GetOpacity());
                if (c.tool == GRAD)
                    return int(static_cast<CTool_Gradient*>(tool)->GetOpacity());
                auto* brush = static_cast<CTool_BrushBase*>(tool);
                return int(c.box == 1095   ? brush->GetStrength()
                           : c.box == 1006 ? brush->GetOpacity()
                                           : brush->GetPress());
            };
            EXPECT_EQ(value(), c.value);
            // Return goes to the box, which then must hand the focus to view, so a later Ctrl+Z
            // undoes in the picture rather than in the box's text.
            Box(c.box)->setFocus();
            QTest::keyClick(Box(c.box), key, keypad);
            EXPECT_EQ(Box(c.box)->text(), QString::fromLatin1(c.entered));
            EXPECT_EQ(value(), c.value);
            EXPECT_EQ(frame->focusWidget(), view) << "Ctrl+Z goes to the view";
        }
    }
}

TEST(NumberBoxTest, ValuesSaturateAndClampToAByte)
{
    // The leading number counts: "12a" gives 12 and " 7" gives 7. Values too large saturate at 255
    // instead of wrapping, anything negative gives 0, and text with no number gives 0.
    const std::pair<const char*, int> cases[] = {
        {"", 0},    {"abc", 0},  {"-1", 0},    {"300", 255}, {"255", 255}, {"12a", 12},
        {" 7", 7}, {"-99999999999999999999", 0}, {"99999999999999999999", 255},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ClampedNumberBoxValue(QString::fromLatin1(text)), value) << text;
}

TEST_F(PaletteTest, PanelsShowTheirToolWithoutChangingIt)
{
    auto* pen = static_cast<CTool_BrushBase*>(tools->FindTool(PEN));
    // Pen opacity 77, holding support 1 and eraser mode 0 are values the panels must show and
    // leave in place; the last Select checks 77 in box 1006.
    pen->SetOpacity(77);
    pen->SetHoldingSupport(1);
    static_cast<CTool_Erase*>(tools->FindTool(ERAS))->SetEraseMode(0);
    for (uint32_t id : {MOVE, MAGR, MACI, MAGM, PAN, ZOOM, PEN, PENC, ERAS, CLON, EYED, LASF, MAGC, SMDG, BLUR, SHAP,
                        GRAD, BUCT, TEXT}) {
        SCOPED_TRACE(id);
        const std::vector<uint8_t> before = Options(id);
        Select(id);
        ASSERT_TRUE(Panel());
        // Each panel's object name is its tool's options dialog id as decimal text.
        EXPECT_EQ(Panel()->objectName(), QString::number(tools->FindTool(id)->GetOptionsDialogID()));
        // processEvents lets queued signals from filling the panel run, so a panel that wrote its
        // controls back into the tool would show up as a difference.
        QCoreApplication::processEvents();
        EXPECT_EQ(Options(id), before);
    }
    Select(PEN);
    EXPECT_EQ(Box(1006)->text(), QStringLiteral("77"));
    EXPECT_EQ(Box(1068)->text(), QStringLiteral("255"));
    auto* brushPanel = dynamic_cast<CToolOptionsBrushBase*>(Panel());
    ASSERT_TRUE(brushPanel);
    EXPECT_TRUE(brushPanel->GetPreview().IsAttached());
    EXPECT_EQ(brushPanel->GetPreview().GetBrushIndex(), pen->GetBrushIndex());
    // Picks 1 when the index is 0 and 0 otherwise, so the index always changes. The preview reads
    // the new one with no event loop turn between.
    pen->SetBrushIndex(pen->GetBrushIndex() == 0 ? 1 : 0);
    EXPECT_EQ(brushPanel->GetPreview().GetBrushIndex(), pen->GetBrushIndex()) << "the preview follows the tool";

    Select(ERAS);
    // Eraser mode 0 shows as radio 1069 checked, and a click on 1070 sets mode 1.
    EXPECT_TRUE(Panel()->findChild<QRadioButton*>(QStringLiteral("1069"))->isChecked());
    QTest::mouseClick(Panel()->findChild<QRadioButton*>(QStringLiteral("1070")), Qt::LeftButton);
    EXPECT_EQ(static_cast<CTool_Erase*>(tools->FindTool(ERAS))->GetEraseMode(), 1u);
    EXPECT_FALSE(Panel()->findChild<QLineEdit*>(QStringLiteral("1095"))) << "the eraser has no strength";
}

// A floating options bar holds each tool's panel in turn, at its place, and goes with the
// program: a panel's controls are put back into a window still whole.
TEST_F(PaletteTest, EachPanelReplacesTheOneOfAFloatingBarAndTheBarGoesWithTheProgram)
{
    Select(PEN);
    // The bar is floated and moved once; every Select after that must swap the panel inside the
    // same dock. The position compared is the one read back after the move, not 300, 200.
    frame->GetToolOptionsPanel()->setFloating(true);
    frame->GetToolOptionsPanel()->move(300, 200);
    const QPoint place = frame->GetToolOptionsPanel()->pos();
    for (uint32_t id : {ERAS, TEXT, MOVE, GRAD, BUCT, CLON, PEN}) {
        SCOPED_TRACE(id);
        Select(id);
        ASSERT_TRUE(Panel());
        EXPECT_TRUE(frame->GetToolOptionsPanel()->isFloating());
        EXPECT_EQ(frame->GetToolOptionsPanel()->pos(), place);
    }
}

TEST_F(PaletteTest, TextPanelShowsTheFontAndTakesTypedSizes)
{
    Select(TEXT);
    auto* panel = dynamic_cast<CToolOptionsText*>(Panel());
    ASSERT_TRUE(panel);
    auto* text = static_cast<CTool_Text*>(tools->GetCurrentTool());
    EXPECT_EQ(text->GetPanel(), panel);
    // Selecting a tool activated the main window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    view->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return view->hasFocus(); }));
    // RunIdle runs the program's idle step, after which the panel's key sink, not the view, must
    // hold the focus.
    RunIdle();
    EXPECT_EQ(frame->focusWidget(), panel->GetKeySink()) << "the panel's key sink takes the view's typing";
    auto* faces = panel->findChild<QComboBox*>(QStringLiteral("1139"));
    auto* styles = panel->findChild<QComboBox*>(QStringLiteral("1140"));
    auto* sizes = panel->findChild<QComboBox*>(QStringLiteral("1141"));
    ASSERT_TRUE(faces && styles && sizes);
    // The face list has one entry for each font the font manager holds.
    EXPECT_EQ(uint32_t(faces->count()), test->app->GetFontManager()->GetFontCount());

    _tagPTzFONTDATAINFO font = text->GetFont();
    // faceName is zeroed before the copy, so the name that follows is terminated.
    std::fill(std::begin(font.faceName), std::end(font.faceName), PTzChar(0));
    std::u16string unknown = u"No Such Face Here";
    std::copy(unknown.begin(), unknown.end(), font.faceName);
    font.italic = 1;
    font.weight = 700;
    font.height = 20;
    panel->ShowTextSettings(font, text->GetColor(), ITzTEXTVALID_ALL);
    EXPECT_EQ(faces->currentIndex(), -1) << "a face not in the list selects none";
    // Italic 1 with weight 700 selects style index 3, and height 20 is shown as "20".
    EXPECT_EQ(styles->currentIndex(), 3);
    EXPECT_EQ(sizes->currentText(), QStringLiteral("20"));
    if (faces->count() > 0) {
        // copy writes at most 31 characters and returns how many, and the terminator goes right
        // after them, so the face matches the list's first item exactly.
        font.faceName[faces->itemText(0).toStdU16String().copy(font.faceName, 31)] = 0;
        panel->ShowTextSettings(font, text->GetColor(), ITzTEXTVALID_ALL);
        EXPECT_EQ(faces->currentIndex(), 0);
    }
    // ShowTextSettings only fills the controls; the tool's height never became 20.
    EXPECT_NE(text->GetFont().height, 20) << "showing sets nothing";

    struct Typed {
        const char* keys;  // typed after the box's text; "!" clears the box first
        const char* shown;
        int height;        // the tool's height once Return ends the typing
        const char* entered;  // shown then: the size in force
    };
    // Each case starts from the size the one before left. "!1200" is capped at 999 while typing,
    // and "a" after "24" is refused, so the box keeps "24". An empty box or 0 leaves the height at
    // 24, and Return brings "24" back.
    const Typed typed[] = {
        {"!1200", "999", 999, "999"},  // the cap
        {"!24", "24", 24, "24"},
        {"a", "24", 24, "24"},         // "24a": the last size comes back
        {"!", "", 24, "24"},           // an empty box applies nothing
        {"!0", "0", 24, "24"},         // nor does 0
        {"!7", "7", 7, "7"},
    };
    QLineEdit* box = sizes->lineEdit();
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.keys);
        const int16_t before = text->GetFont().height;
        QString keys = QString::fromLatin1(t.keys);
        // End, then Home with selection marks the whole text and Backspace deletes it; the "!"
        // marker is then dropped from the keys.
        if (keys.startsWith(u'!')) {
            box->end(false);
            box->home(true);
            QTest::keyClick(box, Qt::Key_Backspace);
            keys.remove(0, 1);
        }
        // The cursor goes to the end so the keys append to what the box holds.
        box->end(false);
        QTest::keyClicks(box, keys);
        EXPECT_EQ(box->text(), QString::fromLatin1(t.shown));
        EXPECT_EQ(text->GetFont().height, before) << "nothing goes while the typing lasts";
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(text->GetFont().height, t.height);
        EXPECT_EQ(box->text(), QString::fromLatin1(t.entered));
    }

    // Emitting activated runs the panel's handler as a pick from the list does: style 1 gives
    // italic at weight 600 or less, and size row 15 gives height 72.
    emit styles->activated(1);
    EXPECT_EQ(text->GetFont().italic, 1);
    EXPECT_LE(text->GetFont().weight, 600);
    emit sizes->activated(15);
    EXPECT_EQ(text->GetFont().height, 72);

    const _tagPTzCOLOR before = text->GetColor();
    // The stub has not yet been told to choose, so this first click on swatch 1142 is a cancelled
    // dialog.
    QTest::mouseClick(panel->findChild<QWidget*>(QStringLiteral("1142")), Qt::LeftButton);
    EXPECT_EQ(0, memcmp(&before, &text->GetColor(), sizeof before)) << "a cancelled dialog changes nothing";
    dialogs->colourChosen = true;
    dialogs->colour = QColor(9, 8, 7);
    QTest::mouseClick(panel->findChild<QWidget*>(QStringLiteral("1142")), Qt::LeftButton);
    EXPECT_EQ(text->GetColor().mode, PTzCOLORMODE_RGB);
    EXPECT_EQ(text->GetColor().components[0], 9);
    EXPECT_EQ(text->GetColor().components[2], 7);

    Select(PEN);
    // Changing tools drops the text tool's panel pointer along with the panel.
    EXPECT_EQ(text->GetPanel(), nullptr) << "the panel went with its tool";
}

TEST_F(PaletteTest, ASizeTypedIntoTheTextPanelIsOneStepWhenItsTypingEnds)
{
    Select(TEXT);
    auto* panel = dynamic_cast<CToolOptionsText*>(Panel());
    ASSERT_TRUE(panel);
    auto* text = static_cast<CTool_Text*>(tools->GetCurrentTool());
    auto* sizes = panel->findChild<QComboBox*>(QStringLiteral("1141"));
    ASSERT_TRUE(sizes);
    QLineEdit* box = sizes->lineEdit();
    // The tool starts at height -20. The click starts a text on the active layer, "ab" is typed
    // into the key sink, and Shift+Home selects it, so each size goes to the selected characters.
    text->SetHeight(-20);
    Press(At(20, 40));
    Release(At(20, 40));
    QTest::keyClicks(panel->GetKeySink(), QStringLiteral("ab"));
    QTest::keyClick(panel->GetKeySink(), Qt::Key_Home, Qt::ShiftModifier);
    auto* layer = dynamic_cast<ITzLayerText*>(picture->GetLayerbyIndex(picture->GetActiveLayerID()));
    ASSERT_TRUE(layer);
    // The size of the first character.
    const auto size = [&] {
        _tagITzTEXTSETTING setting = {};
        EXPECT_TRUE(layer->GetFontSettingInfo(&setting));
        return int(setting.font.height);
    };
    // Activates the frame and waits, focuses the box and selects all, so the keys replace its text
    // without ending the typing.
    const auto type = [&](const char* keys) {
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == frame; }));
        box->setFocus();
        EXPECT_TRUE(box->hasFocus());
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(keys));
    };
    const struct {
        const char* ending;
        const char* typed;
        std::function<void()> end;
        int size;
        bool keysToView = false;  // so that Ctrl+Z undoes the size, not the box's text
    } entries[] = {
        {"Return", "36", [&] { QTest::keyClick(box, Qt::Key_Return); }, 36, true},
        {"Enter", "47", [&] { QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier); }, 47, true},
        {"the focus leaving", "58", [&] { view->setFocus(); }, 58},
        // The list's popup takes the focus without ending the typing; its choice goes instead.
        {"a choice from the list", "3",
         [&] {
             // Opening the popup moves the focus without ending the typing, so the size stays 58.
             // Row 9 is then picked with Return, and the tool takes that row's 22 while the typed
             // "3" is dropped.
             sizes->showPopup();
             EXPECT_EQ(size(), 58);
             sizes->view()->setCurrentIndex(sizes->model()->index(9, 0));
             QTest::keyClick(sizes->view(), Qt::Key_Return);
         },
         22},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.ending);
        const int before = size();
        type(entry.typed);
        EXPECT_EQ(size(), before);
        entry.end();
        EXPECT_EQ(size(), entry.size);
        if (entry.keysToView) {
            // After Return or Enter the typing goes back to the view or the panel's key sink.
            EXPECT_TRUE(QApplication::focusWidget() == view || QApplication::focusWidget() == panel->GetKeySink());
        }
        // Nothing more when the focus leaves afterwards.
        view->setFocus();
        EXPECT_EQ(size(), entry.size);
    }
    // Choosing another tool ends the typing too, before the text tool goes.
    type("64");
    // "64" is still being typed when the move tool is selected; the switch applies it before the
    // text tool goes.
    Select(MOVE);
    EXPECT_EQ(size(), 64);
    // One step for each size, back to the one before.
    for (int before : {22, 58, 47, 36, -20}) {
        ASSERT_TRUE(picture->DoUndo());
        EXPECT_EQ(size(), before);
    }
    // One more undo takes away the typed "ab".
    ASSERT_TRUE(picture->DoUndo());
    EXPECT_EQ(layer->GetCharacterCount(), 0u) << "the typing was the step before the sizes";
}

TEST_F(PaletteTest, TheTextPanelShowsEmptyWhatDiffersAcrossTheSelectedTextAndSetsIt)
{
    Select(TEXT);
    auto* panel = dynamic_cast<CToolOptionsText*>(Panel());
    ASSERT_TRUE(panel);
    auto* text = static_cast<CTool_Text*>(tools->GetCurrentTool());
    auto* faces = panel->findChild<QComboBox*>(QStringLiteral("1139"));
    auto* styles = panel->findChild<QComboBox*>(QStringLiteral("1140"));
    auto* sizes = panel->findChild<QComboBox*>(QStringLiteral("1141"));
    // The swatch and underline button are found by object name and cast to their own classes so
    // their state can be read.
    auto* swatch = dynamic_cast<RTextColor*>(panel->findChild<QWidget*>(QStringLiteral("1142")));
    auto* underline = dynamic_cast<RTextUnderLineButton*>(panel->findChild<QWidget*>(QStringLiteral("1146")));
    ASSERT_TRUE(faces && styles && sizes && swatch && underline);
    _tagPTzCOLOR black = {};
    black.mode = PTzCOLORMODE_RGB;
    _tagPTzCOLOR red = black;
    red.components[0] = 255;

    // "ab" is typed with one part of the font changed, "cd" with it back as before.
    const struct {
        const char* part;
        std::function<void(bool changed)> set;
    } parts[] = {
        {"face", [&](bool changed) { text->SetFaceName(changed ? u"DejaVu Serif" : u"DejaVu Sans"); }},
        {"size", [&](bool changed) { text->SetHeight(changed ? -40 : -20); }},
        {"italic", [&](bool changed) { text->SetStyle(changed, 400); }},
        {"weight", [&](bool changed) { text->SetStyle(false, changed ? 700 : 400); }},
        {"underline", [&](bool changed) { text->SetUnderline(changed); }},
        {"colour", [&](bool changed) { text->SetColor(changed ? red : black); }},
    };
    // What the panel shows of each part, with "-" for a part shown empty (the underline
    // button shows a mix as not underlined).
    const auto shown = [&] {
        // GetColor returns false when the selected text has no single colour; colour itself is
        // only scratch.
        _tagPTzCOLOR colour;
        return std::string(faces->currentIndex() >= 0 ? "f" : "-") + (sizes->currentText().isEmpty() ? "-" : "s") +
               (styles->currentIndex() >= 0 ? "i" : "-") + (underline->GetCheck() ? "u" : "-") +
               (swatch->GetColor(colour) ? "c" : "-");
    };
    // One entry per part, in the order of parts, with letters f, s, i, u and c. Italic and weight
    // both blank "i" because they share the style list, and "u" never shows because no case
    // underlines all the text.
    const std::string expected[] = {"-si-c", "f-i-c", "fs--c", "fs--c", "fsi-c", "fsi--"};
    for (size_t i = 0; i < std::size(parts); ++i) {
        SCOPED_TRACE(parts[i].part);
        // Every part is reset first, so each run starts from the same font with only one part
        // differing.
        for (const auto& part : parts)
            part.set(false);
        Press(At(20, 40));
        Release(At(20, 40));
        parts[i].set(true);
        QTest::keyClicks(panel->GetKeySink(), QStringLiteral("ab"));
        parts[i].set(false);
        QTest::keyClicks(panel->GetKeySink(), QStringLiteral("cd"));
        QTest::keyClick(panel->GetKeySink(), Qt::Key_Home);
        QTest::keyClick(panel->GetKeySink(), Qt::Key_End, Qt::ShiftModifier);
        EXPECT_EQ(shown(), expected[i]);
        // The size box shows the tool's -20 as "-20", except in the size case, where the sizes
        // differ and it shows empty.
        EXPECT_EQ(sizes->currentText(), i == 1 ? QString() : QStringLiteral("-20"));

        // Setting the part, even to the value the tool took from the caret's first
        // character, sets it for all the selected text.
        parts[i].set(true);
        _tagITzTEXTSETTING setting = {};
        // valid equal to ITzTEXTVALID_ALL means the engine now finds every part the same across
        // the selection.
        ASSERT_TRUE(text->GetEngineTool()->GetFontSettingInfo(picture, &setting));
        EXPECT_EQ(int(setting.valid), int(ITzTEXTVALID_ALL));
        // Undoes everything, so the next part starts from a picture with no text.
        while (picture->DoUndo()) {
        }
    }
}

}  // namespace
