/*
 * Holds one styled string that setText replaces and heightForWidth measures, and reports an
 * accessibility value of its own.
 */
#pragma once
// Styled text wrapped to the view's width, drawn from its top left.

#include "Platform/Kit/AttributedString.h"
#include "Platform/Kit/View.h"

class SearchResultTextView : public Kit::View {
    ZF_CLASS(SearchResultTextView)
public:
    explicit SearchResultTextView(const Kit::Rect& frame = {}) : View(frame) {}

    const Kit::AttributedString& text() const { return _text; }
    void setText(Kit::AttributedString text);
    double heightForWidth(double width) const;

    // With y growing downwards, the origin is the top left corner, where the text starts.
    bool isFlipped() const override { return true; }
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    ZFoundation::ObjPtr<ZFoundation::Object> accessibilityValue() const override;

protected:
    ~SearchResultTextView() override = default;

private:
    // Until setText is called, the view holds empty text in the 13-point system font.
    Kit::AttributedString _text{u"", Kit::Font::systemFont(13)};
};
