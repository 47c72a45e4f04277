/*
 * Presents a tag as a container node. The tag's task container is fetched at construction, while
 * its graph container is left to a closure, and titles are read from the tag at each call.
 * Renaming writes to the tag and then commits its database.
 */
#include "Components/Sidebar/TagContainerNode.h"

#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"

ZF_DEFINE_ABSTRACT_CLASS(TagContainerNode, ContainerNode)

using ZFoundation::ObjPtr;

namespace {
ObjPtr<TasksContainerWrapper> tasksOfTag(TagWrapper* tag)
{
    // A tag without a database gives a null container.
    return tag->database() ? tag->database()->containerForTag(tag) : ObjPtr<TasksContainerWrapper>();
}
ObjPtr<TaskGraphContainerWrapper> graphOfTag(TagWrapper* tag)
{
    return tag->database() ? tag->database()->graphContainerForTag(tag) : ObjPtr<TaskGraphContainerWrapper>();
}
} // namespace

// The tag must not be null, as its database is asked for right here. The closure holds its own
// reference to the tag and does not use the node.
TagContainerNode::TagContainerNode(TagWrapper* tag)
    : ContainerNode(u"", u"Tag", u"Tag", {}, {}, tasksOfTag(tag),
                    LazyGraphContainer([tag = ObjPtr<TagWrapper>(tag)] { return graphOfTag(tag.get()); })),
      _tag(tag)
{
}

TagContainerNode::~TagContainerNode() = default;

std::u16string TagContainerNode::title() const { return _tag->titleForUI(); }

std::u16string TagContainerNode::accessibilityIdentifier() const { return _tag->titleForUI(); }

SidebarStructureNode::NewTaskHandler TagContainerNode::newTaskHandler() const
{
    // The handler holds the node, and through it the tag, so it can still run after the sidebar
    // has dropped the node.
    ObjPtr<const TagContainerNode> node(this);
    return [node](TaskWrapper* task) {
        if (task)
            task->addTag(node->_tag.get());
    };
}

// Editing starts from the title that `rename` sets, not from the text made for display.
std::u16string TagContainerNode::editableTitle() const { return _tag->title(); }

void TagContainerNode::rename(const std::u16string& title)
{
    // The title is set before the commit so that the commit covers it. Without a database the tag
    // is renamed and nothing is committed.
    _tag->setTitle(title);
    if (DatabaseWrapper* database = _tag->database())
        database->commitChanges();
}

int32_t TagContainerNode::maxTitleLength() const { return TagWrapper::maxLengthTitle(); }
