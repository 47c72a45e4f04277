#pragma once
// What every sheet (an alert, an open or save panel) does on its window:
// the window counts as having an attached sheet while one is shown, and
// observers hear WindowWillBeginSheet and WindowDidEndSheet around it.
// Application-modal alerts are counted while they run.

#include <functional>

namespace Kit {

class Window;

using SheetCompletion = std::function<void(long response)>;

void sheetWillBegin(Window* window);
// The sheet has ended: its window (null when it went first) hears so, then
// the completion, taken out of `completion` first so that it runs once,
// hears the response.
void sheetDidEnd(Window* window, SheetCompletion& completion, long response);
bool windowHasAttachedSheet(const Window* window);

// Whether an application-modal alert is running.
bool isRunningModal();
// For the duration of a modal run.
class ModalRun {
public:
    ModalRun();
    ~ModalRun();
    ModalRun(const ModalRun&) = delete;
    ModalRun& operator=(const ModalRun&) = delete;
};

} // namespace Kit
