#pragma once
// The suggestion list under a token field, without its view of the list:
// the objects of a picker container, the index of the selected suggestion
// (moved by the arrow keys, wrapping at both ends), the typed text passed
// on as the container's filter, and the pick of a suggestion reported to
// the delegate (the token field) before and after it is committed. While on
// screen it holds its container steady and reports its screen to usage
// analytics. Concrete pickers say what a pick means. Main thread only.

#include "Controls/PickerControl/PickerContainerInterface.h"
#include "Platform/Kit/ViewController.h"
#include "Platform/Kit/WeakRef.h"

#include <optional>
#include <string>

class PickerViewController;
class PickerCollectionViewItem;
class ZXLabel;

class PickerViewControllerDelegate {
public:
    virtual ~PickerViewControllerDelegate() = default;
    // `picked` is what the pick made into a token; `itemRect` the picked
    // row's rectangle in screen coordinates.
    virtual void pickerWillCommitPick(ZFoundation::Object* picked, PickerViewController& picker,
                                      const Kit::Rect& itemRect) = 0;
    virtual void pickerDidCommitPick(ZFoundation::Object* picked, PickerViewController& picker,
                                     const Kit::Rect& itemRect) = 0;
    // After every store of the selected index, changed or not.
    virtual void pickerSelectionDidChange(PickerViewController& picker) = 0;
    // After every change of the container has been handled.
    virtual void pickerContainerDidChange(PickerViewController& picker) = 0;
    Kit::LifeToken lifeToken() const { return _lifeToken; }

private:
    Kit::LifeToken _lifeToken = std::make_shared<const char>();
};

// What the jump animation flies from the picker to the token field.
class PickerJumpAnimationControllerSource {
public:
    virtual ~PickerJumpAnimationControllerSource() = default;
    // An item that shows the object, or null.
    virtual ZFoundation::ObjPtr<PickerCollectionViewItem> itemForJumpAnimation(ZFoundation::Object* object) = 0;
};

class PickerViewController : public Kit::ViewController, public PickerJumpAnimationControllerSource {
    ZF_CLASS(PickerViewController)
public:
    PickerViewController() = default;

    // Shown instead of the list while the container is empty.
    ZXLabel* labelPlaceholder() const { return _labelPlaceholder.get(); }
    void setLabelPlaceholder(ZXLabel* label);
    PickerViewControllerDelegate* delegate() const { return _delegate.get(); }
    void setDelegate(PickerViewControllerDelegate* delegate) { _delegate = delegate; }

    PickerContainerInterface* container() const { return _container.get(); }
    // Stops observing the old container and observes the new one (also when
    // it is the same); the selection is left to the next change. The
    // container is kept alive while it is a reference-counted object.
    virtual void setContainer(PickerContainerInterface* container);
    // The container told of a change: clears the selection when it became
    // empty, selects the first suggestion when it is no longer empty and
    // nothing is selected (unless suggestions stay unselected), then tells
    // the delegate.
    virtual void containerDidChange();

    virtual std::string analyticsScreenName() const = 0;
    // Applies the pick to the model; the object that becomes a token.
    virtual ZFoundation::ObjPtr<ZFoundation::Object> _pick(ZFoundation::Object* object) = 0;
    // Commits what _pick changed.
    virtual void _commitPick(ZFoundation::Object* object) = 0;
    // Whether a filter or the pointer leaves no suggestion selected.
    virtual bool leavesSuggestionUnselected() const { return false; }

    // A flat index of the container; it may lie past the end after the
    // container shrank, which the readers take as no selection.
    virtual std::optional<int64_t> selectedSuggestionIndex() const { return _selectedSuggestionIndex; }
    // Stores the index and tells the delegate, changed or not.
    virtual void setSelectedSuggestionIndex(std::optional<int64_t> index);
    // The typed text as the filter: the first suggestion becomes selected
    // (none for empty text, an empty list, or suggestions left unselected).
    virtual void updateQuery(const std::u16string& text);
    // The selected object, only while the picker is on screen.
    virtual ZFoundation::ObjPtr<ZFoundation::Object> selectedSuggestion() const;
    // The selected object's chip title, on screen or not.
    virtual std::optional<std::u16string> selectedSuggestionTitle() const;
    // Whether a suggestion is selected afterwards.
    virtual bool moveHighlightDown();
    virtual bool moveHighlightUp();

    void viewDidLoad() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;

protected:
    ~PickerViewController() override;
    // The pick sequence: _pick, the delegate told, _commitPick, the delegate told.
    void pick(ZFoundation::Object* object, const Kit::Rect& itemRectOnScreen);
    // The selection when it names an object of the container.
    std::optional<uint64_t> validSelection() const;

private:
    // One step down (+1) or up (-1), wrapping at both ends.
    bool moveHighlight(int step);
    static void containerDidChangeAction(ZFoundation::Object* observer);

    ZFoundation::ObjPtr<ZXLabel> _labelPlaceholder;
    Kit::WeakRef<PickerViewControllerDelegate> _delegate;
    HeldContainer<PickerContainerInterface> _container;
    std::optional<int64_t> _selectedSuggestionIndex;
};
