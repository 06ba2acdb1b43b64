// The options panels' base: its row of controls and the number box.
#include "app/ui/tool_options.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>

#include "app/shell/application.h"
#include "app/shell/main_frame.h"
#include "app/ui/typed_number.h"

namespace {

// The number box's property holding the value its tool has from it.
constexpr char kValueInForce[] = "valueInForce";

}  // namespace

CToolOptionsDlg::CToolOptionsDlg(CToolBase* tool, uint32_t optionsTemplate, QWidget* parent)
    : CToolOptionsDlg(tool, optionsTemplate, parent, WithOptions{})
{
    // Tools without options get this constructor: the shared row setup, then one label.
    AddWidget(new QLabel(QStringLiteral("No Options"), this));
}

CToolOptionsDlg::CToolOptionsDlg(CToolBase* tool, uint32_t optionsTemplate, QWidget* parent, WithOptions)
    : QWidget(parent), m_tool(tool), m_row(new QHBoxLayout(this))
{
    // The template number becomes the panel's object name.
    setObjectName(QString::number(optionsTemplate));
    m_row->setContentsMargins(6, 2, 6, 2);
    m_row->setSpacing(6);
    // The minimum height is the row height plus the top and bottom margins, so an empty row keeps
    // the panel's height.
    setMinimumHeight(kRowHeight + m_row->contentsMargins().top() + m_row->contentsMargins().bottom());
    // The stretch is the row's last item from the start, so AddWidget can insert before it.
    m_row->addStretch(1);
}

void CToolOptionsDlg::AddWidget(QWidget* widget)
{
    // Before the stretch that keeps the controls at the left.
    m_row->insertWidget(m_row->count() - 1, widget);
}

int ClampedNumberBoxValue(const QString& text)
{
    int value = 0;
    ReadLeadingInteger(text, &value);
    // The value is kept in 0 to 255, the range of a uint8_t; for example, "300" gives 255 and "-4"
    // gives 0.
    return std::clamp(value, 0, 255);
}

QLineEdit* CToolOptionsDlg::AddNumberBox(int id, const QString& label, std::function<void(uint8_t)> apply)
{
    auto* caption = new QLabel(label, this);
    auto* box = new QLineEdit(this);
    // The id as object name is how NumberBox and SetNumber find this box.
    box->setObjectName(QString::number(id));
    // The box is as wide as five zeros plus 12 pixels of padding.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    caption->setBuddy(box);
    AddWidget(caption);
    AddWidget(box);
    // textEdited comes only from the user's typing, never from setText, so the tool's own updates
    // do not call apply.
    connect(box, &QLineEdit::textEdited, this, [box, apply = std::move(apply)](const QString& text) {
        int typed = 0;
        // Text without a leading number (an emptied box, "abc") is no value: the tool keeps
        // the one in force.
        if (!ReadLeadingInteger(text, &typed))
            return;
        // For example, typing "300" gives typed 300 and value 255, so the box is rewritten to
        // "255".
        const int value = ClampedNumberBoxValue(text);
        // A value outside the range is shown as the value the tool gets.
        if (typed != value) {
            // The signal blocker keeps this rewrite from sending the box's other signals.
            const QSignalBlocker quiet(box);
            box->setText(QString::number(value));
        }
        // The value in force is stored on the box so that editingFinished can show it again.
        box->setProperty(kValueInForce, value);
        apply(uint8_t(value));
    });
    // Return, Enter or leaving the box ends the typing: the box shows the value in force,
    // in place of text such as "abc" or "12a".
    connect(box, &QLineEdit::editingFinished, this, [box] {
        const QSignalBlocker quiet(box);
        // A box whose property was never set shows 0, because an empty property reads as 0.
        box->setText(QString::number(box->property(kValueInForce).toInt()));
    });
    // Return also gives the focus back to the main window, so the keys reach the view again.
    connect(box, &QLineEdit::returnPressed, this, &CToolOptionsDlg::GiveKeysToView);
    return box;
}

void CToolOptionsDlg::GiveKeysToView()
{
    CTamsleyApp* app = CTamsleyApp::Get();
    if (CMainFrame* frame = app ? app->GetMainFrame() : nullptr)
        frame->FocusMainWindow();
}

template <class Button>
Button* CToolOptionsDlg::AddButton(int id, const QString& text, std::function<void()> clicked)
{
    // The button is parented to the panel, which deletes it.
    auto* button = new Button(text, this);
    button->setObjectName(QString::number(id));
    connect(button, &QAbstractButton::clicked, this, std::move(clicked));
    AddWidget(button);
    return button;
}

QCheckBox* CToolOptionsDlg::AddCheck(int id, const QString& text, std::function<void()> clicked)
{
    return AddButton<QCheckBox>(id, text, std::move(clicked));
}

QRadioButton* CToolOptionsDlg::AddRadio(int id, const QString& text, std::function<void()> clicked)
{
    return AddButton<QRadioButton>(id, text, std::move(clicked));
}

void CToolOptionsDlg::AddRadioPair(int first, const QString& firstText, int second, const QString& secondText,
                                   std::function<void(uint32_t)> store)
{
    // The first button stores 0 and the second stores 1. When neither is checked, nothing is
    // stored.
    const auto choose = [this, first, second, store = std::move(store)] {
        if (IsChecked(first))
            store(0);
        else if (IsChecked(second))
            store(1);
    };
    AddRadio(first, firstText, choose);
    AddRadio(second, secondText, choose);
}

void CToolOptionsDlg::SetRadioPair(int first, int second, uint32_t value)
{
    // A value of 0 checks the first button and 1 checks the second. With signals blocked, no store
    // call runs.
    SetChecked(first, value == 0);
    SetChecked(second, value == 1);
}

QWidget* CToolOptionsDlg::AddPlaceholder(int id, QSize size)
{
    auto* place = new QWidget(this);
    place->setObjectName(QString::number(id));
    place->setFixedSize(size);
    AddWidget(place);
    return place;
}

QLineEdit* CToolOptionsDlg::NumberBox(int id) const
{
    // The lookup is by object name, so a box and a button given the same id could find each other.
    return findChild<QLineEdit*>(QString::number(id));
}

QAbstractButton* CToolOptionsDlg::Button(int id) const
{
    return findChild<QAbstractButton*>(QString::number(id));
}

void CToolOptionsDlg::SetNumber(int id, int value)
{
    if (QLineEdit* box = NumberBox(id)) {
        const QSignalBlocker quiet(box);
        // The property is set along with the text, so a later editingFinished shows this value
        // rather than an older one.
        box->setProperty(kValueInForce, value);
        box->setText(QString::number(value));
    }
}

void CToolOptionsDlg::SetChecked(int id, bool checked)
{
    if (QAbstractButton* button = Button(id)) {
        // The blocker keeps setChecked from sending toggled while the panel shows the tool's
        // state.
        const QSignalBlocker quiet(button);
        button->setChecked(checked);
    }
}

bool CToolOptionsDlg::IsChecked(int id) const
{
    QAbstractButton* button = Button(id);
    // An id with no button reads as unchecked.
    return button && button->isChecked();
}
