#pragma once
// The search field's clear button: a muted circled cross that runs its
// handler when a press ends inside it.

#include "Platform/Kit/View.h"

#include <functional>

class SearchClearButton : public Kit::View {
    ZF_CLASS(SearchClearButton)
public:
    explicit SearchClearButton(const Kit::Rect& frame = {}) : View(frame) {}

    std::function<void()> pressHandler;
    double alpha = 0;

    bool isFlipped() const override { return true; }
    void mouseDown(const Kit::Event& event) override;
    void mouseUp(const Kit::Event& event) override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;

protected:
    ~SearchClearButton() override = default;

private:
    bool _pressed = false;
};
