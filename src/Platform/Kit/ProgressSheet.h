#pragma once
// A sheet that shows how far a long piece of work has gone, with a Cancel
// button: a dialog shown window-modal on a window without blocking, with a
// message and a bar from 0 to 1. The completion hears ModalResponseCancel
// when the user cancels (the button, Escape, the dialog closed or destroyed
// with its window) and ModalResponseOK when the work ends the sheet
// (endSheet). The sheet keeps itself alive until then. Posts
// WindowWillBeginSheet and WindowDidEndSheet with the window as object.

#include "Foundation/FoundationClass.h"
#include "Platform/Kit/Sheets.h"

#include <functional>
#include <string>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;

namespace Kit {

class Window;

class ProgressSheet : public ZFoundation::Object {
    ZF_CLASS(ProgressSheet)
public:
    using Completion = std::function<void(long response)>;

    ProgressSheet() = default;

    const std::u16string& messageText() const { return _messageText; }
    void setMessageText(const std::u16string& text);
    const std::u16string& cancelTitle() const { return _cancelTitle; }
    void setCancelTitle(const std::u16string& title) { _cancelTitle = title; }
    // The share done, clamped to 0 to 1.
    double progress() const { return _progress; }
    void setProgress(double done);

    // Shows the sheet on `window`; `completion` runs once. Without a window
    // (or shown already) the completion hears Cancel at once.
    void beginSheetModalForWindow(Window* window, Completion completion);
    // Ends the sheet for the work: the completion hears OK. Nothing once ended.
    void endSheet();
    bool isShown() const { return _sheet.isShown(); }

    // The dialog and its parts while shown, else null (for tests).
    QDialog* dialog() const { return _dialog; }
    QProgressBar* bar() const { return _bar; }
    QPushButton* cancelButton() const { return _cancel; }
    Window* sheetWindow() const { return _sheet.window(); }

protected:
    ~ProgressSheet() override;

private:
    void finish(long response);

    std::u16string _messageText;
    std::u16string _cancelTitle = u"Cancel";
    double _progress = 0;
    QDialog* _dialog = nullptr;
    QLabel* _label = nullptr;
    QProgressBar* _bar = nullptr;
    QPushButton* _cancel = nullptr;
    SheetShowing _sheet;
};

} // namespace Kit
