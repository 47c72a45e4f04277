// Dragging lists and tags within their own sections to reorder them, and
// dropping a task on a list (it moves there, through the action queue) or
// on a tag (it gets the tag, one commit). Reorders are taken only from a
// drag that began in this sidebar, and only between two items other than
// the two gaps beside the dragged item, which would change nothing.

#include "Components/Sidebar/SidebarViewController.h"

#include "Actions/Action.h"
#include "Actions/MoveTasksToListAction.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Components/Sidebar/TagContainerNode.h"
#include "Controls/Analytics/Analytics.h"
#include "Database/CRDT/CRDTDatabase.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/ListsContainerWrapper.h"
#include "Model/Bridging/PasteboardPayload.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskWrapper.h"

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// Handles drags that start in the sidebar and drops that land on it. pasteboardWriterForItem and
// draggingSessionWillBegin record what is dragged in _draggedObject and _itemBeingDragged, and
// draggingSessionEnded clears both. validateDrop picks the operation for a proposed target: tasks
// go on a list or tag, while reorders go before an item and need _itemBeingDragged to be set.
// acceptDrop then works from the pasteboard and the target path without consulting the drag state,
// changing the database directly or queueing an action.
bool isListOrTag(const SidebarStructureNode* node)
{
    return dynamic_cast<const ListContainerNode*>(node) || dynamic_cast<const TagContainerNode*>(node);
}

bool has(const Kit::DraggingInfo& info, std::string_view type)
{
    return info.draggingPasteboard().dataForType(type).has_value();
}

} // namespace

bool SidebarViewController::canDragItem(SidebarCollectionView&, const Kit::IndexPath& indexPath)
{
    return isListOrTag(node(indexPath));
}

const Platform::PasteboardWriting* SidebarViewController::pasteboardWriterForItem(SidebarCollectionView&,
                                                                                  const Kit::IndexPath& indexPath)
{
    SidebarStructureNode* dragged = node(indexPath);
    if (auto* tag = dynamic_cast<TagContainerNode*>(dragged)) {
        _draggedObject = tag->tag();
        return tag->tag();
    }
    if (auto* list = dynamic_cast<ListContainerNode*>(dragged)) {
        _draggedObject = list->list();
        return list->list();
    }
    return nullptr;
}

void SidebarViewController::draggingSessionWillBegin(SidebarCollectionView&, const Kit::IndexPath& indexPath)
{
    // validateDrop compares the proposed gap with this path; while it is unset, reorders are
    // refused but task drops still work.
    _itemBeingDragged = indexPath;
}

void SidebarViewController::draggingSessionEnded(SidebarCollectionView&, uint32_t)
{
    // Without this reset, a later drag from elsewhere that carries a tag or list would pass
    // validateDrop's check for a drag begun here.
    _itemBeingDragged.reset();
    _draggedObject.reset();
}

uint32_t SidebarViewController::validateDrop(SidebarCollectionView&, const Kit::DraggingInfo& info,
                                             const Kit::IndexPath& proposed, SidebarDropOperation& operation)
{
    if (has(info, PasteboardTypes::TaskUID)) {
        if (!isListOrTag(node(proposed)))
            return Kit::DragOperation::None;
        operation = SidebarDropOperation::on;
        return Kit::DragOperation::Move;
    }
    // The first entry's kind stands for the whole section: a tag may only go where that entry is a
    // tag, a list where it is a list.
    SidebarStructureNode* first = node({proposed.section, 0});
    if (!_itemBeingDragged)
        return Kit::DragOperation::None;
    bool sameKind = (has(info, PasteboardTypes::TagUID) && dynamic_cast<TagContainerNode*>(first)) ||
                    (has(info, PasteboardTypes::ListID) && dynamic_cast<ListContainerNode*>(first));
    if (!sameKind)
        return Kit::DragOperation::None;
    // A gap is named by the item after it. For a dragged item 2, gap 2 lies just above it and gap
    // 3 just below, so both are refused, while gaps 0, 1 and 4 are real moves.
    const Kit::IndexPath& dragged = *_itemBeingDragged;
    // Only within the dragged item's own section, and not beside the item itself.
    if (dragged.section != proposed.section || dragged == proposed || dragged.item + 1 == proposed.item)
        return Kit::DragOperation::None;
    operation = SidebarDropOperation::before;
    return Kit::DragOperation::Move;
}

bool SidebarViewController::acceptDrop(SidebarCollectionView&, const Kit::DraggingInfo& info,
                                       const Kit::IndexPath& indexPath, SidebarDropOperation)
{
    const Platform::PasteboardReading& pasteboard = info.draggingPasteboard();
    if (std::optional<std::string> payload = pasteboard.dataForType(PasteboardTypes::TaskUID)) {
        SidebarStructureNode* target = node(indexPath);
        if (!_database || !_database->database() || !target)
            return false;
        // The row is read from the payload with the help of this database's client UUID. Without a
        // row, or with no task for it, the drop is refused before anything changes.
        std::optional<int64_t> row = PasteboardPayload::rowID(*payload, _database->database()->clientUUID());
        TaskWrapper* task = row ? _database->taskWithID(*row) : nullptr;
        if (!task)
            return false;
        if (auto* tag = dynamic_cast<TagContainerNode*>(target)) {
            if (!task->hasTag(tag->tag())) {
                task->addTag(tag->tag());
                _database->commitChanges();
            }
            return true;
        }
        if (auto* list = dynamic_cast<ListContainerNode*>(target)) {
            // No commit here, unlike the tag branch: the move is left to the queued action.
            Action::enqueue(adopt(new MoveTasksToListAction(task, list->list())).get());
            return true;
        }
        return false;
    }
    if (!_database)
        return true;
    // The destination in the order without the moved object.
    auto destination = [&](uint64_t from) {
        // The target names a gap in the order that still contains the moved object, and taking
        // that object out shifts everything after it down by one. From 1 to gap 4 gives 3, while
        // from 4 to gap 1 stays 1.
        uint64_t to = uint64_t(indexPath.item);
        return from < to ? to - 1 : to;
    };
    const char* event = nullptr;
    if (TagWrapper* tag = _database->tagFromPasteboard(pasteboard)) {
        ContainerWrapper* tags = _database->containerTags();
        // The source index comes from the container, not from the drag session. A missing
        // container is treated like one that does not hold the object: nothing is moved, committed
        // or logged.
        uint64_t from = tags ? tags->indexOfObject(tag) : ContainerWrapper::NotFound;
        if (from == ContainerWrapper::NotFound)
            return true;
        _database->moveTagAtIndex(from, destination(from));
        event = "Reorder Tags";
    } else if (ListWrapper* list = _database->listFromPasteboard(pasteboard)) {
        ListsContainerWrapper* lists = _database->containerLists();
        uint64_t from = lists ? lists->indexOfObject(list) : ContainerWrapper::NotFound;
        if (from == ContainerWrapper::NotFound)
            return true;
        _database->moveListAtIndex(from, destination(from));
        event = "Reorder Lists";
    } else {
        return true;
    }
    // Reached only after a tag or list was moved; the other paths have returned, so event is not
    // null here.
    _database->commitChanges();
    Analytics::logEvent("Action", event);
    return true;
}
