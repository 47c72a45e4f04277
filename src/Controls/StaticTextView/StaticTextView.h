#pragma once
// A read-only label that wraps over several lines. Unless its owner lets it
// take clicks, a click passes on to the view behind it; while it takes them,
// a click on a linked character goes to the delegate, which may handle it,
// else the desktop opens the link's address. Links show in the link colour,
// underlined.

#include "Platform/Kit/AttributedString.h"
#include "Platform/Kit/View.h"

#include <optional>
#include <string>

class StaticTextView;

class StaticTextViewDelegate {
public:
    // True when the delegate handled the click; `index` is the character clicked.
    virtual bool textViewClickedOnLink(StaticTextView* view, const std::string& link, size_t index) = 0;

protected:
    ~StaticTextViewDelegate() = default;
};

class StaticTextView : public Kit::View {
    ZF_CLASS(StaticTextView)
public:
    explicit StaticTextView(const Kit::Rect& frame = {});

    bool allowsMouseEvents = false;
    // Not owned.
    StaticTextViewDelegate* delegate = nullptr;

    // Plain text in the view's font and colour.
    const std::u16string& string() const;
    void setString(const std::u16string& text);
    const Kit::Font& font() const { return _font; }
    void setFont(const Kit::Font& font);
    const Kit::Color& textColor() const { return _textColor; }
    void setTextColor(const Kit::Color& color);
    // Replaces the whole content, attributes and links included; a later
    // setString, setFont or setTextColor makes the text plain again.
    void setAttributedString(const Kit::AttributedString& text);
    // The content as stored.
    Kit::AttributedString attributedString() const;
    // The content as drawn: links in the link colour, underlined.
    Kit::AttributedString displayedString() const;
    // The link of the character drawn at the point (view coordinates), if any.
    std::optional<std::string> linkAtPoint(Kit::Point point, size_t* index = nullptr) const;

    bool isFlipped() const override { return true; }
    void mouseDown(const Kit::Event& event) override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::StaticText; }
    ZFoundation::ObjPtr<ZFoundation::Object> accessibilityValue() const override;

private:
    std::u16string _text;
    Kit::Font _font = Kit::Font::systemFont(13);
    Kit::Color _textColor;
    std::optional<Kit::AttributedString> _styled;
};
