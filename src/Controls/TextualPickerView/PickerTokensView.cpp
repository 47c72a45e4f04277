/*
 * Draws a container's objects as chips in the rectangles of a shared layout and turns clicks, keys
 * and selector actions into a selected index. Keys and actions end in the same four methods, and
 * each change of selection goes through setSelectedItemIndex(), which tells the delegate and
 * repaints. Container, layout, renderer and delegate may each be missing, so they are checked
 * before use.
 */
#include "Controls/TextualPickerView/PickerTokensView.h"

#include "Controls/TextualPickerView/TextualPickerConstants.h"
#include "Controls/Tracking/ViewTrackingExtensions.h"
#include "Platform/Kit/Event.h"
#include "Platform/Kit/Window.h"

ZF_DEFINE_CLASS(PickerTokensView, Kit::View)

using ZFoundation::ObjPtr;

PickerTokensView::PickerTokensView(TextualPickerLayout* layout, PickerTokensViewDelegate* delegate)
    : View({0, 0, 175, 175}), _delegate(delegate), _layout(layout)
{
    setActionHandler(Kit::Selector("moveLeft:"), [this](ZFoundation::Object* sender) { moveLeft(sender); });
    setActionHandler(Kit::Selector("moveRight:"), [this](ZFoundation::Object* sender) { moveRight(sender); });
    setActionHandler(Kit::Selector("deleteBackward:"), [this](ZFoundation::Object* sender) { deleteBackward(sender); });
    setActionHandler(Kit::Selector("insertNewline:"), [this](ZFoundation::Object* sender) { insertNewline(sender); });
}

void PickerTokensView::setSelectedItemIndex(std::optional<int64_t> index)
{
    // Also keeps the delegate from being told twice when a selection already cleared by
    // insertNewline() is cleared again by resignFirstResponder().
    if (index == _selectedItemIndex)
        return;
    _selectedItemIndex = index;
    // Only selecting a chip takes the keyboard; clearing the selection leaves the focus where it
    // is.
    if (index)
        if (Kit::Window* w = window())
            w->makeFirstResponder(this);
    if (PickerTokensViewDelegate* d = delegate())
        d->tokensViewSelectionDidChange();
    setNeedsDisplay();
}

Kit::Size PickerTokensView::intrinsicContentSize() const
{
    // This is the index of the last row, not a count. For index 2, a line height of 20 and a
    // spacing of 4, the height is 3 * 20 + 2 * 4 = 68. Without a layout it is one line.
    double rows = double(_layout ? _layout->lastRowIndex() : 0);
    return {-1, (rows + 1) * TextualPickerConstants::lineHeight + rows * TextualPickerConstants::spacing};
}

bool PickerTokensView::isActive() const
{
    return hasFocusInside(this) || (superview() && hasFocusInside(superview()));
}

void PickerTokensView::drawRect(Kit::GraphicsContext& context, const Kit::Rect&)
{
    if (!_container || !_layout)
        return;
    bool active = isActive();
    const std::vector<Kit::Rect>& frames = _layout->frames();
    // The container can change before the layout is run again, so drawing stops at the shorter of
    // the two.
    uint64_t count = std::min<uint64_t>(_container->objectsCount(), frames.size());
    for (uint64_t i = 0; i < count; ++i) {
        if (_hiddenItemIndex && uint64_t(*_hiddenItemIndex) == i)
            continue;
        ObjPtr<ZFoundation::Object> token = _container->objectAtIndex(i);
        bool selected = _selectedItemIndex && uint64_t(*_selectedItemIndex) == i && active;
        // Three states: empty while no editor is open, true for the chip being edited, false for
        // the others.
        std::optional<bool> modal;
        if (_modalToken)
            modal = _modalToken.get() == token.get();
        if (_renderer && token)
            _renderer->drawToken(context, token.get(), selected, modal, frames[i]);
    }
}

void PickerTokensView::mouseDown(const Kit::Event& event)
{
    Kit::Point point = convertPointFromView(event.locationInWindow(), nullptr);
    bool hit = false;
    // A copy, because selecting a chip calls the delegate, which could cause a new layout while
    // the loop is running.
    const std::vector<Kit::Rect> frames = _layout ? _layout->frames() : std::vector<Kit::Rect>();
    for (size_t i = 0; i < frames.size(); ++i) {
        if (Kit::pointInRect(point, frames[i])) {
            setSelectedItemIndex(int64_t(i));
            hit = true;
        }
    }
    if (!hit)
        View::mouseDown(event);
}

void PickerTokensView::keyDown(const Kit::Event& event)
{
    switch (event.keyCode()) {
    case Kit::KeyCode::LeftArrow:
        moveLeft(this);
        break;
    case Kit::KeyCode::RightArrow:
        moveRight(this);
        break;
    case Kit::KeyCode::Delete:
        deleteBackward(this);
        break;
    case Kit::KeyCode::Return:
    case Kit::KeyCode::Enter:
        insertNewline(this);
        break;
    default:
        View::keyDown(event);
        break;
    }
}

void PickerTokensView::moveLeft(ZFoundation::Object*)
{
    if (_selectedItemIndex && *_selectedItemIndex - 1 >= 0)
        setSelectedItemIndex(*_selectedItemIndex - 1);
}

void PickerTokensView::moveRight(ZFoundation::Object*)
{
    if (!_selectedItemIndex || !_container)
        return;
    // With three chips, moving right from index 2 fails the test 3 < 3 and hands the keyboard to
    // the text.
    if (uint64_t(*_selectedItemIndex + 1) < _container->objectsCount())
        setSelectedItemIndex(*_selectedItemIndex + 1);
    else if (PickerTokensViewDelegate* d = delegate())
        d->tokensViewDidLeave();
}

void PickerTokensView::deleteBackward(ZFoundation::Object*)
{
    if (!_container || !_selectedItemIndex || *_selectedItemIndex < 0)
        return;
    // Removing, committing and telling the delegate run outside code that could release this view.
    ObjPtr<PickerTokensView> keep(this);
    // The index stays: it names the chip that followed the removed one.
    uint64_t index = uint64_t(*_selectedItemIndex);
    if (ObjPtr<ZFoundation::Object> object = _container->objectAtIndex(index)) {
        _container->removeObject(object.get());
        _container->commit();
    }
    setNeedsDisplay();
    // The count is read after the removal. Of three chips, removing index 2 leaves two, so 2 >= 2
    // and the keyboard leaves; removing index 1 leaves a chip at that index, which stays selected.
    if (index >= _container->objectsCount())
        if (PickerTokensViewDelegate* d = delegate())
            d->tokensViewDidLeave();
}

void PickerTokensView::insertNewline(ZFoundation::Object*)
{
    // Cleared before the delegate moves the keyboard, so the resignation that follows finds
    // nothing to change.
    setSelectedItemIndex(std::nullopt);
    if (PickerTokensViewDelegate* d = delegate())
        d->tokensViewDidLeave();
}

bool PickerTokensView::selectLastToken()
{
    if (!_container || _container->isEmpty())
        return false;
    // The check for an empty container above keeps this index from becoming -1.
    setSelectedItemIndex(int64_t(_container->objectsCount()) - 1);
    return true;
}

bool PickerTokensView::resignFirstResponder()
{
    setSelectedItemIndex(std::nullopt);
    // The focus is always given up, whatever was selected.
    return true;
}
