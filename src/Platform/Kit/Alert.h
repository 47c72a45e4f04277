#pragma once
// A confirmation shown window-modal on a window (a sheet) or application-
// modal. Buttons answer 1000 for the first, 1001 for the second, and so on.
// Who shows the alert is a presenter: by default a Qt message box, in tests
// a scripted one. Posts WindowWillBeginSheet and WindowDidEndSheet with the
// window as object around a sheet.

#include "Foundation/FoundationClass.h"
#include "Platform/Kit/Sheets.h"

#include <functional>
#include <string>
#include <vector>

namespace Kit {

class Window;

enum class AlertStyle { Warning = 0, Informational = 1, Critical = 2 };

inline constexpr long AlertFirstButtonReturn = 1000;
inline constexpr long AlertSecondButtonReturn = 1001;

class Alert : public ZFoundation::Object {
    ZF_CLASS(Alert)
public:
    struct Button {
        std::u16string title;
        std::string identifier; // accessibility identifier
    };
    using Completion = std::function<void(long response)>;

    Alert() = default;

    const std::u16string& messageText() const { return _messageText; }
    void setMessageText(const std::u16string& text) { _messageText = text; }
    const std::u16string& informativeText() const { return _informativeText; }
    void setInformativeText(const std::u16string& text) { _informativeText = text; }
    AlertStyle alertStyle() const { return _style; }
    void setAlertStyle(AlertStyle style) { _style = style; }
    void addButton(const std::u16string& title, const std::string& identifier = {});
    const std::vector<Button>& buttons() const { return _buttons; }

    // Shows the alert as a sheet on `window`, on top of the sheet already
    // attached to it if there is one; `completion` runs once with the
    // response. The alert keeps itself alive until then.
    void beginSheetModalForWindow(Window* window, Completion completion);
    // Shows the alert application-modal and answers the response.
    long runModal();

    // The window the sheet is attached to; null when not shown as a sheet.
    Window* sheetWindow() const { return _sheet.window(); }
    bool isShown() const { return _sheet.isShown(); }
    // The topmost sheet attached to `window`, or null.
    static Alert* attachedSheet(Window* window);

    // For presenters: ends the sheet with the response (once; later calls
    // do nothing).
    void finishSheet(long response);

private:
    std::u16string _messageText;
    std::u16string _informativeText;
    AlertStyle _style = AlertStyle::Warning;
    std::vector<Button> _buttons;
    SheetShowing _sheet;
};

// Shows alerts. `over` is the sheet already on the window, or null.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    virtual void presentSheet(Alert* alert, Window* window, Alert* over) = 0;
    virtual long runModal(Alert* alert) = 0;
};

// Not owned; null restores the message-box presenter.
void setAlertPresenter(AlertPresenter* presenter);
AlertPresenter* alertPresenter();

inline constexpr const char* WindowWillBeginSheetNotification = "WindowWillBeginSheet";
inline constexpr const char* WindowDidEndSheetNotification = "WindowDidEndSheet";

} // namespace Kit
