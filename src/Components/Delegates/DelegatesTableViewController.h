#pragma once
// The list of every stored delegate in the Delegates window, one name a
// row (an unnamed delegate gives an empty row). Selecting a delegate hands
// its tasks to the controller's delegate; a selected delegate that goes
// away takes its tasks with it. Delete asks before it deletes the selected
// delegate, in a sheet on this list's window.

#include "Components/Delegates/ObjectsTableViewController.h"
#include "Platform/Kit/WeakRef.h"

class DelegateWrapper;
class DelegatesTableViewController;
class SidebarStructureNode;

class DelegatesTableViewControllerDelegate {
public:
    virtual ~DelegatesTableViewControllerDelegate() = default;
    // `node` shows the delegate's tasks; both null when the shown delegate went away.
    virtual void delegatesTableDidSelect(DelegatesTableViewController& controller, SidebarStructureNode* node,
                                         DelegateWrapper* delegate) = 0;
    Kit::LifeToken lifeToken() const { return _lifeToken; }

private:
    Kit::LifeToken _lifeToken = std::make_shared<const char>();
};

class DelegatesTableViewController : public ObjectsTableViewController {
    ZF_CLASS(DelegatesTableViewController)
public:
    DelegatesTableViewController() = default;

    DelegatesTableViewControllerDelegate* delegate() const { return _delegate.get(); }
    void setDelegate(DelegatesTableViewControllerDelegate* delegate) { _delegate = delegate; }
    DelegateWrapper* shownDelegate() const;
    void deleteSelectedDelegate() { deleteSelectedObject(); }

protected:
    ContainerWrapper* containerOf(DatabaseWrapper* database) const override;
    void configureCell(NameCellView& cell, ModelObjectWrapper* object) const override;
    ZFoundation::ObjPtr<Action> deleteActionFor(ModelObjectWrapper* object) const override;
    void didSelectObject(ModelObjectWrapper* object) override;
    const char16_t* tableIdentifier() const override { return u"DelegatesTable"; }

private:
    Kit::WeakRef<DelegatesTableViewControllerDelegate> _delegate;
};
