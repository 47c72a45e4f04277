#pragma once
// The search field above the sidebar's list: a single-line field on a
// rounded dark background that sends its action, with the typed query as
// its string value, when the user presses Return. Its outline shows while
// it is being edited. Finding and showing results is the search window's.

#include "Platform/Kit/TextField.h"

class SearchField : public Kit::TextField {
    ZF_CLASS(SearchField)
public:
    explicit SearchField(const Kit::Rect& frame = {});

    // The current outline width and fill.
    double strokeWidth() const;
    const Kit::Color& fillColor() const;

    // No width; the constants' height.
    Kit::Size intrinsicContentSize() const override;
    bool isFlipped() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;

protected:
    ~SearchField() override;
};
