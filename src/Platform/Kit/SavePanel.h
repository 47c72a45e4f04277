#pragma once
// The open and save panels: a file dialog shown window-modal on a window
// (a sheet) without blocking; the completion hears 1 (the user chose) or 0
// (cancelled). The panel keeps itself alive until then. Posts
// WindowWillBeginSheet and WindowDidEndSheet with the window as object.
// Files are plain paths.

#include "Foundation/FoundationClass.h"
#include "Platform/Kit/Sheets.h"

#include <functional>
#include <string>
#include <vector>

class QFileDialog;

namespace Kit {

class Window;

class SavePanel : public ZFoundation::Object {
    ZF_CLASS(SavePanel)
public:
    using Completion = std::function<void(long response)>;

    SavePanel() = default;

    const std::u16string& title() const { return _title; }
    void setTitle(const std::u16string& title) { _title = title; }
    const std::u16string& message() const { return _message; }
    void setMessage(const std::u16string& message) { _message = message; }
    // The title of the button that accepts.
    const std::u16string& prompt() const { return _prompt; }
    void setPrompt(const std::u16string& prompt) { _prompt = prompt; }
    // The folder the panel opens in; empty: Qt's choice.
    const std::string& directory() const { return _directory; }
    void setDirectory(const std::string& directory) { _directory = directory; }
    // Extensions without the dot; empty allows every file. A saved name
    // without one of them gets the first.
    const std::vector<std::string>& allowedFileTypes() const { return _allowedFileTypes; }
    void setAllowedFileTypes(std::vector<std::string> types) { _allowedFileTypes = std::move(types); }
    // The file name the save panel proposes.
    const std::u16string& nameFieldStringValue() const { return _name; }
    void setNameFieldStringValue(const std::u16string& name) { _name = name; }

    // Shows the panel on `window`; `completion` runs once.
    void beginSheetModalForWindow(Window* window, Completion completion);
    // The chosen file, once the completion has heard 1; else empty.
    const std::string& path() const;
    const std::vector<std::string>& paths() const { return _paths; }

    // The dialog while it is shown, else null (for the desktop layer and tests).
    QFileDialog* dialog() const { return _dialog; }
    Window* sheetWindow() const { return _sheet.window(); }

protected:
    ~SavePanel() override;
    virtual bool isOpenPanel() const { return false; }
    virtual void configure(QFileDialog& dialog) const;

private:
    // The dialog has ended (`accepted` or not), or was destroyed with its window.
    void finish(bool accepted);

    std::u16string _title;
    std::u16string _message;
    std::u16string _prompt;
    std::string _directory;
    std::vector<std::string> _allowedFileTypes;
    std::u16string _name;
    std::vector<std::string> _paths;
    QFileDialog* _dialog = nullptr;
    SheetShowing _sheet;
};

class OpenPanel : public SavePanel {
    ZF_CLASS(OpenPanel)
public:
    OpenPanel() = default;

    bool canChooseFiles() const { return _canChooseFiles; }
    void setCanChooseFiles(bool can) { _canChooseFiles = can; }
    bool canChooseDirectories() const { return _canChooseDirectories; }
    void setCanChooseDirectories(bool can) { _canChooseDirectories = can; }
    bool allowsMultipleSelection() const { return _multiple; }
    void setAllowsMultipleSelection(bool multiple) { _multiple = multiple; }

protected:
    bool isOpenPanel() const override { return true; }
    void configure(QFileDialog& dialog) const override;

private:
    bool _canChooseFiles = true;
    bool _canChooseDirectories = false;
    bool _multiple = false;
};

} // namespace Kit
