/*
 * Offers the tags a task does not have and assigns the one picked. setTask wraps the task in a
 * container adapter, and rows and row heights are both read from that container by index path. A
 * pick has two steps: _pick changes the task, and _commitPick saves the database.
 */
#include "Controls/TagsControl/TagPickerViewController.h"

#include "Controls/TagsControl/TagCollectionViewItem.h"
#include "Controls/TagsControl/TagsContainerAdapter.h"
#include "Controls/TagsControl/TagsPickerLayout.h"
#include "Foundation/LocalizedString.h"
#include "Model/Bridging/DatabaseWrapper.h"

ZF_DEFINE_CLASS(TagPickerViewController, CollectionViewBasedPickerViewController)

using ZFoundation::ObjPtr;

namespace {
const char* const kItemKind = "TagCollectionViewItem";
}

void TagPickerViewController::setTask(TaskWrapper* task)
{
    _task = task;
    // The local reference to the new adapter ends with this statement, so the container's holder
    // must keep its own.
    setContainer(task ? ZFoundation::adopt(new TagsPickerContainerAdapter(task)).get() : nullptr);
}

ObjPtr<ZFoundation::Object> TagPickerViewController::_pick(ZFoundation::Object* object)
{
    // Without a task, or for an object that is not a tag, nothing is assigned; the object is
    // returned either way.
    if (auto* tag = dynamic_cast<TagWrapper*>(object); tag && _task)
        _task->addTag(tag);
    return ObjPtr<ZFoundation::Object>(object);
}

void TagPickerViewController::_commitPick(ZFoundation::Object*)
{
    // A missing task and a task without a database both end here with nothing saved.
    if (DatabaseWrapper* database = _task ? _task->database() : nullptr)
        database->commitChanges();
}

std::unique_ptr<Kit::CollectionViewLayout> TagPickerViewController::defaultLayout()
{
    return std::make_unique<TagsPickerLayout>();
}

void TagPickerViewController::viewDidLoad()
{
    // The rows' kind is known before the base first fills the list.
    if (MouseTrackingCollectionView* list = collectionView())
        list->registerItemKind(kItemKind, [] { return ZFoundation::adopt<Kit::CollectionViewItem>(new TagCollectionViewItem); });
    CollectionViewBasedPickerViewController::viewDidLoad();
    if (ZXLabel* label = labelPlaceholder()) {
        auto text = ZFoundation::adopt(ZFoundation::localizedStringForCString("PlaceholderPickerTags"));
        label->setText(text->text());
    }
}

ObjPtr<PickerCollectionViewItem> TagPickerViewController::instantiateCollectionViewItem(const Kit::IndexPath& indexPath)
{
    MouseTrackingCollectionView* list = collectionView();
    if (!list)
        return nullptr;
    ObjPtr<Kit::CollectionViewItem> made = list->makeItem(kItemKind, indexPath);
    // If the list hands back nothing or another kind of item, the cast leaves this null and null
    // is returned.
    ObjPtr<TagCollectionViewItem> item(dynamic_cast<TagCollectionViewItem*>(made.get()));
    if (item) {
        // The row may have served another tag, so its tag and hidden state are both set afresh.
        // Without a container, or for an object that is not a tag, the row gets no tag.
        item->setTag(container() ? dynamic_cast<TagWrapper*>(container()->objectAtIndexPath(indexPath).get()) : nullptr);
        item->setIsHidden(false);
    }
    return item;
}

ObjPtr<PickerCollectionViewItem> TagPickerViewController::itemForJumpAnimation(ZFoundation::Object* object)
{
    // This row is made directly, not taken from the list, so it is independent of the list's own
    // rows. Its view is requested first, because updateAppearance fills nothing until the view is
    // loaded.
    auto item = ZFoundation::adopt(new TagCollectionViewItem);
    (void)item->view();
    item->setTag(dynamic_cast<TagWrapper*>(object));
    item->setIsHighlighted(true);
    return item;
}

double TagPickerViewController::heightForItem(const Kit::IndexPath& indexPath, double width)
{
    auto* tag = container() ? dynamic_cast<TagWrapper*>(container()->objectAtIndexPath(indexPath).get()) : nullptr;
    // A null tag is allowed and gives the height of one plain row.
    return TagCollectionViewItem::heightFor(tag, width);
}
