/*
 * Fills the picker's list with two kinds of row, one for stored locations and one for places,
 * chosen by the dynamic type of the object the container gives for an index path. Making a row and
 * measuring it repeat the same choice, so the two must be changed together or rows get the height
 * of the other kind.
 */
#include "Controls/LocationsControl/LocationsPickerViewController.h"

#include "Controls/LocationsControl/LocationCollectionViewItem.h"
#include "Controls/LocationsControl/LocationsContainerAdapter.h"
#include "Controls/LocationsControl/LocationsPickerLayout.h"
#include "Controls/LocationsControl/MapItemCollectionViewItem.h"
#include "Foundation/LocalizedString.h"

ZF_DEFINE_CLASS(LocationsPickerViewController, TaskPickerViewController)

using ZFoundation::ObjPtr;

// Needs no adapter object, as the adapter's function is static and takes the task itself.
ObjPtr<ZFoundation::Object> LocationsPickerViewController::assignPicked(TaskWrapper* task, ZFoundation::Object* object)
{
    return LocationsContainerAdapter::assignPicked(task, object);
}

std::unique_ptr<Kit::CollectionViewLayout> LocationsPickerViewController::defaultLayout()
{
    return std::make_unique<LocationsPickerLayout>();
}

void LocationsPickerViewController::viewDidLoad()
{
    // The rows' kinds are known before the base first fills the list.
    if (MouseTrackingCollectionView* list = collectionView()) {
        list->registerItemKind(LocationCollectionViewItem::identifier,
                               [] { return ZFoundation::adopt<Kit::CollectionViewItem>(new LocationCollectionViewItem); });
        list->registerItemKind(MapItemCollectionViewItem::identifier,
                               [] { return ZFoundation::adopt<Kit::CollectionViewItem>(new MapItemCollectionViewItem); });
    }
    CollectionViewBasedPickerViewController::viewDidLoad();
    if (ZXLabel* label = labelPlaceholder()) {
        auto text = ZFoundation::adopt(ZFoundation::localizedStringForCString("PlaceholderPickerLocations"));
        label->setText(text->text());
    }
}

ObjPtr<PickerCollectionViewItem> LocationsPickerViewController::instantiateCollectionViewItem(const Kit::IndexPath& indexPath)
{
    MouseTrackingCollectionView* list = collectionView();
    if (!list)
        return nullptr;
    // The owning pointer keeps the object alive while the raw pointers cast from it are in use.
    ObjPtr<ZFoundation::Object> object = container() ? container()->objectAtIndexPath(indexPath) : nullptr;
    if (auto* location = dynamic_cast<LocationWrapper*>(object.get())) {
        ObjPtr<Kit::CollectionViewItem> made = list->makeItem(LocationCollectionViewItem::identifier, indexPath);
        ObjPtr<LocationCollectionViewItem> item(dynamic_cast<LocationCollectionViewItem*>(made.get()));
        if (item) {
            item->setLocation(location);
            // A pick hides the picked row's item, so an item that comes back from reuse is shown
            // again here.
            item->setIsHidden(false);
        }
        return item;
    }
    // A place, or a plain empty row for anything else.
    ObjPtr<Kit::CollectionViewItem> made = list->makeItem(MapItemCollectionViewItem::identifier, indexPath);
    ObjPtr<MapItemCollectionViewItem> item(dynamic_cast<MapItemCollectionViewItem*>(made.get()));
    if (item)
        item->setMapItem(dynamic_cast<MapItem*>(object.get()));
    return item;
}

ObjPtr<PickerCollectionViewItem> LocationsPickerViewController::itemForJumpAnimation(ZFoundation::Object* object)
{
    // Made directly and not through the list, so it takes no part in the list's reuse and belongs
    // to the caller. The call to view() is there to load the view before the item is filled, and
    // its result is not needed. An object that is not a stored location reaches the item as null.
    auto item = ZFoundation::adopt(new LocationCollectionViewItem);
    (void)item->view();
    item->setLocation(dynamic_cast<LocationWrapper*>(object));
    item->setIsHighlighted(true);
    return item;
}

double LocationsPickerViewController::heightForItem(const Kit::IndexPath& indexPath, double width)
{
    ObjPtr<ZFoundation::Object> object = container() ? container()->objectAtIndexPath(indexPath) : nullptr;
    if (auto* location = dynamic_cast<LocationWrapper*>(object.get()))
        return LocationCollectionViewItem::itemSize(location, width);
    // An object of neither kind casts to null, for which itemSize gives 0, so its row takes up no
    // height.
    return MapItemCollectionViewItem::itemSize(dynamic_cast<MapItem*>(object.get()), width);
}
