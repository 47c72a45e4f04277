#pragma once
// The search field at the top of the sidebar: a rounded dark box with a
// magnifier and a placeholder, centred while idle and empty, at the left
// edge while the user edits or the field holds text; a ring shows while
// editing and a clear button while there is text. The field does not
// search itself: it sends its action (along the responder chain when the
// target is null) half a second after the last change of the text, at
// once on Return, when editing ends and when the clear button is pressed.
// The receiver reads the query from stringValue(). Escape empties the
// field without sending; the key goes on to the window's cancel command.

#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/AnimatableProperty.h"
#include "Platform/Kit/Color.h"
#include "Platform/Kit/Selector.h"
#include "Platform/Kit/View.h"
#include "Platform/Kit/WeakRef.h"

class SFView;
class SearchClearButton;

class SearchField : public Kit::View {
    ZF_CLASS(SearchField)
public:
    // Between the last change and the delivery.
    static constexpr double typingDelay = 0.5;
    // The icon's leading edge while it sits at the left.
    static constexpr double iconLeadingInset = 10;
    static constexpr double iconSide = 12;

    explicit SearchField(const Kit::Rect& frame = {});

    Kit::Responder* target() const { return _target.get(); }
    void setTarget(Kit::Responder* target) { _target = target; }
    Kit::Selector action() const { return _action; }
    void setAction(Kit::Selector action) { _action = action; }

    std::u16string stringValue() const;
    // Sets the text as if typed, without delivering.
    void setStringValue(const std::u16string& text);
    // The window's first responder is the text inside.
    bool isEditing() const;
    // Puts the insertion point into the text.
    void focus();
    // Empties the text, ends editing and delivers.
    void clearContents();
    SFView* textView() const { return _field.get(); }
    bool isClearButtonShown() const;
    bool hasPendingDelivery() const;

    static constexpr double animationDuration = 0.15;

    // The ring's width (0 idle, 2 editing) and the background fill; both
    // move over 0.15 s, ease-in, as editing begins and ends.
    double strokeWidth() const { return _strokeWidth; }
    const Kit::Color& fillColor() const { return _fillColor; }
    // Where the magnifier sits, in the field's coordinates.
    Kit::Rect iconFrame() const;

    // No width; the constants' height.
    Kit::Size intrinsicContentSize() const override;
    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return false; }
    void mouseDown(const Kit::Event& event) override;
    void layout() override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    // "strokeWidth", "fillColor" and "iconPosition" (0 centred, 1 at the left).
    std::optional<Kit::AnimatableProperty> animatablePropertyForKey(std::string_view key) override;

protected:
    ~SearchField() override;

private:
    friend class SFView;
    void textDidBeginEditing();
    void textDidEndEditing();
    void textDidChange();
    void cancelOperation();
    void updateDecorations();
    void deliver();
    bool iconAtLeft() const;
    // Moves ring, fill and icon to the editing state (or back) over 0.15 s.
    void animateFocus(bool editing);

    ZFoundation::ObjPtr<SFView> _field;
    ZFoundation::ObjPtr<SearchClearButton> _buttonClear;
    double _strokeWidth = 0;
    Kit::Color _fillColor;
    Kit::WeakRef<Kit::Responder> _target;
    Kit::Selector _action;
    Platform::RunLoop::TimerID _delayTimer = 0;
    bool _editing = false;
    double _iconPosition = 0;
};
