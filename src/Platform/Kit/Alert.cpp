// An alert lives from beginSheetModalForWindow until its completion has run:
// it holds a reference to itself meanwhile, so callers may let go of it.
// Sheets attached to one window stack; the newest is the one on top.

#include "Platform/Kit/Alert.h"

#include "Platform/Kit/QtAlertPresenter.h"
#include "Platform/Kit/Sheets.h"
#include "Platform/Kit/Window.h"

#include <algorithm>

namespace Kit {

ZF_DEFINE_ROOT_CLASS(Alert)

namespace {

AlertPresenter* s_presenter = nullptr;

// Shown sheets, oldest first.
std::vector<Alert*>& shownSheets()
{
    static std::vector<Alert*> sheets;
    return sheets;
}

} // namespace

void setAlertPresenter(AlertPresenter* presenter) { s_presenter = presenter; }

AlertPresenter* alertPresenter()
{
    if (s_presenter)
        return s_presenter;
    static QtAlertPresenter presenter;
    return &presenter;
}

void Alert::addButton(const std::u16string& title, const std::string& identifier)
{
    _buttons.push_back({title, identifier});
}

Alert* Alert::attachedSheet(Window* window)
{
    auto& sheets = shownSheets();
    for (auto it = sheets.rbegin(); it != sheets.rend(); ++it)
        if (window && (*it)->sheetWindow() == window)
            return *it;
    return nullptr;
}

void Alert::beginSheetModalForWindow(Window* window, Completion completion)
{
    if (_sheet.isShown() || !window)
        return;
    Alert* over = attachedSheet(window);
    retain();
    shownSheets().push_back(this);
    _sheet.begin(window, std::move(completion));
    alertPresenter()->presentSheet(this, window, over);
}

void Alert::finishSheet(long response)
{
    if (!_sheet.isShown())
        return;
    auto& sheets = shownSheets();
    sheets.erase(std::remove(sheets.begin(), sheets.end(), this), sheets.end());
    _sheet.end(response);
    release();
}

long Alert::runModal()
{
    ModalRun run;
    return alertPresenter()->runModal(this);
}

} // namespace Kit
