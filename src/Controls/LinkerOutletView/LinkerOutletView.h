#pragma once
// The linking knob of every task view: a small ring from which the user
// drags a link onto another task. Dragging asks for a link drag (through the
// "wants to initiate linking" notification); a click, or the accessibility
// press, shows the shared tooltip bubble that explains linking. While a drag
// from another knob runs, the knob is invisible (state `target`).

#include "Controls/LinkerOutletView/LinkDragStatus.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/Event.h"
#include "Platform/Kit/TrackingArea.h"
#include "Platform/Kit/View.h"

#include <optional>

enum class LinkerOutletViewState { normal, over, source, target };

class LinkerOutletView : public Kit::View {
    ZF_CLASS(LinkerOutletView)
public:
    explicit LinkerOutletView(const Kit::Rect& frame = {});

    // The task the knob belongs to; without one the knob starts no drag.
    const std::optional<int64_t>& taskID() const { return _taskID; }
    void setTaskID(std::optional<int64_t> taskID) { _taskID = taskID; }
    LinkerOutletViewState state() const { return _state; }
    // A different state redraws the knob.
    void setState(LinkerOutletViewState state);
    // The mouse-dragged event of the latest linking request.
    const Kit::Event& lastDragEvent() const { return _lastDragEvent; }
    bool linkingWasInitiated() const { return _linkingWasInitiated; }

    // The knob's standard tool tip; taken away while the bubble shows.
    const std::u16string& toolTip() const { return _toolTip; }
    void setToolTip(std::u16string toolTip) { _toolTip = std::move(toolTip); }
    static std::u16string standardToolTip();
    // The shared bubble (see LinkerOutletTooltip).
    void showTooltip();

    // Inside the circle inscribed in the bounds.
    bool isInsideCircle(Kit::Point point) const;
    bool acceptsFirstMouse(const Kit::Event& event) const;

    Kit::Size intrinsicContentSize() const override;
    void viewDidMoveToWindow() override;
    void updateTrackingAreas() override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    void mouseEntered(const Kit::Event& event) override;
    void mouseExited(const Kit::Event& event) override;
    void mouseDown(const Kit::Event& event) override;
    void mouseDragged(const Kit::Event& event) override;
    void mouseUp(const Kit::Event& event) override;
    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::Button; }
    std::u16string accessibilityLabel() const override;
    bool accessibilityPerformPress() override;
    Kit::TrackingArea* mainTrackingArea() const { return _mainTrackingArea.get(); }

private:
    void removeMainTrackingArea();
    void linkTrackingWillBegin();
    void linkTrackingDidEnd();
    bool belongsToDraggedTask() const;

    std::optional<int64_t> _taskID;
    LinkerOutletViewState _state = LinkerOutletViewState::normal;
    ZFoundation::ObjPtr<Kit::TrackingArea> _mainTrackingArea;
    bool _linkingWasInitiated = false;
    Kit::Event _lastDragEvent;
    std::u16string _toolTip;
    Platform::NotificationObservation _willBegin;
    Platform::NotificationObservation _didEnd;
    Platform::NotificationObservation _disablerChanged;
};
