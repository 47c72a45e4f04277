// Windows are told apart by their numbers, which are never reused, so a
// count left by a window that went away can never be read as another's.

#include "Platform/Kit/Sheets.h"

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/Alert.h"
#include "Platform/Kit/Window.h"

#include <map>

namespace Kit {

namespace {

std::map<int, int>& sheetCounts()
{
    static std::map<int, int> counts;
    return counts;
}

int s_modalDepth = 0;

} // namespace

void sheetWillBegin(Window* window)
{
    if (!window)
        return;
    ++sheetCounts()[window->windowNumber()];
    Platform::NotificationCenter::defaultCenter().post(WindowWillBeginSheetNotification, window);
}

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

bool windowHasAttachedSheet(const Window* window)
{
    return window && sheetCounts().count(window->windowNumber()) > 0;
}

bool isRunningModal() { return s_modalDepth > 0; }

ModalRun::ModalRun() { ++s_modalDepth; }

ModalRun::~ModalRun() { --s_modalDepth; }

} // namespace Kit
