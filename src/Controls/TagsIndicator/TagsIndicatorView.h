#pragma once
// The tags, delegate and location indicator of a task row or card: at most
// three overlapping dots, then the delegate icon, then the location icon,
// right-aligned. It follows the task's tags and the location authorisation
// by itself, and the task's database while it is in a window; hosts set
// only the task and reserve maximumWidth() for it, or (a list row) the
// width of what it shows. While the pointer rests
// on it, it draws nothing and shows the hover overlay, a floating layer of
// the same height above it, right-aligned with it and as wide as the spread
// dots need. Not flipped; main thread only.

#include "Components/Utilities/ViewScreenFrameObserver.h"
#include "Controls/BaseViews/OverlayWindow.h"
#include "Controls/TagsIndicator/TagsIndicatorOverlayView.h"
#include "Controls/TagsIndicator/TagsIndicatorRenderer.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/TrackingArea.h"
#include "Platform/Kit/View.h"

#include <functional>

class DatabaseWrapper;

class TagsIndicatorView : public Kit::View, public TagsIndicatorOverlayViewDelgate {
    ZF_CLASS(TagsIndicatorView)
public:
    explicit TagsIndicatorView(const Kit::Rect& frame = {});

    // Room for three collapsed dots and two icons as wide as the delegate icon.
    static double maximumWidth();
    // The room of what a task's indicator shows collapsed: its dots (three
    // at most) and icons within the margins; 0 when it shows nothing.
    static double shownWidth(uint64_t tags, bool delegated, bool located);
    static double shownWidth(const TaskWrapper* task);

    TaskWrapper* task() const { return _task.get(); }
    // A different task moves every observation to it and redraws.
    void setTask(TaskWrapper* task);

    TagsIndicatorRenderer* renderer() const { return _renderer.get(); }
    ContainerWrapper* container() const { return _container.get(); }
    // The overlay is showing; the view draws nothing meanwhile.
    bool isMouseInside() const { return _mouseInside; }
    // Null before the first hover.
    OverlayWindow* overlayWindow() const { return _localOverlayWindow.get(); }
    TagsIndicatorOverlayView* overlayView() const;
    Kit::TrackingArea* mainTrackingArea() const { return _mainTrackingArea.get(); }
    // A tag, or without tags a delegate or a location; never without a container.
    bool hasSomethingToShow() const;
    // Run after the task's tags, delegate or location may have changed, so
    // that a host that sizes the view by shownWidth() can lay out again.
    void setShownChangeHandler(std::function<void()> handler) { _shownChangeHandler = std::move(handler); }
    void hideOverlay();

    Kit::Size intrinsicContentSize() const override;
    void viewWillMoveToWindow(Kit::Window* window) override;
    void updateTrackingAreas() override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    void mouseEntered(const Kit::Event& event) override;

    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::ValueIndicator; }
    bool isAccessibilityHidden() const override;
    ZFoundation::ObjPtr<ZFoundation::Object> accessibilityValue() const override;

    void tagsIndicatorOverlayViewDidExit(TagsIndicatorOverlayView* overlay) override;
    void tagsIndicatorOverlayViewDidResign(TagsIndicatorOverlayView* overlay) override;
    TrackingAreasDisabler* tagsIndicatorOverlayViewTrackingAreasDisabler(TagsIndicatorOverlayView* overlay) override;

protected:
    ~TagsIndicatorView() override;

private:
    static void tagsDidChange(ZFoundation::Object* observer);
    static void databaseDidChange(ZFoundation::Object* observer);
    void refreshRenderer();
    void observeDatabase();
    void stopObservingDatabase();
    OverlayWindow* makeOverlayWindow();
    void placeOverlayWindow();
    void showOverlay();

    ZFoundation::ObjPtr<TaskWrapper> _task;
    ZFoundation::ObjPtr<ContainerWrapper> _container;
    ZFoundation::ObjPtr<TagsIndicatorRenderer> _renderer;
    bool _mouseInside = false;
    ZFoundation::ObjPtr<Kit::TrackingArea> _mainTrackingArea;
    ZFoundation::ObjPtr<OverlayWindow> _localOverlayWindow;
    ZFoundation::ObjPtr<TagsIndicatorOverlayView> _overlayView;
    ZFoundation::ObjPtr<ViewScreenFrameObserver> _viewScreenFrameObserver;
    std::function<void()> _shownChangeHandler;
    DatabaseWrapper* _observedDatabase = nullptr;
    Platform::NotificationObservation _authorizationChanged;
    Platform::NotificationObservation _disablerChanged;
};
