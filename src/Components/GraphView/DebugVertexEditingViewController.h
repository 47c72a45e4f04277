#pragma once
// A developer window's content for working on the in-place editor outside
// the graph: one editor over the graph's background, a pop-up of every
// task, previous and next buttons, expand and collapse (animated while the
// switch is on) and a screenshot of the editor, saved as a PNG in the
// private temporary folder and opened in the desktop's viewer. The editor
// is the controller's last child. Reached from the Debug menu, which shows
// only with the developer tweak.

#include "Components/Sidebar/SidebarStructureNode.h"
#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/Button/ZXButton.h"
#include "Controls/SwitchButton/SwitchButton.h"
#include "Platform/Kit/PopUpButton.h"
#include "Platform/Kit/ViewController.h"

#include <optional>
#include <string>

class DatabaseWrapper;
class GraphVertexEditingViewController;

class DebugVertexEditingViewController : public Kit::ViewController {
    ZF_CLASS(DebugVertexEditingViewController)
public:
    DebugVertexEditingViewController();

    DatabaseWrapper* database() const { return _database; }
    // Observes its tasks, makes the source node and shows the first task.
    void setDatabase(DatabaseWrapper* database);
    SidebarStructureNode* source() const { return _source.get(); }

    Kit::PopUpButton* taskPopup() const { return _taskPopup.get(); }
    ZXButton* buttonPrevious() const { return _buttonPrevious.get(); }
    ZXButton* buttonNext() const { return _buttonNext.get(); }
    SwitchButton* animateSwitch() const { return _animateSwitch.get(); }
    // The last child when it is an editor, else null.
    GraphVertexEditingViewController* editor() const;

    void changeTask();
    void previousTask();
    void nextTask();
    void expand();
    void collapse();
    // The saved file, or none when it could not be written.
    std::optional<std::string> takeScreenshot();
    // Opens the saved screenshot; the tests leave it closed.
    void setOpensScreenshots(bool opens) { _opensScreenshots = opens; }
    void tasksDidChange();

    void loadView() override;
    void viewDidLoad() override;

protected:
    ~DebugVertexEditingViewController() override;
    virtual void rebuildPopup();
    virtual void showTask(int index);

private:
    static void tasksDidChange(ZFoundation::Object* self);
    ZFoundation::ObjPtr<ZXButton> makeButton(const char16_t* title, Kit::Rect frame, std::function<void()> action);

    DatabaseWrapper* _database = nullptr;
    ZFoundation::ObjPtr<SidebarStructureNode> _source;
    ZFoundation::ObjPtr<BackgroundView> _backgroundView;
    ZFoundation::ObjPtr<Kit::PopUpButton> _taskPopup;
    ZFoundation::ObjPtr<ZXButton> _buttonPrevious;
    ZFoundation::ObjPtr<ZXButton> _buttonNext;
    ZFoundation::ObjPtr<SwitchButton> _animateSwitch;
    std::vector<ZFoundation::ObjPtr<ZXButton>> _actionButtons;
    bool _opensScreenshots = true;
};
