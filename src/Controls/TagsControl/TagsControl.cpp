/*
 * Runs a task's tag field: chips for its tags, a picker for the others and a colour editor for the
 * selected chip. setTask gives the task to the picker and swaps the field's container. Picker and
 * colour editor are built on first use and then kept, the editor until the field leaves its
 * window. A chosen colour comes back as an action to colorChanged, which writes it to the selected
 * tag, saves and redraws.
 */
#include "Controls/TagsControl/TagsControl.h"

#include "Components/MainWindow/GlobalConstants.h"
#include "Components/MainWindow/StoryboardCache.h"
#include "Controls/Analytics/Analytics.h"
#include "Controls/TagsControl/TagsContainerAdapter.h"
#include "Foundation/LocalizedString.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Platform/Kit/Window.h"

ZF_DEFINE_CLASS(TagsControl, TextualPickerView)

using ZFoundation::ObjPtr;

namespace {
const Kit::Selector kColorChanged{"colorChanged:"};
}

TagsControl::TagsControl(const Kit::Rect& frame) : TextualPickerView(frame)
{
    // The view and the layout both get a pointer to the same member, so chips are measured and
    // drawn by one object. The layout is run again once both are set.
    tokensView()->setRenderer(&_token);
    tokensView()->setNeedsDisplay();
    tokensLayout()->setTokenLayout(&_token);
    layoutContent(0, true);
    auto placeholder = ZFoundation::adopt(ZFoundation::localizedStringForCString("PlaceholderFieldTaskTags"));
    setPlaceholderText(placeholder->text());
    setActionHandler(kColorChanged, [this](ZFoundation::Object* sender) { colorChanged(sender); });
}

void TagsControl::setTask(TaskWrapper* task)
{
    if (task == _task.get())
        return;
    // Keeps the control alive until the function ends, even if one of the calls below drops the
    // last other reference to it.
    ObjPtr<TagsControl> keep(this);
    _task = task;
    // Before the picker exists there is nothing to update; instantiatePickerViewController passes
    // the current task when it makes one.
    if (_tagPickerViewController)
        _tagPickerViewController->setTask(task);
    if (task) {
        setContainer(ZFoundation::adopt(new TagsContainerAdapter(task)).get());
    } else {
        setContainer(nullptr);
        // With no task there is nothing to assign tags to, so an open picker is closed.
        if (isPickerShown())
            pickerWindowController()->dismissOverlay();
    }
}

std::optional<size_t> TagsControl::maximumTextLength() const
{
    int32_t limit = TagWrapper::maxLengthTitle();
    // Zero or a negative limit means no limit, not a field that accepts nothing.
    return limit > 0 ? std::optional<size_t>(size_t(limit)) : std::nullopt;
}

ObjPtr<PickerViewController> TagsControl::instantiatePickerViewController()
{
    if (!_tagPickerViewController) {
        Kit::Storyboard* aux = storyboardNamed(AuxStoryboardName);
        ObjPtr<TagPickerViewController> picker =
            aux ? aux->instantiate<TagPickerViewController>("TagPickerViewController") : nullptr;
        // The member stays null after a failure, so the next call tries again.
        if (!picker)
            return nullptr;
        _tagPickerViewController = picker;
        _tagPickerViewController->setTask(_task.get());
    }
    return _tagPickerViewController;
}

ColorPicker* TagsControl::colorPicker() const
{
    return _colorPickerViewController ? _colorPickerViewController->picker() : nullptr;
}

void TagsControl::openTokenEditor()
{
    if (!window())
        return;
    if (!_colorPickerWindowController) {
        Kit::Storyboard* main = storyboardNamed(MainStoryboardName);
        _colorPickerViewController = main ? main->instantiate<ColorPickerViewController>("ColorPickerViewController") : nullptr;
        // The window controller is still null here, so a later call starts over.
        if (!_colorPickerViewController)
            return;
        ColorPicker* picker = _colorPickerViewController->picker();
        // Set once, when the editor is built; later openings reuse the same picker and its link to
        // colorChanged.
        picker->setTarget(this);
        picker->setAction(kColorChanged);
        _colorPickerWindowController = ZFoundation::adopt(new OverlayEditorWindowController(
            _colorPickerViewController.get(), this, this,
            {GlobalConstants::overlayEditorOffset.x, GlobalConstants::overlayEditorOffset.y}));
    }
    auto* tag = dynamic_cast<TagWrapper*>(selectedToken());
    // The picker is reused, so it must be moved to this tag's colour before it is shown; a token
    // that is not a tag selects 0.
    colorPicker()->setSelectedIndex(tag ? int(tag->color()) : 0);
    _colorPickerWindowController->presentOverlay(false);
    // Marks the chip whose editor is open. TagToken drops the dark selected colour in that state,
    // so the chip shows the tag's actual colour while it is being changed.
    tokensView()->setModalToken(selectedToken());
    tokensView()->setNeedsDisplay();
}

void TagsControl::closeTokenEditor()
{
    if (_colorPickerWindowController && _colorPickerWindowController->isVisible())
        _colorPickerWindowController->dismissOverlay();
    // Cleared even when the overlay was not showing, so no chip stays marked as being edited.
    tokensView()->setModalToken(nullptr);
    tokensView()->setNeedsDisplay();
}

void TagsControl::overlayDidDismiss(OverlayEditorWindowController* overlay)
{
    // Closing the colour editor returns the focus to the text; other overlays, such as the picker,
    // are left to the base class.
    if (overlay && overlay == _colorPickerWindowController.get())
        focusText();
    else
        TextualPickerView::overlayDidDismiss(overlay);
}

void TagsControl::colorChanged(ZFoundation::Object* sender)
{
    auto* picker = dynamic_cast<ColorPicker*>(sender);
    auto* tag = dynamic_cast<TagWrapper*>(selectedToken());
    // Without a chosen tag nothing changed, so nothing is saved or reported.
    if (!picker || !tag)
        return;
    // The colour is stored before the commit and the redraw, so both work with the new value.
    tag->setColor(uint32_t(picker->selectedIndex()));
    if (DatabaseWrapper* database = tag->database())
        database->commitChanges();
    Analytics::logEvent("Color", "New Tag Color", "Color " + std::to_string(tag->color()));
    tokensView()->setNeedsDisplay();
}

void TagsControl::viewWillMoveToWindow(Kit::Window* window)
{
    TextualPickerView::viewWillMoveToWindow(window);
    // The overlay holds the field; it goes with the window.
    if (!window) {
        // openTokenEditor tests this pointer, so clearing it makes the next opening build both
        // controllers again.
        _colorPickerWindowController = nullptr;
        _colorPickerViewController = nullptr;
    }
}
