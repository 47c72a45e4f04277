/*
 * Builds the set of controls a task editor hands to its controller, places the due-date controls
 * on one line, and titles and runs the menu's completion toggle. makeControls() has to come first,
 * because layoutDueDateLine() uses the due-date controls without a null check. The due-date
 * button, time field and remove button are already inside the due-date container when it returns;
 * the other controls still need a parent view from the editor.
 */
#include "Components/ListView/TaskEditorControls.h"

// Before the Qt headers, whose "slots" macro the model's headers would meet.
#include "Model/Bridging/TaskWrapper.h"

#include "Actions/ActionSelectors.h"
#include "Actions/ActionSupport.h"
#include "Components/ListView/TaskEditorTokenFields.h"
#include "Controls/AutoExpandingTextView/AutoExpandingTextView.h"
#include "Controls/Button/ZXButton.h"
#include "Controls/CheckBox/CheckBox.h"
#include "Controls/LinkerOutletView/LinkerOutletView.h"
#include "Controls/TagsControl/TagsControl.h"
#include "Platform/Kit/DateTimeField.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/MenuItem.h"
#include "Platform/Kit/SystemColor.h"

#include <algorithm>
#include <cmath>

// The hairline above the due date, in the editor's colour.
class TaskEditorSeparatorView : public Kit::View {
    ZF_CLASS(TaskEditorSeparatorView)
public:
    explicit TaskEditorSeparatorView(Kit::Color color = Kit::SystemColor::separator()) : _color(std::move(color)) {}
    // Fills the whole bounds and ignores the dirty rectangle, so the line is as thick as the frame
    // the editor gives it.
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect&) override
    {
        context.setFillColor(_color);
        context.fillRect(bounds());
    }

private:
    Kit::Color _color;
};

ZF_DEFINE_CLASS(TaskEditorStackView, Kit::View)
ZF_DEFINE_CLASS(TaskEditorSeparatorView, Kit::View)

using ZFoundation::ObjPtr;

// Defaulted here because the header only forward-declares most control types, and releasing the
// member pointers can need the complete types.
TaskEditorControls::TaskEditorControls() = default;
TaskEditorControls::~TaskEditorControls() = default;

void TaskEditorControls::makeControls(const Style& style, std::function<void()> fieldHeightDidChange)
{
    _checkBox = ZFoundation::adopt(new CheckBox({0, 0, 16, 16}));
    _linkerOutlet = ZFoundation::adopt(new LinkerOutletView());

    for (auto* slot : {&_fieldTitle, &_fieldNotes}) {
        // The text view lies in this inset; the box's height counts it.
        *slot = ZFoundation::adopt(new AutoExpandingTextView({}, fieldInset));
    }
    _fieldTitle->set_minHeight(titleMinHeight);
    _fieldNotes->set_minHeight(style.notesMinHeight);
    // Both fields keep their own copy of the callback, so whatever it captures must stay valid for
    // as long as either field can report a new height.
    for (AutoExpandingTextView* field : {_fieldTitle.get(), _fieldNotes.get()})
        field->setIntrinsicSizeObserver([fieldHeightDidChange](BorderedField*) { fieldHeightDidChange(); });

    _tagsControl = ZFoundation::adopt(new TagsControl());
    _delegatesControl = makeDelegatesControl();
    _locationsControl = makeLocationsControl();

    // The explicit Kit::View argument makes the pointer match the member, which holds the base
    // type.
    _separatorDueDate = ZFoundation::adopt<Kit::View>(new TaskEditorSeparatorView(style.separatorColor));
    _dueDateView = ZFoundation::adopt<Kit::View>(new TaskEditorStackView());
    _buttonDueDate = ZFoundation::adopt(new ZXButton());
    _buttonDueDate->setCornerRadius(4);
    _buttonDueDate->setAccessibilityIdentifier(u"ButtonDueDate");
    _dueDateView->addSubview(_buttonDueDate.get());
    _dueTimePicker = ZFoundation::adopt(new Kit::DateTimeField());
    _dueTimePicker->setAccessibilityIdentifier(u"DueTimePicker");
    _dueDateView->addSubview(_dueTimePicker.get());
    auto smallButton = [&style](const char16_t* title, const char* label, const char16_t* identifier) {
        auto button = ZFoundation::adopt(new ZXButton({0, 0, smallButtonSide, smallButtonSide}));
        button->setTitle(title);
        if (style.smallButtonInset)
            button->setContentInset(*style.smallButtonInset);
        button->setCornerRadius(4);
        button->setTitleColor(Kit::SystemColor::secondaryLabel(), ZXButtonState::normal);
        button->setBackgroundFillColor(Kit::SystemColor::separator(), ZXButtonState::highlighted);
        button->setAccessibilityLabel(ActionSupport::localized(label));
        button->setAccessibilityIdentifier(identifier);
        return button;
    };
    _buttonRemoveDueDate = smallButton(u"\u00D7", "ButtonRemoveDueDate", u"ButtonRemoveDueDate");
    _dueDateView->addSubview(_buttonRemoveDueDate.get());
    if (style.dueDateInKeyLoop) {
        // One stop each: button, field, remove button.
        _buttonDueDate->setAcceptsFirstResponder(true);
        _buttonRemoveDueDate->setAcceptsFirstResponder(true);
    }
    _buttonOptions = smallButton(u"\u22EF", "ButtonTaskOptions", u"ButtonOptions");
}

void TaskEditorControls::layoutDueDateLine(double width, double buttonGap, double gap)
{
    const double h = dueDateLineHeight;
    double x = 0;
    const Kit::Size buttonSize = _buttonDueDate->intrinsicContentSize();
    // A 20-point button centred on the 24-point line starts at y = 2. A long date text is cut to
    // the line's width.
    _buttonDueDate->setFrame({x, (h - 20) / 2, std::min(width, std::ceil(buttonSize.width)), 20});
    x += _buttonDueDate->frame().width() + buttonGap;
    if (!_dueTimePicker->isHidden()) {
        const Kit::Size pickerSize = _dueTimePicker->intrinsicContentSize();
        // The field leaves room for the remove button and never gets a negative width. With width
        // 300, a button 81 wide, buttonGap 6 and a field needing 100.2, x is 87, the room is 189
        // and w is 105; a gap of 4 then puts the remove button at 196.
        const double w = std::min(std::max(0.0, width - x - smallButtonSide), std::ceil(pickerSize.width) + 4);
        _dueTimePicker->setFrame({x, (h - pickerSize.height) / 2, w, pickerSize.height});
        x += w + gap;
    }
    // While the time is hidden, x has not moved past the button gap, so the remove button closes
    // up to the due-date button.
    _buttonRemoveDueDate->setFrame({x, 0, smallButtonSide, smallButtonSide});
}

bool TaskEditorControls::validateToggleCompletionItem(Kit::MenuItem* item, TaskWrapper* task)
{
    if (!item || item->action() != ActionSelectors::toggleCompletionFromMenu())
        return false;
    // Without a task the item keeps its present title but is still accepted.
    if (task) {
        const char* key = task->isComplete() ? "MenuItemMarkAsIncomplete" : "MenuItemMarkAsComplete";
        item->setTitle(ActionSupport::localized(key));
        // The untranslated key serves as identifier, so it stays the same in every language while
        // still telling the two states apart.
        item->setIdentifier(key);
    }
    return true;
}

void TaskEditorControls::toggleCompletion()
{
    // Before makeControls() there is no check box, and the command does nothing.
    if (_checkBox)
        _checkBox->performToggle();
}
