#pragma once
// The hover overlay of a tags indicator: it draws the indicator's renderer
// and, when the pointer rests on a compact dot of a task with several tags,
// spreads every dot apart (the gap animates from -2 to 3 in 0.2 s, ease
// in) and names the item under the pointer in a small dark label 4 points
// above it. collapse() brings the dots back together (0.15 s) before its
// owner takes the overlay away. Not flipped; main thread only.

#include "Controls/TagsIndicator/TagsIndicatorRenderer.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/TrackingArea.h"
#include "Platform/Kit/View.h"
#include "Platform/Kit/WeakRef.h"

#include <functional>
#include <optional>

class TagsIndicatorOverlayView;
class TrackingAreasDisabler;

class TagsIndicatorOverlayViewDelgate {
public:
    virtual ~TagsIndicatorOverlayViewDelgate() = default;
    // The pointer has left the overlay.
    virtual void tagsIndicatorOverlayViewDidExit(TagsIndicatorOverlayView* overlay) = 0;
    // The overlay was given another delegate.
    virtual void tagsIndicatorOverlayViewDidResign(TagsIndicatorOverlayView* overlay) = 0;
    // The overlay lives in its own layer and cannot find its owner's disabler itself.
    virtual TrackingAreasDisabler* tagsIndicatorOverlayViewTrackingAreasDisabler(TagsIndicatorOverlayView* overlay) = 0;
};

class TagsIndicatorOverlayView : public Kit::View {
    ZF_CLASS(TagsIndicatorOverlayView)
public:
    static constexpr double spreadDuration = 0.2;
    static constexpr double collapseDuration = 0.15;
    // Between the item's top and the name label.
    static constexpr double nameLabelSpacing = 4;

    explicit TagsIndicatorOverlayView(const Kit::Rect& frame = {});

    // Not retained: the delegate is the indicator that owns this overlay.
    TagsIndicatorOverlayViewDelgate* delegate() const { return _delegate; }
    // A different delegate tells the current one it resigned.
    void setDelegate(TagsIndicatorOverlayViewDelgate* delegate);
    TagsIndicatorRenderer* renderer() const { return _renderer.get(); }
    void setRenderer(TagsIndicatorRenderer* renderer) { _renderer = renderer; }

    double currentGap() const { return _currentGap; }
    void setCurrentGap(double gap);
    const std::optional<size_t>& highlightedIndex() const { return _highlightedIndex; }
    void setHighlightedIndex(std::optional<size_t> index);

    void spread();
    void collapse(std::function<void()> completion);

    // The one name label of all overlays (a floating layer); null before the first use.
    static Kit::View* nameLabelPanelView();
    static bool isNameLabelVisible();
    static std::u16string nameLabelText();
    // The label's frame in its window's coordinates.
    static Kit::Rect nameLabelFrame();

    void viewWillMoveToWindow(Kit::Window* window) override;
    void updateTrackingAreas() override;
    void mouseEntered(const Kit::Event& event) override;
    void mouseMoved(const Kit::Event& event) override;
    void mouseExited(const Kit::Event& event) override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    std::optional<Kit::AnimatableProperty> animatablePropertyForKey(std::string_view key) override;

protected:
    ~TagsIndicatorOverlayView() override;

private:
    bool isSpread() const;
    bool namesCompactDot(size_t index) const;
    size_t tagCount() const;
    void updateHighlight(const Kit::Event& event);
    void updateNameLabel();

    TagsIndicatorOverlayViewDelgate* _delegate = nullptr;
    ZFoundation::ObjPtr<TagsIndicatorRenderer> _renderer;
    double _currentGap;
    std::optional<size_t> _highlightedIndex;
    ZFoundation::ObjPtr<Kit::TrackingArea> _mainTrackingArea;
    Platform::NotificationObservation _disablerChanged;
    // Counts spreads and collapses: only the latest one's completion acts.
    unsigned _animation = 0;
};
