/*
 * Presents a list model object as a sidebar row. Titles and the count are read from the list again
 * on each call, so a change made elsewhere shows at the next read, and a rename is written to the
 * list and then committed through its database.
 */
#include "Components/Sidebar/ListContainerNode.h"

#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"

ZF_DEFINE_ABSTRACT_CLASS(ListContainerNode, ContainerNode)

using ZFoundation::ObjPtr;

ListContainerNode::ListContainerNode(ListWrapper* list)
    : ContainerNode(list->titleForUI(), u"List", u"List", Kit::Image::named("sidebar-list"),
                    Kit::Image::named(toolbarIconName), list->container(),
                    LazyGraphContainer([list = ObjPtr<ListWrapper>(list)] {
                        // The lambda holds its own reference to the list because the graph
                        // container is fetched later, not during construction.
                        return ObjPtr<TaskGraphContainerWrapper>(list->graphContainer());
                    })),
      _list(list)
{
}

ListContainerNode::~ListContainerNode() = default;

std::u16string ListContainerNode::title() const { return _list->titleForUI(); }

std::u16string ListContainerNode::accessibilityIdentifier() const { return _list->titleForUI(); }

std::u16string ListContainerNode::editableTitle() const { return _list->title(); }

void ListContainerNode::rename(const std::u16string& title)
{
    _list->setTitle(title);
    // A list without a database keeps the new title but nothing is committed.
    if (DatabaseWrapper* database = _list->database())
        database->commitChanges();
}

int32_t ListContainerNode::maxTitleLength() const { return ListWrapper::maxLengthTitle(); }

std::u16string ListContainerNode::descriptionTitle() const { return _list->title(); }

uint64_t ListContainerNode::descriptionCount() const
{
    // A list without a tasks container counts as 0.
    TasksContainerWrapper* tasks = _list->container();
    return tasks ? tasks->objectsCount() : 0;
}
