#pragma once
// The root of the search results panel: the window's background with
// rounded corners. Its alpha animates, so that the panel fades in and out.

#include "Controls/BaseViews/BackgroundView.h"

#include <functional>

class SearchResultsPanelView : public BackgroundView {
    ZF_CLASS(SearchResultsPanelView)
public:
    explicit SearchResultsPanelView(const Kit::Rect& frame = {}) : BackgroundView(frame) {}

    // Places the parts; set by the controller.
    std::function<void()> layoutHandler;

    void layout() override;
    std::optional<Kit::AnimatableProperty> animatablePropertyForKey(std::string_view key) override;

protected:
    ~SearchResultsPanelView() override = default;
};
