#pragma once
// The chips in front of a token field's text. It draws each object of its
// container where the shared layout put it, with the renderer the token
// field supplies, and lets the user select a chip with the mouse or the
// arrow keys, remove it with Backspace, and go back to typing with Return
// or the right arrow past the last chip. A selected chip takes the
// keyboard; losing it clears the selection. Flipped; main thread only.

#include "Controls/PickerControl/PickerContainerInterface.h"
#include "Controls/TextualPickerView/TextualPickerLayout.h"
#include "Platform/Kit/View.h"
#include "Platform/Kit/WeakRef.h"

#include <optional>

class PickerTokensViewDelegate {
public:
    virtual ~PickerTokensViewDelegate() = default;
    // After the selected chip changed.
    virtual void tokensViewSelectionDidChange() = 0;
    // The keyboard leaves the chips for the text.
    virtual void tokensViewDidLeave() = 0;
    Kit::LifeToken lifeToken() const { return _lifeToken; }

private:
    Kit::LifeToken _lifeToken = std::make_shared<const char>();
};

class PickerTokensView : public Kit::View {
    ZF_CLASS(PickerTokensView)
public:
    // The layout is shared with the token field, which lays it out.
    PickerTokensView(TextualPickerLayout* layout, PickerTokensViewDelegate* delegate);

    TextualPickerLayout* tokensLayout() const { return _layout.get(); }
    PickerTokensViewDelegate* delegate() const { return _delegate.get(); }
    PickerContainerMutableInterface* container() const { return _container.get(); }
    void setContainer(PickerContainerMutableInterface* container) { _container = container; }
    // Not kept alive; without one the chips take their place undrawn.
    TokenRenderer* renderer() const { return _renderer; }
    void setRenderer(TokenRenderer* renderer) { _renderer = renderer; }
    // A chip that keeps its place but is not drawn.
    std::optional<int64_t> hiddenItemIndex() const { return _hiddenItemIndex; }
    void setHiddenItemIndex(std::optional<int64_t> index) { _hiddenItemIndex = index; }
    // A new value makes this view first responder (when it is a chip), tells
    // the delegate and redraws; the same value does nothing.
    std::optional<int64_t> selectedItemIndex() const { return _selectedItemIndex; }
    void setSelectedItemIndex(std::optional<int64_t> index);
    // The chip whose editor is open; the token field redraws after setting it.
    ZFoundation::Object* modalToken() const { return _modalToken.get(); }
    void setModalToken(ZFoundation::Object* token) { _modalToken = token; }

    // Selects the last chip; false when there is none.
    virtual bool selectLastToken();

    void moveLeft(ZFoundation::Object* sender);
    void moveRight(ZFoundation::Object* sender);
    void deleteBackward(ZFoundation::Object* sender);
    void insertNewline(ZFoundation::Object* sender);

    bool isFlipped() const override { return true; }
    // As many token lines as the layout has, with the spacing between them.
    Kit::Size intrinsicContentSize() const override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    void mouseDown(const Kit::Event& event) override;
    void keyDown(const Kit::Event& event) override;
    bool resignFirstResponder() override;

private:
    bool isActive() const;

    Kit::WeakRef<PickerTokensViewDelegate> _delegate;
    ZFoundation::ObjPtr<TextualPickerLayout> _layout;
    HeldContainer<PickerContainerMutableInterface> _container;
    TokenRenderer* _renderer = nullptr;
    std::optional<int64_t> _hiddenItemIndex;
    std::optional<int64_t> _selectedItemIndex;
    ZFoundation::ObjPtr<ZFoundation::Object> _modalToken;
};
