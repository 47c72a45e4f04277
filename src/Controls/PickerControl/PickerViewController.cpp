/*
 * Keeps a picker's selected suggestion in step with its container and reports both to the
 * delegate. Container changes and new filter text choose or clear the selection, the highlight
 * methods move it around the list, and pick runs the subclass's picking steps between delegate
 * calls. A stored index can outlive a shrinking list, so readers go through validSelection. The
 * container is locked when the view has appeared and unlocked when it is about to disappear.
 */
#include "Controls/PickerControl/PickerViewController.h"

#include "Components/MainWindow/GlobalConstants.h"
#include "Components/MainWindow/PickerControlConstants.h"
#include "Controls/Analytics/Analytics.h"
#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/Label/ZXLabel.h"
#include "Controls/TextualPickerView/TokenInterface.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/Window.h"

ZF_DEFINE_ABSTRACT_CLASS(PickerViewController, Kit::ViewController)

using ZFoundation::ObjPtr;

PickerViewController::~PickerViewController()
{
    // The container does not retain its observers, so the registration must end before this object
    // does.
    if (_container)
        _container->removeObserver(this);
}

void PickerViewController::setLabelPlaceholder(ZXLabel* label)
{
    _labelPlaceholder = label;
}

void PickerViewController::containerDidChangeAction(ZFoundation::Object* observer)
{
    // The cast holds because setContainer registers only a PickerViewController with this action.
    static_cast<PickerViewController*>(observer)->containerDidChange();
}

void PickerViewController::setContainer(PickerContainerInterface* container)
{
    // Also runs when the same container is set again, as updateQuery does; the picker still ends
    // up registered once.
    if (_container)
        _container->removeObserver(this);
    _container = container;
    if (_container)
        _container->addObserver(this, containerDidChangeAction);
}

void PickerViewController::containerDidChange()
{
    if (_container) {
        // An empty list clears the selection, and a filled one with none selects its first row
        // unless the subclass leaves it unselected. An existing index is kept even if the list is
        // now shorter.
        bool selected = selectedSuggestionIndex().has_value();
        if (_container->isEmpty() && selected)
            setSelectedSuggestionIndex(std::nullopt);
        else if (!_container->isEmpty() && !selected && !leavesSuggestionUnselected())
            setSelectedSuggestionIndex(0);
    }
    // Told last, after the selection has settled. If the selection was changed above, the delegate
    // gets pickerSelectionDidChange before this call.
    if (PickerViewControllerDelegate* d = delegate())
        d->pickerContainerDidChange(*this);
}

void PickerViewController::setSelectedSuggestionIndex(std::optional<int64_t> index)
{
    // There is no check for an equal index, so the delegate is told even when the same row is
    // selected again.
    _selectedSuggestionIndex = index;
    if (PickerViewControllerDelegate* d = delegate())
        d->pickerSelectionDidChange(*this);
}

void PickerViewController::updateQuery(const std::u16string& text)
{
    if (!_container)
        return;
    _container->setQuery(text);
    setContainer(_container.get());
    // The selection is judged on the filtered list, so the query has to be set first. Empty text
    // selects nothing, even if the container still has rows.
    if (text.empty() || _container->isEmpty() || leavesSuggestionUnselected())
        setSelectedSuggestionIndex(std::nullopt);
    else
        setSelectedSuggestionIndex(0);
}

std::optional<uint64_t> PickerViewController::validSelection() const
{
    std::optional<int64_t> index = selectedSuggestionIndex();
    // An index of 5 in a list that has shrunk to 3 objects counts as no selection, though the
    // stored value stays 5.
    if (!_container || !index || *index < 0 || uint64_t(*index) >= _container->objectsCount())
        return std::nullopt;
    return uint64_t(*index);
}

ObjPtr<ZFoundation::Object> PickerViewController::selectedSuggestion() const
{
    std::optional<uint64_t> index = validSelection();
    if (!index || !isViewLoaded())
        return nullptr;
    // A suggestion counts only while the picker is in a visible window; selectedSuggestionTitle
    // has no such condition. The const_cast is there because this method is const and view() is
    // called on a non-const object.
    Kit::Window* window = const_cast<PickerViewController*>(this)->view()->window();
    if (!window || !window->isVisible())
        return nullptr;
    return _container->objectAtIndex(*index);
}

std::optional<std::u16string> PickerViewController::selectedSuggestionTitle() const
{
    std::optional<uint64_t> index = validSelection();
    if (!index)
        return std::nullopt;
    ObjPtr<ZFoundation::Object> object = _container->objectAtIndex(*index);
    return tokenTitleOf(object.get());
}

bool PickerViewController::moveHighlightDown()
{
    return moveHighlight(+1);
}

bool PickerViewController::moveHighlightUp()
{
    return moveHighlight(-1);
}

bool PickerViewController::moveHighlight(int step)
{
    if (!_container)
        return false;
    uint64_t n = _container->objectsCount();
    if (n == 0) {
        setSelectedSuggestionIndex(std::nullopt);
    } else if (n == 1) {
        setSelectedSuggestionIndex(0);
    } else {
        // A selection left past the end by a shrinking list counts as none.
        std::optional<uint64_t> index = validSelection();
        int64_t last = int64_t(n) - 1;
        // The ends wrap around. With 3 rows, down from 2 goes to 0 and up from 0 goes to 2; with
        // no valid selection, down starts at 0 and up at 2.
        int64_t next = index ? int64_t(*index) + step : (step > 0 ? 0 : last);
        setSelectedSuggestionIndex(next > last ? 0 : next < 0 ? last : next);
    }
    // True when a row is selected after the move, even if it is the same one, as in a list of one;
    // false for an empty list.
    return !_container->isEmpty() && selectedSuggestionIndex().has_value();
}

void PickerViewController::pick(ZFoundation::Object* object, const Kit::Rect& itemRectOnScreen)
{
    // The delegate may release the picker during its callbacks, so this reference holds it until
    // the pick is complete.
    ObjPtr<PickerViewController> keep(this);
    // The object returned by _pick, not the one passed in, is what gets committed and reported; it
    // can be null.
    ObjPtr<ZFoundation::Object> picked = _pick(object);
    if (PickerViewControllerDelegate* d = delegate())
        d->pickerWillCommitPick(picked.get(), *this, itemRectOnScreen);
    _commitPick(picked.get());
    // The delegate is fetched again because the commit or the first callback may have cleared or
    // replaced it.
    if (PickerViewControllerDelegate* d = delegate())
        d->pickerDidCommitPick(picked.get(), *this, itemRectOnScreen);
}

void PickerViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The checked cast lets a subclass use another kind of root view, which then goes without this
    // styling.
    if (auto* background = dynamic_cast<BackgroundView*>(view())) {
        background->setFillColor(GlobalConstants::pickerBackgroundColor());
        background->setCornerRadius(PickerControlConstants::cornerRadius);
        if (!background->hasStroke()) {
            background->setHasStroke(true);
            background->setNeedsDisplay();
        }
        background->setStrokeColor(Kit::SystemColor::separator());
    }
    if (_labelPlaceholder)
        _labelPlaceholder->setTextColor(GlobalConstants::placeholderTextColor());
}

void PickerViewController::viewDidAppear()
{
    ViewController::viewDidAppear();
    // Paired with the unlock in viewWillDisappear; an override of either method must call this
    // class's version to keep the two balanced.
    if (_container)
        _container->lockUI();
    Analytics::logScreenView(analyticsScreenName());
}

void PickerViewController::viewWillDisappear()
{
    ViewController::viewWillDisappear();
    if (_container)
        _container->unlockUI();
    Analytics::endScreenView();
}
