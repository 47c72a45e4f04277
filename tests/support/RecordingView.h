/*
 * Sends every mouse, scroll and key override through record, which logs the event, stores it and
 * may pass it on to the base class. Views that share one log show the order of events between
 * them.
 */
#pragma once
// A view that writes the events it gets into a shared log, as
// "<name> <event>", and keeps the last event of each kind.

#include "Platform/Kit/View.h"

#include <map>
#include <string>
#include <vector>

namespace KitTest {

class RecordingView : public Kit::View {
public:
    RecordingView(std::string name, const Kit::Rect& frame, std::vector<std::string>* log, bool flipped = false,
                  bool passesOn = false)
        : View(frame), _name(std::move(name)), _log(log), _flipped(flipped), _passesOn(passesOn)
    {
    }

    bool isFlipped() const override { return _flipped; }
    bool acceptsFirstResponder() const override { return acceptsFocus; }

    void mouseDown(const Kit::Event& e) override { record("mouseDown", e); }
    void mouseDragged(const Kit::Event& e) override { record("mouseDragged", e); }
    void mouseUp(const Kit::Event& e) override { record("mouseUp", e); }
    void mouseMoved(const Kit::Event& e) override { record("mouseMoved", e); }
    void mouseEntered(const Kit::Event& e) override { record("mouseEntered", e); }
    void mouseExited(const Kit::Event& e) override { record("mouseExited", e); }
    void scrollWheel(const Kit::Event& e) override { record("scrollWheel", e); }
    void keyDown(const Kit::Event& e) override { record("keyDown", e); }
    void keyUp(const Kit::Event& e) override { record("keyUp", e); }
    void updateTrackingAreas() override
    {
        ++trackingUpdates;
        if (onUpdateTrackingAreas)
            onUpdateTrackingAreas();
    }

    // Asking for a kind that never arrived stores and returns a default event, so use the log to
    // tell whether it came.
    const Kit::Event& last(const std::string& kind) { return lastEvents[kind]; }

    bool acceptsFocus = false;
    int trackingUpdates = 0;
    std::function<void()> onUpdateTrackingAreas;
    std::map<std::string, Kit::Event> lastEvents;

private:
    void record(const std::string& kind, const Kit::Event& e)
    {
        // The log may be null; the last events are kept all the same.
        if (_log)
            _log->push_back(_name + " " + kind);
        lastEvents[kind] = e;
        // Only keyDown and mouseDown are passed on, after recording, so this view's line comes
        // before any that the base handling causes.
        if (_passesOn) {
            if (kind == "keyDown")
                View::keyDown(e);
            else if (kind == "mouseDown")
                View::mouseDown(e);
        }
    }

    std::string _name;
    // Not owned, so it must outlive the view.
    std::vector<std::string>* _log;
    bool _flipped;
    bool _passesOn;
};

} // namespace KitTest
