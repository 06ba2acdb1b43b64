// With three pictures open from their files, the middle one active, every command acts on
// the picture shown active, and the active picture changes only when the user picks
// another: on a real X server without a window manager (run under xvfb-run with
// QT_QPA_PLATFORM=xcb). What holds the keys goes away (the text tool left, a panel hidden
// or floated), Ctrl+Tab comes under each modal dialog the view opens, and Ctrl+Tab and
// Ctrl+Shift+Tab come while the text tool has the keys, whose caret shows only in the
// active picture.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <functional>

#include "app/shell/main_frame.h"
#include "app/shell/panel_place.h"
#include "app/shell/shell_strings.h"
#include "app/ui/layer_manager_dlg.h"
#include "app/ui/tool_manager.h"
#include "app/ui/tool_text.h"
#include "engine/picture/picture.h"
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
    frame->Action(kTextTool)->trigger();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, PictureToClient(view, {20, 20}));
    RunEventLoop(100);
    QTest::keyClicks(Keys(), QStringLiteral("ab"));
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

}  // namespace
