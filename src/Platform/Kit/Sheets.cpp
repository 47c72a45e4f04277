// Windows are told apart by their numbers, which are never reused, so a
// count left by a window that went away can never be read as another's.

#include "Platform/Kit/Sheets.h"

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/Alert.h"
#include "Platform/Kit/Window.h"

#include <QDialog>

#include <map>

namespace Kit {

namespace {

std::map<int, int>& sheetCounts()
{
    static std::map<int, int> counts;
    return counts;
}

int s_modalDepth = 0;

void sheetWillBegin(Window* window)
{
    if (!window)
        return;
    ++sheetCounts()[window->windowNumber()];
    Platform::NotificationCenter::defaultCenter().post(WindowWillBeginSheetNotification, window);
}

// The sheet has ended: its window (null when it went first) hears so, then
// the completion, taken out of `completion` first so that it runs once,
// hears the response.
void sheetDidEnd(Window* window, SheetCompletion& completion, long response)
{
    SheetCompletion ending = std::move(completion);
    completion = nullptr;
    if (window) {
        auto it = sheetCounts().find(window->windowNumber());
        if (it != sheetCounts().end() && --it->second <= 0)
            sheetCounts().erase(it);
        Platform::NotificationCenter::defaultCenter().post(WindowDidEndSheetNotification, window);
    }
    if (ending)
        ending(response);
}

} // namespace

void SheetShowing::begin(Window* window, SheetCompletion completion)
{
    _shown = true;
    _window = window;
    _completion = std::move(completion);
    sheetWillBegin(window);
}

void SheetShowing::end(long response)
{
    if (!_shown)
        return;
    _shown = false;
    Window* window = _window.get();
    _window = nullptr;
    sheetDidEnd(window, _completion, response);
}

bool canBeginDialogSheet(const SheetShowing& showing, Window* window, const SheetCompletion& completion)
{
    if (window && !showing.isShown())
        return true;
    if (completion)
        completion(ModalResponseCancel);
    return false;
}

void openDialogSheet(SheetShowing& showing, Window* window, SheetCompletion completion, QDialog* dialog,
                     std::function<void()> destroyed)
{
    dialog->setWindowModality(Qt::WindowModal);
    QObject::connect(dialog, &QObject::destroyed, std::move(destroyed));
    showing.begin(window, std::move(completion));
    dialog->open();
}

bool windowHasAttachedSheet(const Window* window)
{
    return window && sheetCounts().count(window->windowNumber()) > 0;
}

bool isRunningModal() { return s_modalDepth > 0; }

ModalRun::ModalRun() { ++s_modalDepth; }

ModalRun::~ModalRun() { --s_modalDepth; }

} // namespace Kit
