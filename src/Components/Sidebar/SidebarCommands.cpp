// The commands the sidebar answers: delete, duplicate and edit, each for
// the selected item and for the item whose context menu is open, their
// menu validation and titles, the Delete key, and renaming an item on
// request. The fixed items of the overview and smart sections are never
// deleted, duplicated or renamed, and the last list is never deleted.

#include "Components/Sidebar/SidebarViewController.h"

#include "Actions/Action.h"
#include "Actions/ActionSelectors.h"
#include "Actions/ActionSupport.h"
#include "Actions/AddingActions.h"
#include "Actions/DeleteActions.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Components/Sidebar/TagContainerNode.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/ListsContainerWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Platform/Kit/MenuItem.h"

using ZFoundation::adopt;
using ZFoundation::ObjPtr;
namespace S = ActionSelectors;

// Each handler holds the controller weakly, so a registered command neither keeps it alive nor
// calls into it once it is gone. The handler takes the sender but drops it: the methods read the
// target themselves, from the selection or from the clicked item.
void SidebarViewController::installCommands()
{
    Kit::WeakRef<SidebarViewController> self(this);
    auto on = [this, self](Kit::Selector action, void (SidebarViewController::*method)()) {
        setActionHandler(action, [self, method](ZFoundation::Object*) {
            if (SidebarViewController* s = self.get())
                (s->*method)();
        });
    };
    on(S::deleteSelection(), &SidebarViewController::deleteSelection);
    on(S::contextualDelete(), &SidebarViewController::contextualDelete);
    on(S::duplicate(), &SidebarViewController::duplicateSelection);
    on(S::contextualDuplicate(), &SidebarViewController::contextualDuplicate);
    on(S::edit(), &SidebarViewController::editSelection);
    on(S::contextualEdit(), &SidebarViewController::contextualEdit);
}

// Null when there is no collection view or no item was clicked. The contextual commands go through
// here, so each of them has to cope with null.
SidebarStructureNode* SidebarViewController::clickedNode() const
{
    if (!_collectionView || !_collectionView->clickedItemIndexPath())
        return nullptr;
    return node(*_collectionView->clickedItemIndexPath());
}

// A tag can go at any time. A list can go only while the database holds at least two: with 2 lists
// either one qualifies, with 1 the answer is false. A null node fails both casts, so an empty
// selection is refused too, as is a fixed item.
bool SidebarViewController::canDelete(const SidebarStructureNode* node) const
{
    if (dynamic_cast<const TagContainerNode*>(node))
        return true;
    ListsContainerWrapper* lists = _database ? _database->containerLists() : nullptr;
    return dynamic_cast<const ListContainerNode*>(node) && lists && lists->objectsCount() >= 2;
}

// Besides answering whether the item is enabled, this sets the titles of Duplicate and Edit, so
// the wording follows the selection whenever the menu is validated. Actions not handled here go to
// the base class.
bool SidebarViewController::validateMenuItem(Kit::MenuItem* item)
{
    Kit::Selector action = item->action();
    SidebarStructureNode* selected = selectedNode();
    auto isList = [](const SidebarStructureNode* n) { return dynamic_cast<const ListContainerNode*>(n) != nullptr; };
    auto isTag = [](const SidebarStructureNode* n) { return dynamic_cast<const TagContainerNode*>(n) != nullptr; };
    if (action == S::deleteSelection())
        return canDelete(selected);
    if (action == S::contextualDelete())
        return clickedNode() && canDelete(clickedNode());
    if (action == S::duplicate()) {
        item->setTitle(ActionSupport::localized("MenuItemDuplicate"));
        return isList(selected);
    }
    if (action == S::contextualDuplicate())
        return clickedNode() ? isList(clickedNode()) : respondsToAction(action);
    if (action == S::edit()) {
        // The title is chosen before the answer, so a disabled item still reads sensibly: with a
        // fixed item or nothing selected it shows the plain "MenuItemEdit" text.
        item->setTitle(ActionSupport::localized(isList(selected)  ? "MenuItemEditList"
                                                : isTag(selected) ? "MenuItemEditTag"
                                                                  : "MenuItemEdit"));
        return isList(selected) || isTag(selected);
    }
    if (action == S::contextualEdit())
        return clickedNode() && (isList(clickedNode()) || isTag(clickedNode()));
    return Kit::ViewController::validateMenuItem(item);
}

// Does not check canDelete itself; both callers do so first, and a new caller must too or the last
// list could be deleted. A node that is neither tag nor list is ignored.
void SidebarViewController::deleteNode(SidebarStructureNode* node)
{
    if (auto* tag = dynamic_cast<TagContainerNode*>(node))
        Action::enqueue(adopt(new DeleteTagAction(tag->tag())).get());
    else if (auto* list = dynamic_cast<ListContainerNode*>(node))
        Action::enqueue(adopt(new DeleteListAction(list->list())).get());
}

// Checks again although the menu was validated, because the Delete key arrives here without
// passing through menu validation.
void SidebarViewController::deleteSelection()
{
    if (canDelete(selectedNode()))
        deleteNode(selectedNode());
}

void SidebarViewController::contextualDelete()
{
    if (SidebarStructureNode* clicked = clickedNode(); clicked && canDelete(clicked))
        deleteNode(clicked);
}

void SidebarViewController::collectionViewDidRequestDelete(KeyboardEnabledCollectionView&) { deleteSelection(); }

// Only list nodes lead to an action. Null, tags and fixed items fail the cast, which is why the
// two callers below pass their node on unchecked.
void SidebarViewController::duplicateNode(SidebarStructureNode* node)
{
    if (auto* list = dynamic_cast<ListContainerNode*>(node))
        Action::enqueue(adopt(new DuplicateListAction(list->list())).get());
}

void SidebarViewController::duplicateSelection() { duplicateNode(selectedNode()); }

void SidebarViewController::contextualDuplicate() { duplicateNode(clickedNode()); }

// The item is selected once, by the edit itself.
void SidebarViewController::editNode(SidebarStructureNode* node)
{
    // The temporary ObjPtr lives until the end of the full expression, so the wrapper is held for
    // the whole call, during which the selection changes.
    if (auto* list = dynamic_cast<ListContainerNode*>(node))
        editListItem(ObjPtr<ListWrapper>(list->list()).get());
    else if (auto* tag = dynamic_cast<TagContainerNode*>(node))
        editTagItem(ObjPtr<TagWrapper>(tag->tag()).get());
}

void SidebarViewController::editSelection() { editNode(selectedNode()); }

void SidebarViewController::contextualEdit() { editNode(clickedNode()); }

// Answers whether the object could be selected, not whether a rename began: the result is still
// true when its node or its visible item is not found.
bool SidebarViewController::beginEditingItem(ModelObjectWrapper* object)
{
    // Selection has to come first, since an item starts a rename only when it is selected.
    if (!selectItem(object))
        return false;
    // Nodes are matched with isEqual and not by address, so a different wrapper for the same
    // object still finds its row.
    SidebarStructureNode* found = nullptr;
    if (auto* tag = dynamic_cast<TagWrapper*>(object)) {
        for (auto& item : _sectionTags->items)
            if (auto* n = dynamic_cast<TagContainerNode*>(item.get()); n && n->tag()->isEqual(tag))
                found = n;
    } else if (auto* list = dynamic_cast<ListWrapper*>(object)) {
        for (auto& item : _sectionLists->items)
            if (auto* n = dynamic_cast<ListContainerNode*>(item.get()); n && n->list()->isEqual(list))
                found = n;
    }
    if (!found)
        return true;
    // The cast gives null when the collection view has no item at that path, and then the object
    // stays selected without a rename.
    if (std::optional<Kit::IndexPath> path = indexPathOfNode(found))
        if (auto* item = dynamic_cast<SidebarCollectionViewItem*>(_collectionView->itemAtIndexPath(*path)))
            item->beginEditing();
    return true;
}

bool SidebarViewController::editListItem(ListWrapper* list) { return beginEditingItem(list); }

bool SidebarViewController::editTagItem(TagWrapper* tag) { return beginEditingItem(tag); }
