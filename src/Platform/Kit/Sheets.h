#pragma once
// What every sheet (an alert, an open or save panel, a progress sheet)
// does on its window: the window counts as having an attached sheet while
// one is shown, and observers hear WindowWillBeginSheet and
// WindowDidEndSheet around it. Application-modal alerts are counted while
// they run.

#include "Platform/Kit/WeakRef.h"

#include <functional>

class QDialog;

namespace Kit {

class Window;

using SheetCompletion = std::function<void(long response)>;

inline constexpr long ModalResponseOK = 1;
inline constexpr long ModalResponseCancel = 0;

// One sheet's showing on its window, from its start to its one response.
class SheetShowing {
public:
    bool isShown() const { return _shown; }
    // The window while shown, else null.
    Window* window() const { return _window.get(); }
    // Shown on `window` from now: the window counts it and tells its observers.
    void begin(Window* window, SheetCompletion completion);
    // The end of a showing (nothing when not shown): the window hears of
    // it, then the completion hears `response`.
    void end(long response);

private:
    bool _shown = false;
    WeakRef<Window> _window;
    SheetCompletion _completion;
};

// Whether a dialog sheet can start on `window`: not without one, nor while
// `showing` is shown; then the completion hears Cancel at once.
bool canBeginDialogSheet(const SheetShowing& showing, Window* window, const SheetCompletion& completion);
// Opens `dialog` (a child of the window's host) window-modal without a
// nested event loop, as `showing` begins on `window`; `destroyed` runs if
// the dialog goes (with its window) before the sheet has ended.
void openDialogSheet(SheetShowing& showing, Window* window, SheetCompletion completion, QDialog* dialog,
                     std::function<void()> destroyed);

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
