// The slide combo, its popup slider and the page slider: what listeners hear for typed
// and dragged values, and where a click on the channel puts the thumb.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/combo_slider.h"
#include "app/ui/page_slider_bar.h"
#include "app/ui/slide_combobox.h"

namespace {

// Every broadcast a combo sends.
class Heard : public PTzListener {
public:
    struct Message {
        uint32_t code;
        int value;
        int before;
    };
    std::vector<Message> messages;

    // Counts the recorded broadcasts that carry the given code. The tests use it on mixed
    // sequences, where a message's position alone cannot tell its kind.
    int Count(uint32_t code) const
    {
        int count = 0;
        for (const Message& m : messages)
            count += m.code == code;
        return count;
    }

protected:
    // Every broadcast is treated as carrying a CSlideCombobox::ValueChange. Its value and before
    // fields are copied into a Message so they can still be checked after the broadcast returns.
    int Listen(uint32_t message, void* param, PTzBroadcaster*) override
    {
        const auto* change = static_cast<CSlideCombobox::ValueChange*>(param);
        messages.push_back({message, change->value, change->before});
        return 1;
    }
};

// A shown, active window holding a combo and another box to take the focus.
struct ComboWindow {
    // The layout parents both boxes to the window, so the window owns them. Activating the window
    // and waiting for it lets the later setFocus calls actually move the focus, which the
    // leave-to-commit tests depend on. The listener is attached last, so nothing sent while the
    // window is shown is recorded.
    ComboWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(combo);
        layout->addWidget(other);
        window.resize(200, 80);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        heard.AddToBroadcaster(combo);
    }

    // Types the text over the combo's and moves the focus on.
    void TypeAndLeave(const QString& text)
    {
        // Selecting everything first makes the typed text replace the old text. Typing an empty
        // string sends no keys, so Delete is pressed instead to clear the selection. Moving the
        // focus to the other box then triggers the commit that happens on leaving.
        combo->setFocus();
        combo->selectAll();
        if (text.isEmpty())
            QTest::keyClick(combo, Qt::Key_Delete);
        else
            QTest::keyClicks(combo, text);
        other->setFocus();
    }

    CComboSlider* OpenPopup()
    {
        // Clicks the first QToolButton inside the combo. The wait uses EXPECT rather than ASSERT,
        // so the popup is returned even if it never becomes visible.
        QTest::mouseClick(combo->findChild<QToolButton*>(), Qt::LeftButton);
        CComboSlider* popup = combo->GetPopup();
        EXPECT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }));
        return popup;
    }

    QWidget window;
    CSlideCombobox* combo = new CSlideCombobox();
    QLineEdit* other = new QLineEdit();
    Heard heard;
};

// The value is clamped to 0..100: "150" commits 100 and "-7" commits 0. "12abc" commits its
// leading 12. Text with no leading number ("", "abc", ".", "-") commits nothing, and the box falls
// back to "40". The over-long numbers still clamp to 100 and 0 instead of wrapping.
TEST(SlideCombobox, TypedTextCommitsTheLeadingNumberClampedAndNothingElse)
{
    const struct {
        const char* typed;
        bool committed;
        int value;
        const char* shown;
    } cases[] = {
        {"150", true, 100, "100"},     {"55", true, 55, "55"},       {"-7", true, 0, "0"},
        {"12abc", true, 12, "12"},     {"", false, 40, "40"},        {"abc", false, 40, "40"},
        {".", false, 40, "40"},        {"-", false, 40, "40"},       {"999999999999", true, 100, "100"},
        {"-99999999999999999999", true, 0, "0"},
    };
    for (const auto& c : cases) {
        // A fresh window per case means heard starts empty. The quiet set gives every case the
        // same before value of 40 without recording a message.
        ComboWindow w;
        w.combo->SetValueQuiet(40);
        w.TypeAndLeave(QString::fromLatin1(c.typed));
        ASSERT_EQ(w.heard.messages.size(), c.committed ? 1u : 0u) << c.typed;
        if (c.committed) {
            EXPECT_EQ(w.heard.messages[0].code, CSlideCombobox::kValueCommitted);
            EXPECT_EQ(w.heard.messages[0].value, c.value);
            EXPECT_EQ(w.heard.messages[0].before, 40);
        }
        EXPECT_EQ(w.combo->GetValue(), c.value) << c.typed;
        EXPECT_EQ(w.combo->text(), QLatin1String(c.shown)) << c.typed;
    }
}

// Return and keypad Enter must behave like leaving the box. After the key, the text is rebuilt
// from the value in force, so "abc" shows "25" again. The focus stays in the box.
TEST(SlideCombobox, ReturnAndEnterCommitAsLeavingDoesAndTheBoxThenShowsTheValueInForce)
{
    const struct {
        const char* typed;
        bool committed;
        int value;
    } cases[] = {
        {"40", true, 40}, {"abc", false, 25}, {"-5", true, 0}, {"500", true, 100}, {"", false, 25},
    };
    // Each pair holds the key and its modifier. KeypadModifier is nonzero, so the modifier itself
    // tells the trace label which key is being tested.
    for (const auto& [key, keypad] : {std::pair{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (keypad ? " and Enter" : " and Return"));
            ComboWindow w;
            w.combo->SetValueQuiet(25);
            w.combo->setFocus();
            w.combo->selectAll();
            // Delete empties the selected text, so in the "" case the key is pressed on an empty
            // box.
            QTest::keyClick(w.combo, Qt::Key_Delete);
            QTest::keyClicks(w.combo, QString::fromLatin1(c.typed));
            QTest::keyClick(w.combo, key, keypad);
            ASSERT_EQ(w.heard.messages.size(), c.committed ? 1u : 0u);
            if (c.committed) {
                EXPECT_EQ(w.heard.messages[0].code, CSlideCombobox::kValueCommitted);
                EXPECT_EQ(w.heard.messages[0].value, c.value);
                EXPECT_EQ(w.heard.messages[0].before, 25);
            }
            EXPECT_EQ(w.combo->GetValue(), c.value);
            EXPECT_EQ(w.combo->text(), QString::number(c.value));
            EXPECT_TRUE(w.combo->hasFocus()) << "the box keeps the keys";
        }
    }
}

// The expected list below traces these calls. The first commit reports before 0, the starting
// value, and the repeated commit of 30 is heard again. Tracking to 35 is heard; the same 35 again
// is not. 500 is clamped to 100 and reported with before still 30, because before moves only on
// commits. The quiet set and UpdateText add nothing, yet the box ends up showing "10".
TEST(SlideCombobox, CommitsBroadcastEvenUnchangedWhileTrackingAndQuietSetsDoNot)
{
    ComboWindow w;
    EXPECT_EQ(w.combo->SetValue(30, false), 30);
    EXPECT_EQ(w.combo->SetValue(30, false), 30);  // a commit is always heard
    EXPECT_EQ(w.combo->SetValue(35, true), 35);
    EXPECT_EQ(w.combo->SetValue(35, true), 35);   // no change while tracking: nothing
    EXPECT_EQ(w.combo->SetValue(500, true), 100);
    EXPECT_EQ(w.combo->SetValue(100, false), 100);
    w.combo->SetValueQuiet(10);
    w.combo->UpdateText();  // rebuilding the text is no change of value
    // As listed here, 5101 follows each SetValue with false and 5102 each tracking SetValue that
    // changed the value.
    const std::vector<Heard::Message> expected = {
        {5101, 30, 0}, {5101, 30, 30}, {5102, 35, 30}, {5102, 100, 30}, {5101, 100, 30}};
    ASSERT_EQ(w.heard.messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(w.heard.messages[i].code, expected[i].code) << i;
        EXPECT_EQ(w.heard.messages[i].value, expected[i].value) << i;
        EXPECT_EQ(w.heard.messages[i].before, expected[i].before) << i;
    }
    EXPECT_EQ(w.combo->text(), QStringLiteral("10"));
}

TEST(SlideCombobox, ADragFrom40To70ReportsEachNewPositionOnceAndClosingCommitsOnce)
{
    ComboWindow w;
    w.combo->SetValueQuiet(40);
    CComboSlider* popup = w.OpenPopup();
    CPopupSlider* slider = popup->GetSlider();
    EXPECT_EQ(slider->value(), 40);
    EXPECT_EQ(w.heard.messages.size(), 0u) << "opening reports nothing";

    // Pressing at the thumb's centre grabs the thumb instead of paging, which the isSliderDown
    // check confirms.
    const QRect thumb = slider->GetThumbRect();
    QPoint at = thumb.center();
    QTest::mousePress(slider, Qt::LeftButton, {}, at);
    ASSERT_TRUE(slider->isSliderDown());
    // Pixel by pixel to the right until the slider reads 70: several pixels per value on
    // this short slider, so some moves change nothing.
    std::vector<int> reached;
    // The width bound stops the loop if 70 is never reached. The ASSERT after the loop then fails
    // instead of the test hanging.
    while (slider->value() < 70 && at.x() < slider->width()) {
        at.rx() += 1;
        QTest::mouseMove(slider, at);
        // Only distinct values are recorded. Count(5102) must equal this list, so a pixel move
        // that leaves the value unchanged must broadcast nothing.
        if (reached.empty() || reached.back() != slider->value())
            reached.push_back(slider->value());
    }
    ASSERT_EQ(slider->value(), 70);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
    ASSERT_EQ(w.heard.Count(5102), int(reached.size()));
    for (size_t i = 0; i < reached.size(); ++i) {
        // Indexing messages directly is valid only because no commit has been heard yet. Every
        // tracking message keeps before at 40.
        EXPECT_EQ(w.heard.messages[i].value, reached[i]);
        EXPECT_EQ(w.heard.messages[i].before, 40);
    }
    EXPECT_EQ(w.heard.Count(5101), 0);

    // Escape closes the popup and commits the dragged 70 rather than going back to 40. Releasing
    // the mouse alone committed nothing.
    QTest::keyClick(slider, Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    ASSERT_EQ(w.heard.Count(5101), 1);
    EXPECT_EQ(w.heard.messages.back().value, 70);
    EXPECT_EQ(w.heard.messages.back().before, 40);
    EXPECT_EQ(w.combo->text(), QStringLiteral("70"));
}

TEST(SlideCombobox, ClosingThePopupWithoutAMoveStillCommitsAndKeysWaitForTheClose)
{
    ComboWindow w;
    w.combo->SetValueQuiet(25);
    CComboSlider* popup = w.OpenPopup();
    // Closing commits even with no move, so value and before are both 25.
    popup->close();
    ASSERT_EQ(w.heard.messages.size(), 1u);
    EXPECT_EQ(w.heard.messages[0].code, 5101u);
    EXPECT_EQ(w.heard.messages[0].value, 25);
    EXPECT_EQ(w.heard.messages[0].before, 25);

    // Line steps report nothing while the popup is open; the slider losing the focus
    // closes it and commits where they led.
    popup = w.OpenPopup();
    // Two line steps take 25 to 27 without any broadcast. Clearing the slider's focus closes the
    // popup and commits 27.
    QTest::keyClick(popup->GetSlider(), Qt::Key_Right);
    QTest::keyClick(popup->GetSlider(), Qt::Key_Right);
    EXPECT_EQ(w.heard.messages.size(), 1u);
    popup->GetSlider()->clearFocus();
    EXPECT_FALSE(popup->isVisible());
    ASSERT_EQ(w.heard.messages.size(), 2u);
    EXPECT_EQ(w.heard.messages[1].value, 27);
}

TEST(SlideCombobox, TheKeyboardOpensThePopupAndTypedTextCommitsFirst)
{
    ComboWindow w;
    w.combo->SetValueQuiet(10);
    w.combo->setFocus();
    w.combo->selectAll();
    QTest::keyClicks(w.combo, "60");
    // F4 opens the popup. The pending "60" is committed first, with before 10, so the slider opens
    // at 60.
    QTest::keyClick(w.combo, Qt::Key_F4);
    CComboSlider* popup = w.combo->GetPopup();
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }));
    EXPECT_EQ(popup->GetSlider()->value(), 60);
    ASSERT_EQ(w.heard.messages.size(), 1u);
    EXPECT_EQ(w.heard.messages[0].value, 60);
    EXPECT_EQ(w.heard.messages[0].before, 10);
    popup->close();
}

TEST(SlideCombobox, ThePopupOpensUnderTheComboRightAligned)
{
    ComboWindow w;
    CComboSlider* popup = w.OpenPopup();
    const QRect combo(w.combo->mapToGlobal(QPoint(0, 0)), w.combo->size());
    // QRect::bottom() is top + height - 1, so the popup's top edge lies one pixel below the combo.
    // Its right edge lines up with the combo's right edge.
    EXPECT_EQ(popup->geometry().top(), combo.bottom() + 1);
    EXPECT_EQ(popup->geometry().right(), combo.right());
    popup->close();
}

// The thumb's centre is placed on the point: position = (point - start - thumb/2) * (maximum -
// minimum) / (end - start - thumb) + minimum, clamped to the range. A thumb at least as long as
// the channel, or an empty channel, gives the minimum.
TEST(SliderClickPosition, PutsTheThumbsCentreUnderThePointWithinTheRange)
{
    const struct {
        int point, start, end, thumb, minimum, maximum, position;
    } cases[] = {
        {100, 0, 200, 10, 0, 100, 50},          // (100 - 5) * 100 / 190
        {100, 0, 200, 200, 0, 100, 0},          // a thumb as long as the channel
        {100, 0, 200, 250, 0, 100, 0},          // and one longer
        {0, 0, 200, 10, 0, 100, 0},             // at the start
        {-5, 0, 200, 10, 0, 100, 0},
        {200, 0, 200, 10, 0, 100, 100},         // at the end
        {2, 0, 200, 10, 0, 100, 0},             // left of the thumb's half: clamped, not negative
        {198, 0, 200, 10, 0, 100, 100},         // right of it: clamped, not past the maximum
        {40, 10, 110, 20, -50, 50, -25},        // (40 - 10 - 10) * 100 / 80 - 50
        {5, 5, 5, 0, 3, 9, 3},                  // no channel
        {150, 0, 300, 0, 0, INT_MAX, 1073741823},  // no overflow on a full range
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SliderClickPosition(c.point, c.start, c.end, c.thumb, c.minimum, c.maximum), c.position)
            << c.point << " on " << c.start << ".." << c.end << " thumb " << c.thumb;
    }
}

// The bar is laid out at (10, 10) inside the window, but mouse points are given in the slider's
// own coordinates.
TEST(PageSliderBar, AClickOnTheChannelMovesTheThumbThereReadyToDrag)
{
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        QWidget window;
        auto* slider = new CNPageSliderBar(orientation, &window);
        slider->setRange(0, 100);
        slider->setGeometry(orientation == Qt::Horizontal ? QRect(10, 10, 220, 24) : QRect(10, 10, 24, 220));
        window.resize(260, 260);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const bool vertical = orientation == Qt::Vertical;
        for (const int along : {30, 110, 190}) {
            const QRect channel = slider->GetChannelRect();
            const QRect thumb = slider->GetThumbRect();
            const QPoint at = vertical ? QPoint(channel.center().x(), along) : QPoint(along, channel.center().y());
            // right() + 1 and bottom() + 1 turn QRect's inclusive edges into the exclusive end the
            // function takes. The thumb length is read before the press moves the thumb.
            const int expected = vertical ? SliderClickPosition(at.y(), channel.top(), channel.bottom() + 1, thumb.height(), 0, 100)
                                          : SliderClickPosition(at.x(), channel.left(), channel.right() + 1, thumb.width(), 0, 100);
            QTest::mousePress(slider, Qt::LeftButton, {}, at);
            EXPECT_EQ(slider->value(), expected) << along;
            // After the press the thumb sits under the pointer and is already down, so the same
            // press can go straight on into a drag.
            EXPECT_TRUE(slider->isSliderDown()) << "the thumb lies under the pointer, dragging";
            EXPECT_TRUE(slider->GetThumbRect().contains(at));
            // Releasing before the next point lets each press start from a fresh state.
            QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
        }
        // The minimum lies at the top of a vertical slider as at the left of a horizontal one.
        QTest::mouseClick(slider, Qt::LeftButton, {}, vertical ? QPoint(12, 2) : QPoint(2, 12));
        EXPECT_EQ(slider->value(), 0);
        const QRect thumb = slider->GetThumbRect();
        EXPECT_LT(vertical ? thumb.top() : thumb.left(), 10);
        // A press beside both channel and thumb does nothing.
        slider->setValue(50);
        const QRect both = slider->GetChannelRect().united(slider->GetThumbRect());
        // The click is tried only if some edge pixel lies outside both channel and thumb.
        // Otherwise the check is skipped.
        if (vertical ? both.right() < slider->width() - 1 : both.bottom() < slider->height() - 1) {
            QTest::mouseClick(slider, Qt::LeftButton, {}, vertical ? QPoint(slider->width() - 1, 30) : QPoint(30, slider->height() - 1));
            EXPECT_EQ(slider->value(), 50);
        }
    }
}

}  // namespace
