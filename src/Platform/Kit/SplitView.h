#pragma once
// Arranged subviews side by side (vertical dividers) or stacked from the top
// (horizontal dividers), with a thin divider between neighbours that the
// user drags. Each arranged view has a minimum and maximum thickness along
// the axis and a holding priority: when the split view's size changes, the
// view with the lowest priority (the later one of equals) takes the change
// first. A collapsed view is hidden and has no thickness; collapsing and
// expanding animate inside an animation group. With an autosave name the
// thicknesses and collapsed states are kept in the standard user defaults
// after every user drag, and read back when the name is set.

#include "Platform/Kit/Color.h"
#include "Platform/Kit/View.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace Kit {

class SplitView : public View {
    ZF_CLASS(SplitView)
public:
    static constexpr double noLimit = std::numeric_limits<double>::infinity();
    static constexpr float defaultHoldingPriority = 250;

    explicit SplitView(const Rect& frame = {});

    // True: side by side, the dividers vertical. False (the default): stacked.
    bool isVertical() const { return _vertical; }
    void setVertical(bool vertical);
    double dividerThickness() const { return _dividerThickness; }
    void setDividerThickness(double thickness);
    virtual Color dividerColor() const;

    const std::vector<ZFoundation::ObjPtr<View>>& arrangedSubviews() const { return _views; }
    void addArrangedSubview(View* view);
    void insertArrangedSubview(View* view, size_t index);
    void removeArrangedSubview(View* view);
    // -1 when the view is not arranged here.
    int indexOfArrangedSubview(const View* view) const;

    // Limits and priority of an arranged view; the maximum may be noLimit.
    void setThicknessLimits(View* view, double minimum, double maximum);
    double minimumThickness(const View* view) const;
    double maximumThickness(const View* view) const;
    void setHoldingPriority(View* view, float priority);
    float holdingPriority(const View* view) const;
    // Whether a drag past half its minimum collapses the view.
    void setCanCollapse(View* view, bool canCollapse);
    bool canCollapse(const View* view) const;

    bool isSubviewCollapsed(const View* view) const;
    // Animated over the current animation group's duration when `animated`;
    // `completion` runs once the view has reached its new state.
    void setSubviewCollapsed(View* view, bool collapsed, bool animated = false,
                             std::function<void()> completion = {});

    // The divider's leading edge along the axis, in the split view's
    // coordinates; the views on either side give and take within their limits.
    double positionOfDivider(size_t index) const;
    void setPosition(double position, size_t dividerIndex);
    // Fits the arranged views to the split view's size.
    void adjustSubviews();

    const std::string& autosaveName() const { return _autosaveName; }
    void setAutosaveName(const std::string& name);

    // Stores the arrangement under the autosave name (done after every drag).
    void saveAutosave() const;
    // Called after the arranged views changed size.
    void setDidResizeSubviewsHandler(std::function<void()> handler) { _didResize = std::move(handler); }

    bool isFlipped() const override { return true; }
    View* hitTest(Point pointInSuperview) override;
    void drawRect(GraphicsContext& context, const Rect& dirtyRect) override;
    void mouseDown(const Event& event) override;
    void mouseDragged(const Event& event) override;
    void mouseUp(const Event& event) override;
    // Over a divider the pointer shows the resize cursor.
    void mouseMoved(const Event& event) override;
    void mouseExited(const Event& event) override;
    void resizeSubviewsWithOldSize(Size oldSize) override;
    void layout() override;
    std::optional<AnimatableProperty> animatablePropertyForKey(std::string_view key) override;

    // Half the extra width on each side of a divider that still grabs it.
    static constexpr double dividerGrabMargin = 3;

private:
    struct Arranged {
        double minimum = 0;
        double maximum = noLimit;
        float priority = defaultHoldingPriority;
        bool canCollapse = false;
        bool collapsed = false;
        double thickness = 0;
        double expandedThickness = 0;
    };

    double length() const;
    double thicknessAlongAxis(const Rect& frame) const;
    Rect dividerRect(size_t index) const;
    // The divider under a point of the bounds, or -1.
    int dividerAt(Point point) const;
    void placeViews();
    void setThicknessOf(size_t index, double thickness);
    void restoreAutosave();
    const Arranged* arrangedFor(const View* view) const;
    Arranged* arrangedFor(const View* view);

    bool _vertical = false;
    double _dividerThickness = 1;
    std::vector<ZFoundation::ObjPtr<View>> _views;
    std::vector<Arranged> _arranged;
    std::string _autosaveName;
    std::function<void()> _didResize;
    void showResizeCursor(bool show);

    int _draggedDivider = -1;
    bool _resizeCursorShown = false;
    double _dragOffset = 0;
    // Stored thicknesses wait until the arrangement they describe is complete.
    bool _autosaveRestored = false;
};

} // namespace Kit
