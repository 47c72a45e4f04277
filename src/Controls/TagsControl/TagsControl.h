#pragma once
// The tags field of the task editor: the task's tags as coloured chips, the
// picker of the tags it lacks, and the colour picker that opens beside the
// field for a tag just made from typed text (and closes with the field's
// focus going back to the text). A new tag is saved before its colour is
// chosen; the colour is a second commit.

#include "Controls/ColorPicker/ColorPickerViewController.h"
#include "Controls/TagsControl/TagPickerViewController.h"
#include "Controls/TagsControl/TagToken.h"
#include "Controls/TextualPickerView/TextualPickerView.h"

class TagsControl : public TextualPickerView {
    ZF_CLASS(TagsControl)
public:
    explicit TagsControl(const Kit::Rect& frame = {});

    TaskWrapper* task() const { return _task.get(); }
    // A new task replaces the chips and the suggestions; none clears them
    // and closes a shown picker.
    void setTask(TaskWrapper* task);

    TagPickerViewController* tagPickerViewController() const { return _tagPickerViewController.get(); }
    OverlayEditorWindowController* colorPickerWindowController() const { return _colorPickerWindowController.get(); }
    ColorPicker* colorPicker() const;

    // The tag title's limit.
    std::optional<size_t> maximumTextLength() const override;
    // Opens the colour picker for the selected chip.
    void openTokenEditor() override;
    void closeTokenEditor() override;
    void overlayDidDismiss(OverlayEditorWindowController* overlay) override;
    // The colour picker's action: the selected chip's tag takes the colour.
    void colorChanged(ZFoundation::Object* sender);
    void viewWillMoveToWindow(Kit::Window* window) override;

protected:
    ZFoundation::ObjPtr<PickerViewController> instantiatePickerViewController() override;

private:
    ZFoundation::ObjPtr<TaskWrapper> _task;
    ZFoundation::ObjPtr<TagPickerViewController> _tagPickerViewController;
    ZFoundation::ObjPtr<ColorPickerViewController> _colorPickerViewController;
    ZFoundation::ObjPtr<OverlayEditorWindowController> _colorPickerWindowController;
    TagToken _token;
};
