#pragma once
// The controls of a task editor, made alike for the list's editor row and
// the graph's vertex editor, and the part of the editing environment that
// hands them to the TaskEditingController. The editor places the controls
// in its own views and answers the rest of the environment.

#include "Components/ListView/TaskEditingEnvironment.h"
#include "Foundation/Object.h"
#include "Platform/Kit/Color.h"
#include "Platform/Kit/EdgeInsets.h"
#include "Platform/Kit/View.h"

#include <functional>
#include <optional>

class TaskWrapper;

namespace Kit {
class MenuItem;
} // namespace Kit

// A flipped holder of an editor's parts.
class TaskEditorStackView : public Kit::View {
    ZF_CLASS(TaskEditorStackView)
public:
    TaskEditorStackView() = default;
    bool isFlipped() const override { return true; }
};

class TaskEditorControls : public TaskEditingEnvironment {
public:
    // The text of the title and notes lies this far inside their boxes.
    static constexpr double fieldInset = 4;
    static constexpr double titleMinHeight = 22;
    static constexpr double dueDateLineHeight = 24;
    static constexpr double smallButtonSide = 24;

    // Where the editors' controls differ.
    struct Style {
        double notesMinHeight;
        // The hairline above the due date.
        Kit::Color separatorColor;
        // The remove and options buttons' title inset, when not the button's own.
        std::optional<Kit::EdgeInsets> smallButtonInset;
        // The due-date button and its remove button are stops of the key-view loop.
        bool dueDateInKeyLoop;
    };

    ZXButton* buttonOptions() const override { return _buttonOptions.get(); }
    CheckBox* checkBox() const override { return _checkBox.get(); }
    AutoExpandingTextView* fieldTitle() const override { return _fieldTitle.get(); }
    AutoExpandingTextView* fieldNotes() const override { return _fieldNotes.get(); }
    TagsControl* tagsControl() const override { return _tagsControl.get(); }
    TaskTokenControl* delegatesControl() const override { return _delegatesControl.get(); }
    TaskTokenControl* locationsControl() const override { return _locationsControl.get(); }
    LinkerOutletView* linkerOutlet() const override { return _linkerOutlet.get(); }
    Kit::View* dueDateView() const override { return _dueDateView.get(); }
    ZXButton* buttonDueDate() const override { return _buttonDueDate.get(); }
    Kit::DateTimeField* dueTimePicker() const override { return _dueTimePicker.get(); }
    ZXButton* buttonRemoveDueDate() const override { return _buttonRemoveDueDate.get(); }
    Kit::View* separatorDueDate() const override { return _separatorDueDate.get(); }

    // The menu's "toggleCompletionFromMenu:" item, titled for the task;
    // false for any other item.
    static bool validateToggleCompletionItem(Kit::MenuItem* item, TaskWrapper* task);
    // The menu's toggle: the check box's own.
    void toggleCompletion();

protected:
    TaskEditorControls();
    ~TaskEditorControls() override;

    // Makes every control, placed in no view yet. A title or notes text
    // that needs another height calls `fieldHeightDidChange`.
    void makeControls(const Style& style, std::function<void()> fieldHeightDidChange);
    // The due-date button, the time (while shown) and the remove button,
    // left to right on one line of `width`, `buttonGap` after the button.
    void layoutDueDateLine(double width, double buttonGap, double gap);

    ZFoundation::ObjPtr<CheckBox> _checkBox;
    ZFoundation::ObjPtr<AutoExpandingTextView> _fieldTitle;
    ZFoundation::ObjPtr<AutoExpandingTextView> _fieldNotes;
    ZFoundation::ObjPtr<TagsControl> _tagsControl;
    ZFoundation::ObjPtr<TaskTokenControl> _delegatesControl;
    ZFoundation::ObjPtr<TaskTokenControl> _locationsControl;
    ZFoundation::ObjPtr<LinkerOutletView> _linkerOutlet;
    ZFoundation::ObjPtr<Kit::View> _separatorDueDate;
    ZFoundation::ObjPtr<Kit::View> _dueDateView;
    ZFoundation::ObjPtr<ZXButton> _buttonDueDate;
    ZFoundation::ObjPtr<Kit::DateTimeField> _dueTimePicker;
    ZFoundation::ObjPtr<ZXButton> _buttonRemoveDueDate;
    ZFoundation::ObjPtr<ZXButton> _buttonOptions;
};
