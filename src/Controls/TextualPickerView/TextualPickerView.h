#pragma once
// The token field of the task editor: its container's objects as chips,
// then a text area. Typing asks a picker of suggestions, shown in an
// overlay under the field, to filter by the typed text (0.3 s after an
// insertion, 0.25 s after a deletion); the highlighted suggestion is
// completed inline. Return, or leaving the field, adds the highlighted
// suggestion or else a new object made from the typed text, and commits at
// once; a click in the picker adds the picked object, whose row then flies
// to its new chip. Backspace or the left arrow at the start of the text
// select the last chip. Subclasses supply the picker and may limit the
// text's length and open an editor for a chip. Flipped; main thread only.

#include "Components/TaskLinkingUI/OverlayEditorWindowController.h"
#include "Controls/PickerControl/PickerJumpAnimationController.h"
#include "Controls/PickerControl/PickerViewController.h"
#include "Controls/TextualPickerView/PickerTokensView.h"
#include "Controls/TextualPickerView/TextualPickerTextView.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/AccessibilityElement.h"
#include "Platform/Kit/Color.h"
#include "Platform/Kit/Font.h"
#include "Platform/Kit/SystemColor.h"

#include <memory>
#include <optional>
#include <vector>

class TextualPickerView : public Kit::View,
                          public Kit::TextViewDelegate,
                          public TextualPickerTextViewDelegate,
                          public PickerTokensViewDelegate,
                          public PickerViewControllerDelegate,
                          public PickerJumpAnimationControllerDelegate,
                          public OverlayEditorWindowControllerDelegate {
    ZF_CLASS(TextualPickerView)
public:
    static constexpr double insertionDelay = 0.3;
    static constexpr double deletionDelay = 0.25;

    explicit TextualPickerView(const Kit::Rect& frame = {});

    PickerContainerMutableInterface* container() const { return _container.get(); }
    // The field keeps the container it holds observed and locked.
    void setContainer(PickerContainerMutableInterface* container);

    // The selected chip's object, when it can show as a chip.
    ZFoundation::Object* selectedToken() const;
    // The keyboard is in the field, its chips or its text.
    bool isEditing() const;
    void focusText();
    void commitEntry();
    virtual void openTokenEditor() {}
    virtual void closeTokenEditor() {}
    // The typed text's limit in UTF-16 units, when there is one.
    virtual std::optional<size_t> maximumTextLength() const { return std::nullopt; }

    PickerViewController* pickerViewController();
    OverlayEditorWindowController* pickerWindowController();
    // The overlay exists and shows.
    bool isPickerShown() const;
    TextualPickerTextView* textView() const { return _textView.get(); }
    PickerTokensView* tokensView() const { return _tokensView.get(); }
    TextualPickerLayout* tokensLayout() const { return _layout.get(); }
    const std::u16string& typedText() const { return _whatUserActuallyTyped; }
    std::u16string text() const;

    // Appearance; the colours and shape are read at the next drawing.
    bool hasFill() const { return _hasFill; }
    void setHasFill(bool hasFill);
    bool hasStroke() const { return _hasStroke; }
    void setHasStroke(bool hasStroke);
    Kit::Color backgroundFillColor() const { return _backgroundFillColor.value_or(Kit::SystemColor::controlBackground()); }
    void setBackgroundFillColor(const Kit::Color& color) { _backgroundFillColor = color; }
    const Kit::Color& backgroundStrokeColor() const { return _backgroundStrokeColor; }
    void setBackgroundStrokeColor(const Kit::Color& color) { _backgroundStrokeColor = color; }
    double backgroundCornerRadius() const { return _backgroundCornerRadius; }
    void setBackgroundCornerRadius(double radius) { _backgroundCornerRadius = radius; }
    double backgroundStrokeWidth() const { return _backgroundStrokeWidth; }
    void setBackgroundStrokeWidth(double width) { _backgroundStrokeWidth = width; }
    const Kit::Color& placeholderTextColor() const { return _placeholderTextColor; }
    void setPlaceholderTextColor(const Kit::Color& color);
    const Kit::Font& placeholderFont() const { return _placeholderFont; }
    void setPlaceholderFont(const Kit::Font& font);
    const std::u16string& placeholderText() const { return _placeholderText; }
    void setPlaceholderText(const std::u16string& text);
    const Kit::EdgeInsets& margins() const { return _margins; }
    // Where the chips, the text and the placeholder lie inside the field's box.
    void setMargins(const Kit::EdgeInsets& margins);
    // The typed text's font and colour.
    static Kit::Font textFont();

    // Geometry: where the text's first line starts below the top margin,
    // and the chips and text laid out for a width (the bounds' with `useBounds`).
    double textTop() const;
    void layoutContent(double width, bool useBounds);

    bool isFlipped() const override { return true; }
    Kit::Size intrinsicContentSize() const override;
    // A new width lays the chips and the text out again; the field's height
    // is its owner's to set from the intrinsic size.
    void resizeSubviewsWithOldSize(Kit::Size oldSize) override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    void drawBackground(Kit::GraphicsContext& context);
    void drawPlaceholder(Kit::GraphicsContext& context);
    Kit::View* hitTest(Kit::Point pointInSuperview) override;
    void mouseDown(const Kit::Event& event) override;
    void viewWillMoveToWindow(Kit::Window* window) override;

    // Accessibility: a text field whose chips are its elements, one character each.
    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::TextField; }
    std::u16string accessibilityLabel() const override { return _accessibilityLabel; }
    void setAccessibilityLabel(std::u16string label) { _accessibilityLabel = std::move(label); }
    ZFoundation::ObjPtr<ZFoundation::Object> accessibilityValue() const override;
    std::vector<Kit::AccessibilityElement*> accessibilityChildElements() override;
    Kit::Point accessibilityActivationPoint() const;
    uint64_t accessibilityNumberOfCharacters() const;
    Kit::TextRange accessibilitySelectedTextRange() const;
    const std::u16string& accessibilityPlaceholderValue() const { return _placeholderText; }

    // The text view's delegate.
    void textDidReplaceRange(Kit::TextView* textView, Kit::TextRange range, const std::u16string& replacement) override;
    void textDidChange(Kit::TextView* textView) override;
    bool doCommandBySelector(Kit::TextView* textView, Kit::Selector command) override;
    void textViewDidBecomeFirstResponder() override;
    void textViewDidResignFirstResponder() override;
    // The chips view's delegate.
    void tokensViewSelectionDidChange() override;
    void tokensViewDidLeave() override;
    // The picker's delegate.
    void pickerWillCommitPick(ZFoundation::Object* picked, PickerViewController& picker, const Kit::Rect& itemRect) override;
    void pickerDidCommitPick(ZFoundation::Object* picked, PickerViewController& picker, const Kit::Rect& itemRect) override;
    void pickerSelectionDidChange(PickerViewController& picker) override;
    void pickerContainerDidChange(PickerViewController& picker) override;
    void pickerJumpAnimationDidFinish(PickerJumpAnimationController* controller) override;
    // The overlay's delegate.
    void overlayEditorWindowControllerDidPresent(OverlayEditorWindowController* overlay) override
    {
        overlayDidPresent(overlay);
    }
    void overlayEditorWindowControllerDidDismiss(OverlayEditorWindowController* overlay) override
    {
        overlayDidDismiss(overlay);
    }
    virtual void overlayDidPresent(OverlayEditorWindowController*) {}
    // Puts back what the user typed (the inline completion goes).
    virtual void overlayDidDismiss(OverlayEditorWindowController* overlay);

    // The running jump animations (tests and the field's own bookkeeping).
    const std::vector<ZFoundation::ObjPtr<PickerJumpAnimationController>>& jumpAnimations() const { return _tagAnimations; }

protected:
    ~TextualPickerView() override;
    virtual ZFoundation::ObjPtr<PickerViewController> instantiatePickerViewController() = 0;
    void clearText();
    void suggestionTimerFired();
    void emptyTextTimerFired();
    // Shows the title with the part not typed selected, when the title starts
    // with the typed text as the filter compares them.
    void completeText(const std::u16string& title, const std::u16string& typed);
    void markTextOverflow();

private:
    void setUp();
    void containerDidChange();
    static void containerDidChangeAction(ZFoundation::Object* observer);
    void presentPicker();
    void dismissPicker();
    // False without a picker.
    bool queryPickerWithTypedText();
    void showSuggestionOrList();
    void scheduleTimer(double delay, void (TextualPickerView::*fire)());
    void cancelTimer();
    void selectChip(std::optional<int64_t> index);
    void refreshChildSelection();
    bool textViewIsFirstResponder() const;

    ZFoundation::ObjPtr<TextualPickerTextView> _textView;
    ZFoundation::ObjPtr<TextualPickerLayout> _layout;
    ZFoundation::ObjPtr<PickerTokensView> _tokensView;
    bool _hasFill = true;
    bool _hasStroke = true;
    std::optional<Kit::Color> _backgroundFillColor;
    Kit::Color _backgroundStrokeColor{0, 0, 0, 0.15};
    double _backgroundCornerRadius = 2;
    double _backgroundStrokeWidth = 1;
    Kit::Color _placeholderTextColor;
    Kit::Font _placeholderFont;
    std::u16string _placeholderText;
    Kit::EdgeInsets _margins;
    HeldContainer<PickerContainerMutableInterface> _container;
    std::u16string _whatUserActuallyTyped;
    Platform::RunLoop::TimerID _suggestionTimer = 0;
    ZFoundation::ObjPtr<OverlayEditorWindowController> _pickerWindowController;
    ZFoundation::ObjPtr<PickerViewController> _pickerViewController;
    std::vector<ZFoundation::ObjPtr<PickerJumpAnimationController>> _tagAnimations;
    std::vector<ZFoundation::ObjPtr<ZFoundation::Object>> _objectsToJump;
    ZFoundation::ObjPtr<PickerJumpAnimationController> _animationController;
    bool _ignorePickerChanges = false;
    std::u16string _accessibilityLabel;
    std::optional<std::vector<std::unique_ptr<Kit::AccessibilityElement>>> _children;
};
