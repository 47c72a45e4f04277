#pragma once
// The list of every stored location in the Locations tab, one title a row,
// green for a location the user is inside now (the active locations);
// the whole list recolours when the active set changes. Selecting a
// location hands its tasks and itself to the controller's delegate; Delete
// asks before it deletes the selected location.

#include "Components/Delegates/ObjectsTableViewController.h"
#include "Platform/Kit/WeakRef.h"

class LocationWrapper;
class LocationsTableViewController;
class SidebarStructureNode;

class LocationsTableViewControllerDelegate {
public:
    virtual ~LocationsTableViewControllerDelegate() = default;
    // `node` shows the location's tasks; both null when the shown location went away.
    virtual void locationsTableDidSelect(LocationsTableViewController& controller, SidebarStructureNode* node,
                                         LocationWrapper* location) = 0;
    Kit::LifeToken lifeToken() const { return _lifeToken; }

private:
    Kit::LifeToken _lifeToken = std::make_shared<const char>();
};

class LocationsTableViewController : public ObjectsTableViewController {
    ZF_CLASS(LocationsTableViewController)
public:
    LocationsTableViewController() = default;

    LocationsTableViewControllerDelegate* delegate() const { return _delegate.get(); }
    void setDelegate(LocationsTableViewControllerDelegate* delegate) { _delegate = delegate; }
    ContainerWrapper* actualContainer() const { return _actualContainer.get(); }
    static Kit::Color activeColor();

protected:
    ~LocationsTableViewController() override;

    ContainerWrapper* containerOf(DatabaseWrapper* database) const override;
    void configureCell(NameCellView& cell, ModelObjectWrapper* object) const override;
    ZFoundation::ObjPtr<Action> deleteActionFor(ModelObjectWrapper* object) const override;
    void didSelectObject(ModelObjectWrapper* object) override;
    const char16_t* tableIdentifier() const override { return u"LocationsTable"; }
    void databaseDidChange() override;

private:
    static void activeContainerDidChange(ZFoundation::Object* observer);

    Kit::WeakRef<LocationsTableViewControllerDelegate> _delegate;
    ZFoundation::ObjPtr<ContainerWrapper> _actualContainer;
};
