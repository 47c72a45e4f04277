// The field's text has three states: empty; typed (the text is what the
// user typed); completed (the text is a suggestion's title whose untyped
// tail is selected). _ignorePickerChanges brackets the field's own changes
// of the text, the picker and the container, so that the callbacks they
// cause do nothing.
#include "Controls/TextualPickerView/TextualPickerView.h"

#include "Components/MainWindow/GlobalConstants.h"
#include "Components/MainWindow/PickerControlConstants.h"
#include "Controls/PickerControl/PickerCollectionViewItem.h"
#include "Controls/TextualPickerView/TextualPickerConstants.h"
#include "Foundation/String.h"
#include "Layout/AttributedStringGeometry.h"
#include "Platform/Core/UnicodeText.h"
#include "Platform/Kit/AttributedStringDrawing.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/Event.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/Window.h"

#include <algorithm>

ZF_DEFINE_ABSTRACT_CLASS(TextualPickerView, Kit::View)

using ZFoundation::ObjPtr;
using C = TextualPickerConstants;

namespace {
const Kit::Color overflowRed(0.801, 0, 0, 0.25);

bool isWhiteSpaceOrNewline(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\u00A0' || c == u'\u2028' ||
           c == u'\u2029' || c == u'\u3000' || (c >= u'\u2000' && c <= u'\u200A');
}

std::u16string trimmed(const std::u16string& text)
{
    size_t start = 0, end = text.size();
    while (start < end && isWhiteSpaceOrNewline(text[start]))
        ++start;
    while (end > start && isWhiteSpaceOrNewline(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}
} // namespace

TextualPickerView::TextualPickerView(const Kit::Rect& frame)
    : View(frame),
      _layout(ZFoundation::adopt(new TextualPickerLayout)),
      _placeholderTextColor(GlobalConstants::placeholderTextColor()),
      _placeholderFont(textFont())
{
    setUp();
}

TextualPickerView::~TextualPickerView()
{
    // The timer and the container's observer entry both lead back to this field, so they go first;
    // unlockUI() pairs with the lockUI() in setContainer(). The text view is reference-counted and
    // may live longer than the field, so it loses its delegate.
    cancelTimer();
    if (_container) {
        _container->removeObserver(this);
        _container->unlockUI();
    }
    _textView->setDelegate(nullptr);
}

Kit::Font TextualPickerView::textFont()
{
    return Kit::Font::systemFont(13);
}

void TextualPickerView::setUp()
{
    double width = bounds().width() - _margins.left - _margins.right;
    _tokensView = ZFoundation::adopt(new PickerTokensView(_layout.get(), this));
    _tokensView->setFrame({_margins.left, _margins.top, width, _tokensView->intrinsicContentSize().height});
    addSubview(_tokensView.get());
    _textView = ZFoundation::adopt(new TextualPickerTextView({_margins.left, _margins.top, width, 100}));
    _textView->setTextualPickerDelegate(this);
    _textView->setDelegate(this);
    _textView->setDrawsBackground(false);
    _textView->setFont(textFont());
    _textView->setTextColor(Kit::SystemColor::controlText());
    addSubview(_textView.get());
    layoutContent(0, true);
}

// ---- container

void TextualPickerView::containerDidChangeAction(ZFoundation::Object* observer)
{
    static_cast<TextualPickerView*>(observer)->containerDidChange();
}

// The old container is let go before the new one is stored, so that lockUI() and unlockUI() stay
// in pairs. The layout and the chips view must get the same container, since one index serves for
// both the layout's frames and the container's objects.
void TextualPickerView::setContainer(PickerContainerMutableInterface* container)
{
    ObjPtr<TextualPickerView> keep(this);
    if (_container) {
        _container->removeObserver(this);
        _container->unlockUI();
    }
    _container = container;
    _layout->setContainer(container);
    _tokensView->setContainer(container);
    if (_container) {
        _container->addObserver(this, containerDidChangeAction);
        _container->lockUI();
    }
    layoutContent(0, true);
}

void TextualPickerView::containerDidChange()
{
    layoutContent(0, true);
}

ZFoundation::Object* TextualPickerView::selectedToken() const
{
    std::optional<int64_t> index = _tokensView->selectedItemIndex();
    if (!_container || !index || *index < 0)
        return nullptr;
    ObjPtr<ZFoundation::Object> object = _container->objectAtIndex(uint64_t(*index));
    return isToken(object.get()) ? object.get() : nullptr;
}

// ---- picker and overlay

PickerViewController* TextualPickerView::pickerViewController()
{
    // Made at the first request and then kept. If the subclass gives none, nothing is stored, so
    // the next call asks again, and callers must expect null.
    if (!_pickerViewController) {
        _pickerViewController = instantiatePickerViewController();
        if (_pickerViewController)
            _pickerViewController->setDelegate(this);
    }
    return _pickerViewController.get();
}

OverlayEditorWindowController* TextualPickerView::pickerWindowController()
{
    // Made only in a window: the overlay holds the field, and the field lets
    // go of it when it leaves the window.
    if (!_pickerWindowController && window() && pickerViewController()) {
        Kit::View* pickerView = _pickerViewController->view();
        double width = std::min(bounds().width(), PickerControlConstants::maximumWidth);
        pickerView->setFrameSize({width, pickerView->frame().height()});
        _pickerWindowController = ZFoundation::adopt(new OverlayEditorWindowController(
            _pickerViewController.get(), this, this,
            {GlobalConstants::overlayEditorOffset.x, GlobalConstants::overlayEditorOffset.y}));
        _pickerWindowController->setClickThroughViews({ObjPtr<Kit::View>(this), ObjPtr<Kit::View>(_textView.get())});
    }
    return _pickerWindowController.get();
}

// Looks at the member and not at pickerWindowController(), so that asking does not make an
// overlay.
bool TextualPickerView::isPickerShown() const
{
    return _pickerWindowController && _pickerWindowController->isVisible();
}

void TextualPickerView::presentPicker()
{
    if (OverlayEditorWindowController* overlay = pickerWindowController())
        overlay->presentOverlay(false);
}

void TextualPickerView::dismissPicker()
{
    if (isPickerShown())
        _pickerWindowController->dismissOverlay();
}

void TextualPickerView::viewWillMoveToWindow(Kit::Window* window)
{
    // A null window means the field is leaving its window. The dismissal comes before the
    // reference is dropped, because dismissPicker() finds the overlay through it. The picker
    // controller stays, and a later window gets a new overlay around it.
    if (!window) {
        dismissPicker();
        closeTokenEditor();
        _pickerWindowController = nullptr;
    }
    View::viewWillMoveToWindow(window);
}

// ---- typing

std::u16string TextualPickerView::text() const
{
    return _textView->string();
}

void TextualPickerView::textDidReplaceRange(Kit::TextView*, Kit::TextRange, const std::u16string& replacement)
{
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
    // The whole text counts as typed, since an edit replaces or removes the selected tail of a
    // completion. With "an" completed to "anna", Backspace leaves "an"; the deletion timer then
    // just updates the query, where the insertion timer could put "na" back.
    _whatUserActuallyTyped = _textView->string();
    if (!replacement.empty() && !_whatUserActuallyTyped.empty())
        scheduleTimer(insertionDelay, &TextualPickerView::suggestionTimerFired);
    else
        scheduleTimer(deletionDelay, &TextualPickerView::emptyTextTimerFired);
}

void TextualPickerView::textDidChange(Kit::TextView*)
{
    markTextOverflow();
}

void TextualPickerView::scheduleTimer(double delay, void (TextualPickerView::*fire)())
{
    // At most one timer is pending, so a run of quick keystrokes leads to one query, a full delay
    // after the last.
    cancelTimer();
    Kit::WeakRef<Kit::View> self(this);
    _suggestionTimer = Platform::RunLoop::main()->addTimer(delay, 0, [self, fire] {
        auto* field = static_cast<TextualPickerView*>(self.get());
        if (!field)
            return;
        ObjPtr<TextualPickerView> keep(field);
        // Cleared before the call, so that a timer scheduled by the handler keeps its number and
        // cancelTimer() does not remove one already spent.
        field->_suggestionTimer = 0;
        (field->*fire)();
    });
}

void TextualPickerView::cancelTimer()
{
    if (_suggestionTimer)
        Platform::RunLoop::main()->removeTimer(_suggestionTimer);
    _suggestionTimer = 0;
}

bool TextualPickerView::queryPickerWithTypedText()
{
    PickerViewController* picker = pickerViewController();
    if (!picker)
        return false;
    // The bracket keeps the picker's callbacks from completing the text while the query changes.
    // The flag ends as false whatever it was, so this must not be called inside another bracket.
    _ignorePickerChanges = true;
    picker->updateQuery(_whatUserActuallyTyped);
    _ignorePickerChanges = false;
    return true;
}

void TextualPickerView::suggestionTimerFired()
{
    if (queryPickerWithTypedText())
        showSuggestionOrList();
}

void TextualPickerView::showSuggestionOrList()
{
    // Both callers have made sure of the picker. Without a title the list is shown just for a
    // picker that leaves its suggestions unselected and has some.
    PickerViewController* picker = pickerViewController();
    if (std::optional<std::u16string> title = picker->selectedSuggestionTitle()) {
        completeText(*title, _whatUserActuallyTyped);
        presentPicker();
    } else if (picker->leavesSuggestionUnselected() && picker->container() && !picker->container()->isEmpty()) {
        presentPicker();
    }
}

void TextualPickerView::emptyTextTimerFired()
{
    queryPickerWithTypedText();
}

// Shows the title with its untyped tail selected, so the next typed character replaces the tail.
// For a typed "AN" and the title "Anna", the lower-cased heads "", "a" and "an" are tried, the
// third matches at 2, and the selection is {2, 2}. The title's own capitals show, while
// _whatUserActuallyTyped keeps "AN". A title that begins otherwise leaves the text alone.
void TextualPickerView::completeText(const std::u16string& title, const std::u16string& typed)
{
    // The typed text as the filter sees it must begin the title; find where
    // it ends in the title, which lower-casing may have made longer or shorter.
    std::u16string wanted = Platform::lowercase(typed);
    std::optional<size_t> typedEnd;
    for (size_t end = 0; end <= title.size(); ++end) {
        if (end < title.size() && end > 0 && (title[end] & 0xFC00) == 0xDC00)
            continue; // inside a surrogate pair
        std::u16string head = Platform::lowercase(std::u16string_view(title).substr(0, end));
        if (head == wanted) {
            typedEnd = end;
            break;
        }
        if (head.size() > wanted.size())
            break;
    }
    if (!typedEnd)
        return;
    bool ignoring = _ignorePickerChanges;
    _ignorePickerChanges = true;
    _textView->setString(title);
    _textView->setSelectedRange({*typedEnd, title.size() - *typedEnd});
    _ignorePickerChanges = ignoring;
    markTextOverflow();
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
    // The field's height may have changed, and showSuggestionOrList() presents the overlay right
    // after this, so the parent lays out now.
    if (Kit::View* parent = superview())
        parent->layoutSubtreeIfNeeded();
}

void TextualPickerView::markTextOverflow()
{
    std::optional<size_t> limit = maximumTextLength();
    if (!limit)
        return;
    size_t length = _textView->length();
    std::vector<Kit::TextView::ColorRange> ranges;
    // With a limit of 5 and 8 units of text, the range is {5, 3}. Text within the limit hands over
    // an empty list.
    if (length > *limit)
        ranges.push_back({{*limit, length - *limit}, overflowRed});
    _textView->setColorRanges(std::move(ranges));
}

// Empties the text, the picker's query and the typed text together. The typed text has to go too,
// since overlayDidDismiss() writes it back into the field. The picker may be made here if it was
// not before.
void TextualPickerView::clearText()
{
    bool ignoring = _ignorePickerChanges;
    _ignorePickerChanges = true;
    _textView->setString(u"");
    markTextOverflow();
    if (PickerViewController* picker = pickerViewController())
        picker->updateQuery(u"");
    _whatUserActuallyTyped.clear();
    _ignorePickerChanges = ignoring;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void TextualPickerView::overlayDidDismiss(OverlayEditorWindowController*)
{
    bool ignoring = _ignorePickerChanges;
    _ignorePickerChanges = true;
    // Drops an unaccepted completion: "Anna" shown for a typed "An" becomes "An" again with the
    // caret at 2. After clearText() there is nothing to put back and the field stays empty.
    _textView->setString(_whatUserActuallyTyped);
    _textView->setSelectedRange({_whatUserActuallyTyped.size(), 0});
    _ignorePickerChanges = ignoring;
    markTextOverflow();
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

// ---- picker callbacks while typing

bool TextualPickerView::textViewIsFirstResponder() const
{
    Kit::Window* w = window();
    return w && w->firstResponder() == _textView.get();
}

// Follows the highlight in the list. A title is matched against what was typed and not against the
// text on show, so one completion can replace another.
void TextualPickerView::pickerSelectionDidChange(PickerViewController& picker)
{
    if (_ignorePickerChanges || !textViewIsFirstResponder())
        return;
    if (std::optional<std::u16string> title = picker.selectedSuggestionTitle())
        completeText(*title, _whatUserActuallyTyped);
}

void TextualPickerView::pickerContainerDidChange(PickerViewController&)
{
    // Suggestions that arrive after the query was sent open the picker here if it is still closed.
    // pickerWindowController() comes after the focus test because it may make the overlay.
    if (_ignorePickerChanges || !textViewIsFirstResponder() || !pickerWindowController() || isPickerShown() ||
        !isEditing())
        return;
    showSuggestionOrList();
}

// ---- keys

bool TextualPickerView::doCommandBySelector(Kit::TextView*, Kit::Selector command)
{
    // True tells the text view that the command is dealt with; false leaves it to the text view's
    // own handling. Some commands commit or move the keyboard, so the field holds itself until the
    // end.
    ObjPtr<TextualPickerView> keep(this);
    using namespace Kit::TextCommand;
    if (command == insertTab || command == insertBacktab) {
        if (Kit::Window* w = window())
            command == insertTab ? w->selectNextKeyView(this) : w->selectPreviousKeyView(this);
        return true;
    }
    if (command == insertNewline) {
        commitEntry();
        return true;
    }
    if (command == deleteBackward)
        return _textView->length() == 0 ? _tokensView->selectLastToken() : false;
    if (command == moveDown || command == moveUp) {
        if (!isPickerShown())
            return false;
        return command == moveDown ? pickerViewController()->moveHighlightDown() : pickerViewController()->moveHighlightUp();
    }
    bool hasSuggestion = pickerViewController() && pickerViewController()->selectedSuggestionTitle().has_value();
    // The caret is at 0 in empty text too, so Left goes from there to the last chip.
    if (command == moveLeft && _textView->selectedRange().location == 0 && !hasSuggestion)
        return _tokensView->selectLastToken();
    // With a suggestion the arrows are taken and nothing happens, so the selected tail stays as it
    // is.
    if (command == moveLeft || command == moveRight)
        return hasSuggestion;
    return false;
}

// ---- committing

void TextualPickerView::commitEntry()
{
    ObjPtr<TextualPickerView> keep(this);
    // Also ends the nested run that happens when selectChip() takes the keyboard from the text
    // view: the resignation calls this method again, after clearText().
    if (_textView->length() == 0)
        return;
    PickerViewController* picker = pickerViewController();
    // Read before clearText(), which empties the query. A suggestion wins over the typed text,
    // which becomes a new object just when there is none.
    ObjPtr<ZFoundation::Object> suggestion = picker ? picker->selectedSuggestion() : nullptr;
    ObjPtr<ZFoundation::Object> added;
    bool newObject = false;
    if (_container) {
        if (suggestion) {
            added = _container->addObject(suggestion.get());
        } else {
            std::u16string title = trimmed(_textView->string());
            // Cut after trimming, so that leading blanks do not use up the limit.
            if (std::optional<size_t> limit = maximumTextLength())
                title = std::u16string(Platform::prefixAtCharacterBoundary(title, *limit));
            // Empty trimmed text makes no object.
            if (!title.empty())
                added = _container->addObjectWithTitle(title);
            newObject = bool(added);
        }
    }
    if (added) {
        _ignorePickerChanges = true;
        _container->commit();
        _ignorePickerChanges = false;
    }
    // Comes before dismissPicker(), whose callback writes the typed text back: cleared first, the
    // committed words do not return.
    clearText();
    if (newObject && isToken(added.get())) {
        int64_t index = _container->indexOfObject(added.get());
        if (index >= 0)
            selectChip(index);
    }
    dismissPicker();
    if (newObject) {
        // The pending query belongs to text that is now gone. The editor opens from the run loop,
        // after the present call has ended, and then only if the field still exists and has the
        // keyboard. That timer's number is not kept, so cancelTimer() does not stop it.
        cancelTimer();
        Kit::WeakRef<Kit::View> self(this);
        Platform::RunLoop::main()->addTimer(0.0001, 0, [self] {
            auto* field = static_cast<TextualPickerView*>(self.get());
            if (field && field->isEditing())
                field->openTokenEditor();
        });
    }
}

void TextualPickerView::selectChip(std::optional<int64_t> index)
{
    std::optional<int64_t> old = _tokensView->selectedItemIndex();
    _tokensView->setSelectedItemIndex(index);
    // The chips view tells of real changes; storing the same index again
    // still takes the keys, as a new selection would.
    if (old == index && index) {
        if (Kit::Window* w = window())
            w->makeFirstResponder(_tokensView.get());
        tokensViewSelectionDidChange();
        _tokensView->setNeedsDisplay();
    }
}

// ---- picks made in the picker

void TextualPickerView::pickerWillCommitPick(ZFoundation::Object* picked, PickerViewController& picker,
                                             const Kit::Rect& itemRect)
{
    ObjPtr<TextualPickerView> keep(this);
    // The target is not known yet: pickerDidCommitPick() sets it on _animationController, the
    // latest jump. _tagAnimations holds a jump until it ends, as an earlier one may still be under
    // way.
    _objectsToJump.push_back(ObjPtr<ZFoundation::Object>(picked));
    _animationController =
        ZFoundation::adopt(new PickerJumpAnimationController(picked, &picker, this, itemRect, window()));
    _tagAnimations.push_back(_animationController);
    // Must come before the focus change: the text view's resignation runs commitEntry(), which
    // would otherwise turn the search words into a chip of their own.
    clearText();
    // The text view's resignation that follows closes the overlay.
    if (Kit::Window* w = window())
        w->makeFirstResponder(_tokensView.get());
}

void TextualPickerView::pickerDidCommitPick(ZFoundation::Object* picked, PickerViewController&, const Kit::Rect&)
{
    ObjPtr<PickerJumpAnimationController> animation = _animationController;
    // A negative index stands for a pick that is not among the chips. The index is also checked
    // against the frames, because the layout may hold fewer entries than the container.
    int64_t index = _container ? _container->indexOfObject(picked) : -1;
    if (index < 0 || size_t(index) >= _layout->frames().size()) {
        // No token to fly to: the copy goes at once, and nothing is selected.
        if (animation) {
            std::erase_if(_objectsToJump, [&](auto& o) { return o.get() == animation->object(); });
            std::erase_if(_tagAnimations, [&](auto& a) { return a == animation; });
            _animationController = nullptr;
            // Cut off before finish(), so that pickerJumpAnimationDidFinish() does not run for
            // this jump and select the last chip.
            animation->setDelegate(nullptr);
            animation->finish();
        }
        return;
    }
    Kit::Rect frame = _tokensView->convertRectToView(_layout->frames()[size_t(index)], nullptr);
    if (Kit::Window* w = window())
        frame = w->convertRectToScreen(frame);
    // The real chip stays hidden until the copy lands on it; pickerJumpAnimationDidFinish() shows
    // it again.
    _tokensView->setHiddenItemIndex(index);
    _tokensView->setNeedsDisplay();
    if (animation) {
        animation->setTo(frame);
        animation->run();
    }
}

void TextualPickerView::pickerJumpAnimationDidFinish(PickerJumpAnimationController* controller)
{
    ObjPtr<TextualPickerView> keep(this);
    // The members below may hold the last references, and controller is still read while they let
    // go of it.
    ObjPtr<PickerJumpAnimationController> done(controller);
    std::erase_if(_objectsToJump, [&](auto& o) { return o.get() == controller->object(); });
    std::erase_if(_tagAnimations, [&](auto& a) { return a.get() == controller; });
    if (_animationController.get() == controller)
        _animationController = nullptr;
    _tokensView->setHiddenItemIndex(std::nullopt);
    _tokensView->setNeedsDisplay();
    if (_container && !_container->isEmpty())
        selectChip(int64_t(_container->objectsCount()) - 1);
}

// ---- focus

bool TextualPickerView::isEditing() const
{
    // The chips view counts too, so the editor that commitEntry() opens later still comes up when
    // the new chip has the keyboard.
    Kit::Window* w = window();
    if (!w)
        return false;
    Kit::Responder* first = w->firstResponder();
    return first == this || first == _tokensView.get() || first == _textView.get();
}

void TextualPickerView::textViewDidBecomeFirstResponder()
{
    // No chip stays selected once the text has the keyboard. The size is asked for again because
    // intrinsicContentSize() adds rows for the text just while the text view is first responder.
    _tokensView->setSelectedItemIndex(std::nullopt);
    invalidateIntrinsicContentSize();
}

void TextualPickerView::textViewDidResignFirstResponder()
{
    if (_ignorePickerChanges)
        return;
    ObjPtr<TextualPickerView> keep(this);
    // Leaving the text commits it, as Return does. commitEntry() returns early on empty text
    // without closing the picker, hence the separate dismissal.
    commitEntry();
    dismissPicker();
    closeTokenEditor();
    invalidateIntrinsicContentSize();
}

void TextualPickerView::focusText()
{
    _tokensView->setSelectedItemIndex(std::nullopt);
    if (Kit::Window* w = window())
        w->makeFirstResponder(_textView.get());
    closeTokenEditor();
}

void TextualPickerView::tokensViewDidLeave()
{
    if (Kit::Window* w = window())
        w->makeFirstResponder(_textView.get());
    closeTokenEditor();
}

void TextualPickerView::tokensViewSelectionDidChange()
{
    refreshChildSelection();
}

// hitTest() sends presses here that hit neither a chip nor the text view; they start typing as
// well.
void TextualPickerView::mouseDown(const Kit::Event&)
{
    if (Kit::Window* w = window())
        w->makeFirstResponder(_textView.get());
}

// ---- geometry

double TextualPickerView::textTop() const
{
    // The text shares the chips' last row if more than 2 * 22 = 44 points are left there. Of 180
    // usable points, a lastX of 130 leaves 50, and the text goes to lastY + 2; a lastX of 140
    // leaves 40, and it goes a row down, to lastY + 2 + 5 + 22.
    double remaining = bounds().width() - _margins.right - _margins.left - _layout->lastX();
    if (remaining > 2 * C::lineHeight)
        return _layout->lastY() + C::tokenInsets.top;
    return _layout->lastY() + C::tokenInsets.top + C::spacing + C::lineHeight;
}

// The width argument counts only when useBounds is false. The chips are laid out first, because
// the chips view's height and textTop() are read from the new layout.
void TextualPickerView::layoutContent(double width, bool useBounds)
{
    double w = (useBounds ? bounds().width() : width) - _margins.left - _margins.right;
    _layout->layoutTokens(w);
    _tokensView->setFrame({_margins.left, _margins.top, w, _tokensView->intrinsicContentSize().height});
    _tokensView->invalidateIntrinsicContentSize();
    _tokensView->setNeedsDisplay();
    double top = textTop();
    // Text that shares the last row of chips starts after them; the text
    // view lies beside the chips rather than over them, so a press on a chip
    // reaches the chips.
    bool sharesRow = _layout->lastY() + C::tokenInsets.top + C::spacing + C::lineHeight > top;
    // When the text has its own row, textTop() returns the very sum compared above, so x is 0. On
    // a shared row with 180 usable points and a lastX of 130, the text view gets 50.
    double x = sharesRow ? _layout->lastX() : 0;
    _textView->setFrame({_margins.left + x, _margins.top + top, std::max(0.0, w - x), 100});
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
    // The accessibility elements carry frames and indexes of the old layout, so they are dropped
    // and built again on request. Pointers from accessibilityChildElements() therefore last until
    // the next layout at most.
    _children.reset();
}

void TextualPickerView::setMargins(const Kit::EdgeInsets& margins)
{
    _margins = margins;
    layoutContent(0, true);
}

void TextualPickerView::resizeSubviewsWithOldSize(Kit::Size oldSize)
{
    if (oldSize.width != bounds().width())
        layoutContent(bounds().width(), false);
}

Kit::Size TextualPickerView::intrinsicContentSize() const
{
    double textHeight = 0;
    if (_textView->length() > 0) {
        Kit::AttributedString text(_textView->string(), textFont());
        // layoutContent() can give the text view a width of 0; the text is then measured at 1.
        textHeight = geom_heightForWidth(text, std::max(1.0, _textView->frame().width()));
    }
    double rows = double(_layout->lastRowIndex());
    double height = (rows + 1) * C::lineHeight + rows * C::spacing;
    double top = textTop();
    // Grows by whole rows until the text fits, but not while the keyboard is elsewhere. Two rows
    // of chips 22 high give 2 * 22 + 5 = 49 and a lastY of 27. Text 16 high on its own row starts
    // at 27 + 29 = 56 and ends at 72, so one more step of 27 makes 76.
    if (textViewIsFirstResponder())
        while (top + textHeight > height)
            height += C::spacing + C::lineHeight;
    return {C::intrinsicWidth, std::max(C::lineHeight, height) + _margins.top + _margins.bottom};
}

// ---- drawing

void TextualPickerView::setHasFill(bool hasFill)
{
    _hasFill = hasFill;
    setNeedsDisplay();
}

void TextualPickerView::setHasStroke(bool hasStroke)
{
    _hasStroke = hasStroke;
    setNeedsDisplay();
}

void TextualPickerView::setPlaceholderTextColor(const Kit::Color& color)
{
    _placeholderTextColor = color;
    setNeedsDisplay();
}

void TextualPickerView::setPlaceholderFont(const Kit::Font& font)
{
    _placeholderFont = font;
    setNeedsDisplay();
}

void TextualPickerView::setPlaceholderText(const std::u16string& text)
{
    _placeholderText = text;
    setNeedsDisplay();
}

void TextualPickerView::drawRect(Kit::GraphicsContext& context, const Kit::Rect&)
{
    drawBackground(context);
    drawPlaceholder(context);
}

void TextualPickerView::drawBackground(Kit::GraphicsContext& context)
{
    // A stroke lies half on each side of its path, so the path moves in by half the width to stay
    // within the bounds: 1 point for a stroke of 2.
    double inset = _backgroundStrokeWidth / 2;
    Kit::BezierPath path =
        Kit::BezierPath::roundedRect(bounds().insetBy(inset, inset), _backgroundCornerRadius, _backgroundCornerRadius);
    if (_hasFill) {
        context.setFillColor(backgroundFillColor());
        path.fill(context);
    }
    if (_hasStroke) {
        context.setStrokeColor(_backgroundStrokeColor);
        path.setLineWidth(_backgroundStrokeWidth);
        path.stroke(context);
    }
}

void TextualPickerView::drawPlaceholder(Kit::GraphicsContext& context)
{
    PickerContainerInterface* chips = _tokensView->container();
    if ((chips && !chips->isEmpty()) || _textView->length() > 0 || _placeholderText.empty())
        return;
    // The top inset of 2 matches what textTop() adds, so the placeholder stands at the height of
    // text typed in the first row.
    Kit::Rect box = _margins.inset(bounds(), true);
    box = {box.minX(), box.minY() + C::tokenInsets.top, box.width(),
           box.height() - C::tokenInsets.top - C::tokenInsets.bottom};
    Kit::TextAttributes look;
    look.foreground = _placeholderTextColor;
    Kit::drawAttributedString(context, Kit::AttributedString(_placeholderText, _placeholderFont, look), box);
}

Kit::View* TextualPickerView::hitTest(Kit::Point pointInSuperview)
{
    if (isHidden())
        return nullptr;
    Kit::Point point = superview() ? convertPointFromView(pointInSuperview, superview()) : pointInSuperview;
    Kit::View* fallback = Kit::mouseInRect(point, bounds(), true) ? this : nullptr;
    Kit::Point inTokens = _tokensView->convertPointFromView(point, this);
    // Chips are asked first, by their frames rather than the chips view's whole area. A press in a
    // gap between chips goes on to the text view, if that lies there, or to the field.
    if (_layout->containsPoint(inTokens))
        return _tokensView.get();
    if (Kit::mouseInRect(point, _textView->frame(), true))
        return _textView.get();
    return fallback;
}

// ---- accessibility

ObjPtr<ZFoundation::Object> TextualPickerView::accessibilityValue() const
{
    return ZFoundation::adopt(new ZFoundation::String(_textView->string()));
}

std::vector<Kit::AccessibilityElement*> TextualPickerView::accessibilityChildElements()
{
    // Built on request and kept until the next layout. The loop stops at the shorter of container
    // and frames, so a container that has changed ahead of the layout does not read past the
    // frames.
    if (!_children) {
        _children.emplace();
        uint64_t count = _container ? _container->objectsCount() : 0;
        const std::vector<Kit::Rect>& frames = _layout->frames();
        for (uint64_t i = 0; i < count && i < frames.size(); ++i) {
            auto element = std::make_unique<Kit::AccessibilityElement>();
            Kit::Rect inField = _tokensView->convertRectToView(frames[i], this);
            Kit::Rect frame = Kit::accessibilityFrameInView(*this, inField);
            element->setAccessibilityParent(this);
            element->setAccessibilityRole(Kit::AccessibilityRole::TextField);
            element->setAccessibilityFrame(frame);
            element->setAccessibilityFrameInParentSpace(inField);
            element->setAccessibilityLabel(tokenTitleOf(_container->objectAtIndex(i).get()).value_or(u""));
            element->setAccessibilityActivationPoint({frame.midX(), frame.midY()});
            element->setAccessibilityIndex(int(i));
            _children->push_back(std::move(element));
        }
        refreshChildSelection();
    }
    std::vector<Kit::AccessibilityElement*> out;
    for (auto& element : *_children)
        out.push_back(element.get());
    return out;
}

// Nothing needs doing before the elements exist, because accessibilityChildElements() calls this
// once it has built them. Later changes come through tokensViewSelectionDidChange().
void TextualPickerView::refreshChildSelection()
{
    if (!_children)
        return;
    std::optional<int64_t> selected = _tokensView->selectedItemIndex();
    for (auto& element : *_children)
        element->setAccessibilitySelected(selected && *selected >= 0 && *selected == element->accessibilityIndex());
}

Kit::Point TextualPickerView::accessibilityActivationPoint() const
{
    // A rect of no size, 3 points in from the far corner, is converted and its origin taken as the
    // point. Bounds of 180 by 22 from 0 give (177, 19) before conversion.
    Kit::Rect corner = Kit::accessibilityFrameInView(*this, {bounds().maxX() - 3, bounds().maxY() - 3, 0, 0});
    return corner.origin;
}

// A chip counts as one character: 2 chips and the text "ann" give 5.
uint64_t TextualPickerView::accessibilityNumberOfCharacters() const
{
    return (_container ? _container->objectsCount() : 0) + _textView->length();
}

Kit::TextRange TextualPickerView::accessibilitySelectedTextRange() const
{
    // An empty range right after the chips, {2, 0} with 2 chips, wherever the caret stands in the
    // text.
    return {size_t(_container ? _container->objectsCount() : 0), 0};
}
