/*
 * Fills the delegate picker's list and turns a pick into the task's delegate. The container
 * supplies the object at an index path; DelegateCollectionViewItem both shows it and measures it,
 * so a row's height and its text rest on the same object. Rows are made by identifier, which is
 * why their kind must be registered before the base class loads the list.
 */
#include "Controls/DelegatesControl/DelegatePickerViewController.h"

#include "Controls/DelegatesControl/DelegateCollectionViewItem.h"
#include "Controls/DelegatesControl/DelegatePickerLayout.h"
#include "Controls/DelegatesControl/DelegatesContainerAdapter.h"
#include "Foundation/LocalizedString.h"
#include "Model/Bridging/DelegateWrapper.h"

ZF_DEFINE_CLASS(DelegatePickerViewController, TaskPickerViewController)

using ZFoundation::ObjPtr;

ObjPtr<ZFoundation::Object> DelegatePickerViewController::assignPicked(TaskWrapper* task, ZFoundation::Object* object)
{
    return DelegatesContainerAdapter::assignPicked(task, object);
}

std::unique_ptr<Kit::CollectionViewLayout> DelegatePickerViewController::defaultLayout()
{
    return std::make_unique<DelegatePickerLayout>();
}

void DelegatePickerViewController::viewDidLoad()
{
    // The rows' kind is known before the base first fills the list.
    if (MouseTrackingCollectionView* list = collectionView())
        list->registerItemKind(DelegateCollectionViewItem::identifier,
                               [] { return ZFoundation::adopt<Kit::CollectionViewItem>(new DelegateCollectionViewItem); });
    CollectionViewBasedPickerViewController::viewDidLoad();
    if (ZXLabel* label = labelPlaceholder()) {
        auto text = ZFoundation::adopt(ZFoundation::localizedStringForCString("PlaceholderPickerDelegates"));
        label->setText(text->text());
    }
}

ObjPtr<PickerCollectionViewItem> DelegatePickerViewController::instantiateCollectionViewItem(const Kit::IndexPath& indexPath)
{
    MouseTrackingCollectionView* list = collectionView();
    if (!list)
        return nullptr;
    ObjPtr<Kit::CollectionViewItem> made = list->makeItem(DelegateCollectionViewItem::identifier, indexPath);
    ObjPtr<DelegateCollectionViewItem> item(dynamic_cast<DelegateCollectionViewItem*>(made.get()));
    if (item) {
        // Without a container the row is still returned, only with no object set on it here.
        if (container())
            item->setDelegate(container()->objectAtIndexPath(indexPath).get());
        // A row hidden while its copy flew to the field would otherwise stay blank when it is
        // handed out again.
        item->setIsHidden(false);
    }
    return item;
}

ObjPtr<PickerCollectionViewItem> DelegatePickerViewController::itemForJumpAnimation(ZFoundation::Object* object)
{
    auto item = ZFoundation::adopt(new DelegateCollectionViewItem);
    (void)item->view();
    // Only a stored delegate passes this cast; a person of the address book becomes null.
    // assignPicked returns the stored delegate even when a person was picked, so its result is the
    // object to pass here.
    item->setDelegate(dynamic_cast<DelegateWrapper*>(object));
    item->setIsHighlighted(true);
    return item;
}

double DelegatePickerViewController::heightForItem(const Kit::IndexPath& indexPath, double width)
{
    ObjPtr<ZFoundation::Object> object = container() ? container()->objectAtIndexPath(indexPath) : nullptr;
    return DelegateCollectionViewItem::itemSize(object.get(), width);
}
