// With three pictures open from their files, the middle one active, every command acts on
// the picture shown active, and the active picture changes only when the user picks
// another: on a real X server without a window manager (run under xvfb-run with
// QT_QPA_PLATFORM=xcb). What holds the keys goes away (the text tool left, a panel hidden
// or floated), Ctrl+Tab comes under each modal dialog the view opens, and Ctrl+Tab and
// Ctrl+Shift+Tab come while the text tool has the keys, whose caret shows only in the
// active picture. What the user types reaches what it was typed for: a value typed into a
// box when another picture is made active, text typed with the options bar floating, and
// letters typed after a choice from the text panel's lists.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QAbstractItemView>
#include <QDockWidget>
#include <QFile>
#include <QMenuBar>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <functional>

#include "app/shell/drawing_functions.h"
#include "app/shell/main_frame.h"
#include "app/shell/panel_place.h"
#include "app/shell/shell_strings.h"
#include "app/ui/layer_manager_dlg.h"
#include "app/ui/slide_combobox.h"
#include "app/ui/tool_brush.h"
#include "app/ui/tool_manager.h"
#include "app/ui/tool_text.h"
#include "engine/picture/layer_text.h"
#include "engine/picture/picture.h"
#include "engine/picture/text_character.h"
#include "engine/picture/text_font.h"
#include "engine/tools/tool_text.h"
#include "tests/app/shell/shell_test_support.h"
#include "tests/app/shell/xcb_sanitizer_suppressions.h"
#include "tests/app/ui/tool_test_support.h"

using namespace quorvel;
using namespace shelltest;

namespace {

// The palette's commands of the tools used.
constexpr int kMoveTool = 1074;
constexpr int kPenTool = 1077;
constexpr int kTextTool = 1085;
constexpr QRgb kBackground = 0xFFF4F0E0u;

_tagUNDODATABASE* UndoTop(CChildFrame* child)
{
    _tagUNDODATABASE* top = nullptr;
    child->GetView()->GetPicture()->GetLastUndoData(&top);
    return top;
}

QWidget* Keys()
{
    return QApplication::focusWidget();
}

// The opacity in percent of the active layer of the child's picture.
uint32_t ActiveOpacity(CChildFrame* child)
{
    ITzPicture* picture = child->GetView()->GetPicture();
    return OpacityToPercent(picture->GetLayerbyIndex(picture->GetActiveLayerID())->GetOpacity());
}

// The active layer of the picture when it is a text layer, else null.
ITzLayerText* ActiveText(ITzPicture* picture)
{
    ITzLayerBase* layer = picture->GetLayerbyIndex(picture->GetActiveLayerID());
    return layer && layer->GetType() == ITzLAYERTYPE_TEXT ? dynamic_cast<ITzLayerText*>(layer) : nullptr;
}

// The characters of the picture's active text layer; empty without one.
QString TypedText(ITzPicture* picture)
{
    QString text;
    _tagITzTEXTCHARENTRY entry = {};
    for (uint32_t at = 0; ActiveText(picture) && ActiveText(picture)->GetCharacter(at, &entry); ++at)
        text += QChar(entry.glyph->GetCode());
    return text;
}

// The font of the last character of the picture's active text layer.
_tagPTzFONTDATAINFO LastFont(ITzPicture* picture)
{
    ITzLayerText* text = ActiveText(picture);
    _tagITzTEXTCHARENTRY entry = {};
    if (!text || text->GetCharacterCount() == 0 || !text->GetCharacter(text->GetCharacterCount() - 1, &entry))
        return {};
    return entry.glyph->GetFont()->GetInfo();
}

class PictureWindowsScreenshot : public tooltest::WholeProgramScreenshot {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WholeProgramScreenshot::SetUp());
        QImage pixels(160, 120, QImage::Format_RGB32);
        pixels.fill(kBackground);
        // Side by side, between the tool palette and the panels on the right.
        int x = 130;
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
            m_temp.Write(name, Bmp24(pixels));
            files << QString::fromStdString(m_temp.Item(name));
            ASSERT_TRUE(program->app->OpenDocumentFile(files.back()));
            frame->GetActiveChild()->setGeometry(x, 40, 240, 200);
            x += 250;
        }
        children = frame->GetChildFrames();
        frame->GetMdiArea()->setActiveSubWindow(children[1]);
        frame->FocusMainWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Keys() == children[1]->GetView(); }));
    }

    // With the text tool, a click into the view at the picture point starts a text layer,
    // into which "ab" is typed.
    void TypeAbAt(CTamsleyView* view, PTzPOINT at)
    {
        frame->Action(kTextTool)->trigger();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, PictureToClient(view, at));
        RunEventLoop(100);
        QTest::keyClicks(Keys(), QStringLiteral("ab"));
    }

    // Gives the box the keys, in its own window (a floating panel's, say), as a click on
    // it does, and types over its text without Return.
    void TypeInto(QWidget* box, const QString& typed)
    {
        box->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == box->window(); }));
        box->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Keys() && (Keys() == box || box->isAncestorOf(Keys())); }));
        if (typed.isEmpty())
            return;
        QTest::keyClick(Keys(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Keys(), typed);
    }

    CLayerManagerDlg* LayersPanel() const
    {
        QDockWidget* dock = frame->GetPanel(PanelSlot::Layers);
        return dock ? dynamic_cast<CLayerManagerDlg*>(dock->widget()) : nullptr;
    }

    // The child is the active picture and the one the Layers panel shows, and Ctrl+Z
    // where the keys are undoes a step of its picture and of no other.
    void ExpectActs(CChildFrame* child, const std::string& row)
    {
        RunEventLoop(100);
        EXPECT_EQ(frame->GetActiveChild(), child) << row;
        EXPECT_EQ(LayersPanel()->GetPicture(), child->GetView()->GetPicture()) << row;
        std::vector<_tagUNDODATABASE*> tops;
        for (CChildFrame* each : children)
            tops.push_back(UndoTop(each));
        QTest::keyClick(Keys(), Qt::Key_Z, Qt::ControlModifier);
        for (int i = 0; i < children.size(); ++i)
            EXPECT_EQ(UndoTop(children[i]) != tops[size_t(i)], children[i] == child) << row << ", picture " << i;
    }

    // Ctrl+S where the keys are saves the child's file (its layers merged, as asked) and
    // replaces no other file.
    void ExpectSaves(CChildFrame* child, const std::string& row)
    {
        std::vector<std::unique_ptr<ReplaceCounter>> replaced;
        for (const QString& file : files)
            replaced.push_back(std::make_unique<ReplaceCounter>(file));
        const tooltest::OnNextModal yes([](QWidget* question) {
            auto* box = qobject_cast<QMessageBox*>(question);
            ASSERT_TRUE(box && box->button(QMessageBox::Yes));
            box->button(QMessageBox::Yes)->click();
        });
        QTest::keyClick(Keys(), Qt::Key_S, Qt::ControlModifier);
        RunEventLoop(100);
        for (int i = 0; i < children.size(); ++i)
            EXPECT_EQ(replaced[size_t(i)]->Count(), children[i] == child ? 1 : 0) << row << ", file " << i;
    }

    QList<CChildFrame*> children;
    QStringList files;

private:
    TempFolder m_temp;
};

TEST_F(PictureWindowsScreenshot, WhatHoldsTheKeysGoesAwayAndThePictureStaysActive)
{
    CChildFrame* middle = children[1];
    QWidget* area = middle->GetView()->viewport();
    const auto optionsBox = [&](const char* id) {
        return frame->GetToolOptionsPanel()->widget()->findChild<QWidget*>(QString::fromLatin1(id));
    };
    const struct {
        const char* name;
        std::function<void()> leave;
    } rows[] = {
        {"the text tool left after typing",
         [&] {
             frame->Action(kTextTool)->trigger();
             QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(20, 20));
             RunEventLoop(100);
             QTest::keyClicks(Keys(), QStringLiteral("abc"));
             frame->Action(kMoveTool)->trigger();
         }},
        {"the text tool left after only choosing it",
         [&] {
             frame->Action(kTextTool)->trigger();
             RunEventLoop(100);
             frame->Action(kMoveTool)->trigger();
         }},
        {"the text tool left after a size typed without Return",
         [&] {
             frame->Action(kTextTool)->trigger();
             QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(20, 60));
             RunEventLoop(100);
             auto* sizes = dynamic_cast<QComboBox*>(optionsBox("1141"));
             ASSERT_TRUE(sizes);
             sizes->lineEdit()->setFocus();
             sizes->lineEdit()->selectAll();
             QTest::keyClicks(sizes->lineEdit(), QStringLiteral("40"));
             frame->Action(kMoveTool)->trigger();
         }},
        {"the options bar floated while its Opacity box has the keys",
         [&] {
             frame->Action(kPenTool)->trigger();
             optionsBox("1006")->setFocus();
             ASSERT_TRUE(QTest::qWaitFor([&] { return Keys() == optionsBox("1006"); }));
             frame->GetToolOptionsPanel()->setFloating(true);
         }},
        {"the floating options bar docked by a click that activates it",
         [&] {
             // The window system hands the focus to the bar only after the click: the bar
             // has gone by then.
             QDockWidget* bar = frame->GetToolOptionsPanel();
             bar->activateWindow();
             bar->setFloating(false);
         }},
        {"the layers panel closed while its Opacity box has the keys",
         [&] {
             QDockWidget* dock = frame->GetPanel(PanelSlot::Layers);
             dock->activateWindow();
             ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dock; }));
             QWidget* box = LayersPanel()->GetOpacityBox();
             box->setFocus();
             ASSERT_TRUE(QTest::qWaitFor([&] { return Keys() && (Keys() == box || box->isAncestorOf(Keys())); }));
             dock->close();
             RunEventLoop(100);
             dock->show();
         }},
    };
    for (const auto& row : rows) {
        frame->Action(ID_LAYER_NEW)->trigger();
        row.leave();
        ExpectActs(middle, row.name);
        ExpectSaves(middle, row.name);
    }
}

TEST_F(PictureWindowsScreenshot, CtrlTabUnderAModalDialogChangesNothing)
{
    CChildFrame* middle = children[1];
    const struct {
        const char* name;
        int command;
    } rows[] = {
        {"Resize", ID_RESIZE},
        {"Fill Color", ID_FILL_COLOR},
        {"Set Active Layer", ID_SET_ACTIVE_LAYER},
        {"Layer Properties", ID_LAYER_PROPERTIES},
        {"Print Preview", ID_FILE_PRINT_PREVIEW},
        {"Save As", ID_FILE_SAVE_AS},
        {"Save changes", ID_FILE_CLOSE},
    };
    for (const auto& row : rows) {
        // A step to undo, which also makes the picture one to ask about at its close.
        frame->Action(ID_LAYER_NEW)->trigger();
        bool shown = false;
        const tooltest::OnNextModal ctrlTab([&](QWidget* dialog) {
            shown = true;
            QTest::keyClick(Keys(), Qt::Key_Tab, Qt::ControlModifier);
            QTest::keyClick(Keys(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            RunEventLoop(50);
            EXPECT_EQ(frame->GetActiveChild(), middle) << row.name;
            EXPECT_EQ(LayersPanel()->GetPicture(), middle->GetView()->GetPicture()) << row.name;
            QTest::keyClick(Keys() ? Keys() : dialog, Qt::Key_Escape);
        });
        frame->Action(row.command)->trigger();
        EXPECT_TRUE(shown) << row.name;
        ExpectActs(middle, row.name);
    }
}

TEST_F(PictureWindowsScreenshot, CtrlTabSwitchesWhileTheTextToolHasTheKeysAndOnlyTheActivePictureShowsACaret)
{
    CChildFrame* middle = children[1];
    CTamsleyView* view = middle->GetView();
    TypeAbAt(view, {20, 20});
    auto* text = dynamic_cast<CTool_Text*>(CToolManager::GetToolManager()->GetCurrentTool());
    ASSERT_TRUE(text);
    int32_t x = 0;
    int32_t y = 0;
    int32_t height = 0;
    ASSERT_TRUE(text->GetEngineTool()->GetFlashCursorPicturePos(view->GetPicture(), &x, &y, &height));
    const QPoint caret = PictureToClient(view, {x, y + height / 2});
    // Whether the caret shows at some time within the wait (it flashes every 500 ms).
    const auto caretShows = [&](int ms) {
        for (int waited = 0; waited < ms; waited += 50) {
            RunEventLoop(50);
            if (ViewOnScreen(view).pixel(caret) == (~kBackground | 0xFF000000u))
                return true;
        }
        return false;
    };
    ASSERT_TRUE(caretShows(1500));

    QTest::keyClick(Keys(), Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->GetActiveChild() == children[2]; }, 1000));
    EXPECT_FALSE(caretShows(1200)) << "a caret in a picture no longer active";
    QScreen* screen = frame->screen();
    const QRect window = frame->frameGeometry().translated(-screen->geometry().topLeft());
    EXPECT_TRUE(screen->grabWindow(0, window.x(), window.y(), window.width(), window.height())
                    .save(ScreenshotPath(QStringLiteral("picture_windows_xcb.png"))));

    QTest::keyClick(Keys(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->GetActiveChild() == middle; }, 1000));
    EXPECT_TRUE(caretShows(1500));
    // The typing goes on in the picture shown active.
    const _tagUNDODATABASE* before = UndoTop(children[2]);
    QTest::keyClicks(Keys(), QStringLiteral("c"));
    EXPECT_EQ(UndoTop(children[2]), before);
    ExpectActs(middle, "typing after Ctrl+Shift+Tab");
}

// A value typed into a box and not yet applied goes to the picture it was typed for, or to
// its tool, before another picture turns active, however that one is picked; the keys are
// then in the newly active picture's view.
TEST_F(PictureWindowsScreenshot, AValueTypedIntoABoxLandsWhereItWasTypedForWhicheverWayAnotherPictureTurnsActive)
{
    CChildFrame* middle = children[1];
    CTamsleyView* view = middle->GetView();
    CSlideCombobox* layersBox = LayersPanel()->GetOpacityBox();
    const auto optionsBox = [&](const char* id) {
        return frame->GetToolOptionsPanel()->widget()->findChild<QWidget*>(QString::fromLatin1(id));
    };
    const auto currentTool = [] { return CToolManager::GetToolManager()->GetCurrentTool(); };
    // Each box made ready on the middle picture, what is typed into it, and what holds once
    // another picture is active.
    const struct {
        const char* name;
        std::function<QWidget*()> ready;
        const char* typed;
        std::function<bool(CChildFrame* next, uint32_t nextOpacity)> landed;
    } boxes[] = {
        {"the Layers panel's Opacity",
         [&]() -> QWidget* {
             frame->Action(ID_LAYER_NEW)->trigger();
             return layersBox;
         },
         "40",
         [&](CChildFrame* next, uint32_t nextOpacity) {
             return ActiveOpacity(middle) == 40 && ActiveOpacity(next) == nextOpacity &&
                    layersBox->text() == QStringLiteral("%1%").arg(nextOpacity);
         }},
        {"the pen's Opacity",
         [&] {
             frame->Action(kPenTool)->trigger();
             return optionsBox("1006");
         },
         "77",
         [&](CChildFrame*, uint32_t) {
             auto* pen = dynamic_cast<CTool_BrushBase*>(currentTool());
             return pen && pen->GetOpacity() == 77;
         }},
        {"the text size",
         [&]() -> QWidget* {
             TypeAbAt(view, {20, 70});
             QTest::keyClick(Keys(), Qt::Key_Home, Qt::ShiftModifier);
             return optionsBox("1141");
         },
         "30",
         [&](CChildFrame*, uint32_t) { return LastFont(view->GetPicture()).height == 30; }},
    };
    const struct {
        const char* name;
        CChildFrame* next;
        std::function<void()> pick;
    } routes[] = {
        {"Ctrl+Tab", children[2], [] { QTest::keyClick(Keys(), Qt::Key_Tab, Qt::ControlModifier); }},
        {"Ctrl+Shift+Tab", children[0],
         [] { QTest::keyClick(Keys(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier); }},
        {"Alt+W, 1", children[0],
         [] {
             QTest::keyClick(Keys(), Qt::Key_W, Qt::AltModifier);
             ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
             QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_1);
         }},
        {"a click on the other window", children[2],
         [&] {
             // The window system makes the window clicked the active one first.
             frame->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
             QTest::mouseClick(children[2]->GetView()->viewport(), Qt::LeftButton, {}, QPoint(30, 30));
         }},
    };
    for (const auto& route : routes) {
        for (const auto& each : boxes) {
            const std::string row = std::string(route.name) + ", " + each.name;
            frame->GetMdiArea()->setActiveSubWindow(middle);
            frame->FocusMainWindow();
            QWidget* box = each.ready();
            ASSERT_TRUE(box) << row;
            ASSERT_NO_FATAL_FAILURE(TypeInto(box, QString::fromLatin1(each.typed))) << row;
            const uint32_t nextOpacity = ActiveOpacity(route.next);
            route.pick();
            // The text tool's key sink takes the keys from the view it types into.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return Keys() == route.next->GetView() || dynamic_cast<RTextToolEdit*>(Keys());
            })) << row;
            EXPECT_EQ(frame->GetActiveChild(), route.next) << row;
            EXPECT_EQ(LayersPanel()->GetPicture(), route.next->GetView()->GetPicture()) << row;
            EXPECT_TRUE(each.landed(route.next, nextOpacity)) << row;
        }
    }
    // A picture opened without a dialog first (from the recent files, or dropped) turns
    // active once the value went to the picture it was typed for.
    frame->GetMdiArea()->setActiveSubWindow(middle);
    frame->Action(ID_LAYER_NEW)->trigger();
    ASSERT_NO_FATAL_FAILURE(TypeInto(layersBox, QStringLiteral("60")));
    const QString opened = files[0] + QStringLiteral("-d.bmp");
    ASSERT_TRUE(QFile::copy(files[0], opened));
    ASSERT_TRUE(program->app->OpenDocumentFile(opened));
    EXPECT_EQ(ActiveOpacity(middle), 60u);
    EXPECT_NE(frame->GetActiveChild(), middle);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Keys() == frame->GetActiveTamsleyView(); }));
    // Closing the picture the value was typed for applies the value first, as the close
    // of a picture with changes then asks to save it; the next picture has the keys. The
    // closed window goes at the next turn of the event loop, and its picture with it.
    frame->GetMdiArea()->setActiveSubWindow(children[0]);
    ITzPicture* closing = children[0]->GetView()->GetPicture();
    ASSERT_NO_FATAL_FAILURE(TypeInto(layersBox, QStringLiteral("25")));
    frame->Action(ID_FILE_CLOSE)->trigger();
    ASSERT_EQ(frame->GetChildFrames().size(), 3);
    EXPECT_EQ(OpacityToPercent(closing->GetLayerbyIndex(closing->GetActiveLayerID())->GetOpacity()), 25u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->GetActiveChild() && Keys() == frame->GetActiveTamsleyView(); }));
}

// The popup slider of the Layers panel's Opacity closed with Return applies its value and
// gives the keys back to the picture, as Return in the box does.
TEST_F(PictureWindowsScreenshot, TheOpacitySliderClosedWithReturnGivesTheKeysBackToThePicture)
{
    CChildFrame* middle = children[1];
    CSlideCombobox* box = LayersPanel()->GetOpacityBox();
    frame->Action(ID_LAYER_NEW)->trigger();
    ASSERT_NO_FATAL_FAILURE(TypeInto(box, {}));
    QTest::keyClick(box, Qt::Key_F4);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    QTest::keyClick(Keys(), Qt::Key_PageDown);
    QTest::keyClick(Keys(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Keys() == middle->GetView(); }));
    EXPECT_LT(ActiveOpacity(middle), 100u);
    ExpectActs(middle, "after the slider");
}

// The text tool types into the active picture with its options bar docked or floating,
// floated or docked again while typing, and the caret shows meanwhile.
TEST_F(PictureWindowsScreenshot, TheTextToolTypesWithItsOptionsBarDockedOrFloating)
{
    CChildFrame* middle = children[1];
    CTamsleyView* view = middle->GetView();
    frame->Action(kTextTool)->trigger();
    QDockWidget* bar = frame->GetToolOptionsPanel();
    bar->setFloating(true);
    RunEventLoop(100);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, PictureToClient(view, {20, 20}));
    RunEventLoop(100);
    auto* text = dynamic_cast<CTool_Text*>(CToolManager::GetToolManager()->GetCurrentTool());
    ASSERT_TRUE(text);
    const auto caretShows = [&] {
        int32_t x = 0;
        int32_t y = 0;
        int32_t height = 0;
        if (!text->GetEngineTool()->GetFlashCursorPicturePos(view->GetPicture(), &x, &y, &height))
            return false;
        const QPoint caret = PictureToClient(view, {x, y + height / 2});
        for (int waited = 0; waited < 1500; waited += 50) {
            RunEventLoop(50);
            if (ViewOnScreen(view).pixel(caret) == (~kBackground | 0xFF000000u))
                return true;
        }
        return false;
    };
    const struct {
        const char* name;
        std::function<void()> change;
        const char* typed;
    } steps[] = {
        {"the bar floating", [] {}, "Hello"},
        {"the bar docked while typing", [&] { bar->setFloating(false); }, "ab"},
        {"the bar floated while typing", [&] { bar->setFloating(true); }, "cd"},
    };
    QString expected;
    for (const auto& step : steps) {
        step.change();
        RunEventLoop(100);
        QTest::keyClicks(Keys(), QString::fromLatin1(step.typed));
        expected += QString::fromLatin1(step.typed);
        EXPECT_EQ(TypedText(view->GetPicture()), expected) << step.name;
        EXPECT_TRUE(caretShows()) << step.name;
        EXPECT_EQ(frame->GetActiveChild(), middle) << step.name;
    }
    for (CChildFrame* other : {children[0], children[2]})
        EXPECT_EQ(other->GetView()->GetPicture()->GetLayerCount(), 1) << "typed into another picture";
    QScreen* screen = frame->screen();
    const QRect window = frame->frameGeometry().united(bar->frameGeometry()).translated(-screen->geometry().topLeft());
    EXPECT_TRUE(screen->grabWindow(0, window.x(), window.y(), window.width(), window.height())
                    .save(ScreenshotPath(QStringLiteral("picture_windows_floating_text_xcb.png"))));
    bar->setFloating(false);
}

// A font, a style or a size chosen from the text panel's lists, with the mouse or the
// keyboard, goes to the text, and the letters typed next go on at the caret in it.
TEST_F(PictureWindowsScreenshot, LettersTypedAfterAChoiceFromTheTextPanelsListsGoIntoTheText)
{
    CChildFrame* middle = children[1];
    CTamsleyView* view = middle->GetView();
    TypeAbAt(view, {20, 20});
    QWidget* panel = frame->GetToolOptionsPanel()->widget();
    const auto list = [&](const char* id) { return panel->findChild<QComboBox*>(QString::fromLatin1(id)); };
    QComboBox* faces = list("1139");
    QComboBox* styles = list("1140");
    QComboBox* sizes = list("1141");
    ASSERT_TRUE(faces && styles && sizes);
    ASSERT_GE(faces->count(), 2);
    // Opens the list with a click on its arrow and clicks the item in its popup, as a
    // person does once it shows.
    const auto clickItem = [](QComboBox* combo, int index) {
        QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 6, combo->height() / 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return combo->view()->isVisible(); }));
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QModelIndex at = combo->model()->index(index, 0);
        combo->view()->scrollTo(at);
        const QRect item = combo->view()->visualRect(at);
        QTest::mouseClick(combo->view()->viewport(), Qt::LeftButton, {}, item.center());
    };
    // Opens the popup from the keyboard, steps to the item with the arrows and takes it
    // with Return.
    const auto keyItem = [](QComboBox* combo, const QString& item) {
        combo->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Keys() && (Keys() == combo || combo->isAncestorOf(Keys())); }));
        QTest::keyClick(Keys(), Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return combo->view()->isVisible(); }));
        const int wanted = combo->findText(item);
        for (int i = 0; i <= combo->count() && combo->view()->currentIndex().row() != wanted; ++i)
            QTest::keyClick(combo->view(), combo->view()->currentIndex().row() < wanted ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(combo->view(), Qt::Key_Return);
    };
    // Steps the closed list with the arrow and confirms with Return.
    const auto arrowAndReturn = [](QComboBox* combo) {
        combo->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Keys() == combo; }));
        QTest::keyClick(combo, Qt::Key_Up);
        QTest::keyClick(combo, Qt::Key_Return);
    };
    const int otherFace = faces->currentIndex() == 0 ? 1 : 0;
    const std::u16string otherFaceName = faces->itemText(otherFace).toStdU16String();
    const struct {
        const char* name;
        std::function<void()> choose;
        std::function<bool(const _tagPTzFONTDATAINFO&)> chosen;
    } rows[] = {
        {"a font clicked", [&] { clickItem(faces, otherFace); },
         [&](const _tagPTzFONTDATAINFO& font) { return std::u16string(font.faceName) == otherFaceName; }},
        {"Bold taken with the keys in the popup", [&] { keyItem(styles, QStringLiteral("Bold")); },
         [](const _tagPTzFONTDATAINFO& font) { return font.weight > 600 && !font.italic; }},
        {"Italic by the arrow on the closed list and Return", [&] { arrowAndReturn(styles); },
         [](const _tagPTzFONTDATAINFO& font) { return font.weight < 600 && font.italic; }},
        {"size 36 clicked", [&] { clickItem(sizes, sizes->findText(QStringLiteral("36"))); },
         [](const _tagPTzFONTDATAINFO& font) { return font.height == 36; }},
        {"size 48 taken with the keys in the popup",
         [&] { keyItem(sizes, QStringLiteral("48")); },
         [](const _tagPTzFONTDATAINFO& font) { return font.height == 48; }},
    };
    QString expected = QStringLiteral("ab");
    char letter = 'c';
    for (const auto& row : rows) {
        row.choose();
        RunEventLoop(150);
        const QString typed = QString(QChar::fromLatin1(letter++));
        QTest::keyClicks(Keys(), typed);
        expected += typed;
        EXPECT_EQ(TypedText(view->GetPicture()), expected) << row.name;
        EXPECT_TRUE(row.chosen(LastFont(view->GetPicture()))) << row.name;
    }
    ExpectActs(middle, "after the lists");
}

}  // namespace
