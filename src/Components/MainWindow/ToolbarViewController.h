#pragma once
// The task side of the main window: the title band at the top and, below
// it, the content (the tasks tabs) in a container. The band shows the
// selected node's title (editable for a list or a tag), its icon or the
// tag's colour button, the graph/list switch, the completion switch and
// the add-task button. The completion mode is kept in four places that
// this controller keeps equal: the switch, the content, the node's
// containers (through the content) and "CompletionControlMode".

#include "Components/MainWindow/ToolbarTitleField.h"
#include "Components/MainWindow/ToolbarView.h"
#include "Controls/BaseViews/ContainerViewController.h"
#include "Controls/Button/ZXButton.h"
#include "Controls/ColorPicker/ColorButton.h"
#include "Controls/CompletionSwitch/CompletionSwitch.h"
#include "Platform/Kit/ImageView.h"
#include "Platform/Kit/TextField.h"
#include "Platform/Kit/ViewController.h"

class ColorPicker;
class ColorPickerPopover;
class ContentViewController;
class DatabaseWrapper;
class SegmentedControl;
class SidebarStructureNode;

class ToolbarViewController : public Kit::ViewController {
    ZF_CLASS(ToolbarViewController)
public:
    static constexpr const char* completionControlModeKey = "CompletionControlMode";
    static constexpr double bandHeight = 52;
    static constexpr double sideMargin = 12;
    static constexpr double accessorySide = 20;
    static constexpr double accessoryGap = 6;
    // Between the view switch and its neighbours.
    static constexpr double switchMargin = 10;
    static constexpr double minimumTitleWidth = 80;

    ToolbarViewController();

    ToolbarView* backgroundView() const { return _backgroundView.get(); }
    ZXButton* buttonAdd() const { return _buttonAdd.get(); }
    ToolbarTitleField* labelTitle() const { return _labelTitle.get(); }
    Kit::View* titleAccessoryView() const { return _titleAccessoryView.get(); }
    Kit::ImageView* iconView() const { return _iconView.get(); }
    ColorButton* colorButton() const { return _colorButton.get(); }
    CompletionSwitch* completionControl() const { return _completionControl.get(); }
    Kit::View* completionControlContainerView() const { return _completionControlContainerView.get(); }
    Kit::View* currentAccessoryView() const { return _currentAccessoryView.get(); }
    // The container below the band.
    ContainerViewController* contentContainer() const { return _container.get(); }

    DatabaseWrapper* database() const { return _database; }
    void setDatabase(DatabaseWrapper* database);
    SidebarStructureNode* source() const { return _source.get(); }
    void setSource(SidebarStructureNode* source) { _source = source; }
    SegmentedControl* viewSwitch() const { return _viewSwitch.get(); }
    void setViewSwitch(SegmentedControl* viewSwitch) { _viewSwitch = viewSwitch; }

    // The content as the band speaks to it; null when it is something else.
    ContentViewController* contentViewController() const;
    Kit::ViewController* embeddedViewController() const;
    // Hands the switch's mode to the content, then embeds it (once).
    void setContentViewController(Kit::ViewController* controller);

    void updateInterface();
    void updateAccessoryView();
    void setCurrentAccessoryView(Kit::View* view);
    // The database's change observer while the node is a list or a tag.
    void databaseDidChange();
    static void databaseDidChangeAction(ZFoundation::Object* observer);

    // The switch's mode: 0 all tasks, -1 incomplete only.
    int completionSwitchMode() const;
    void applyCompletionControlMode(int64_t mode);
    void handleCompletionControl(CompletionSwitch* sender);
    // Puts the view switch into the band, between the title and the completion switch.
    void installViewSwitch();

    // Stores the title of the shown list or tag and commits; an unchanged or
    // empty title is not stored and the field shows the stored one again.
    void titleChanged(Kit::TextField* field);
    // Opens the colour picker of the shown tag under the colour button.
    void pickColor(ZFoundation::Object* sender);
    ColorPickerPopover* colorPickerPopover() const { return _colorPopover.get(); }
    void colorChanged(ColorPicker* picker);

    // Frames of the band's parts; run by the view's layout.
    void layoutTitleBar();
    // The narrowest band that fits its controls side by side with a short title.
    double minimumBandWidth();

    void loadView() override;
    void viewDidLoad() override;

protected:
    ~ToolbarViewController() override;

private:
    void styleAddButton();

    ZFoundation::ObjPtr<ToolbarView> _backgroundView;
    ZFoundation::ObjPtr<ZXButton> _buttonAdd;
    ZFoundation::ObjPtr<ToolbarTitleField> _labelTitle;
    ZFoundation::ObjPtr<Kit::View> _titleAccessoryView;
    ZFoundation::ObjPtr<Kit::ImageView> _iconView;
    ZFoundation::ObjPtr<ColorButton> _colorButton;
    ZFoundation::ObjPtr<CompletionSwitch> _completionControl;
    ZFoundation::ObjPtr<Kit::View> _completionControlContainerView;
    ZFoundation::ObjPtr<ContainerViewController> _container;
    ZFoundation::ObjPtr<Kit::View> _currentAccessoryView;
    ZFoundation::ObjPtr<SegmentedControl> _viewSwitch;
    ZFoundation::ObjPtr<SidebarStructureNode> _source;
    ZFoundation::ObjPtr<ColorPickerPopover> _colorPopover;
    DatabaseWrapper* _database = nullptr;
};
