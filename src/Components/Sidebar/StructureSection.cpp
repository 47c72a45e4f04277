/*
 * Keeps sections of sidebar nodes, copies them into snapshots and narrows a container section to
 * the nodes worth showing. A container section stores its full node list apart from `items`, and
 * `updateItems` derives `items` from it when a node is added or an observed container changes.
 * Changes arrive through one free function at `containerDidChange`, which tells the delegate if
 * the visible list differs. The destructor removes the observers that `addContainerNode` put on.
 */
#include "Components/Sidebar/StructureSection.h"

#include "Components/Sidebar/ContainersSection.h"
#include "Components/Sidebar/SectionSnapshot.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Platform/Core/TextHash.h"

ZF_DEFINE_ABSTRACT_ROOT_CLASS(StructureSection)
ZF_DEFINE_ABSTRACT_CLASS(SectionSnapshot, StructureSection)
ZF_DEFINE_ABSTRACT_CLASS(ContainersSection, StructureSection)

StructureSection::StructureSection(std::string identifier_, std::u16string title_, bool supportsReordering_,
                                   bool hasFooter_, std::optional<Kit::Selector> footerAction_,
                                   std::optional<std::string> footerAccessibilityIdentifier_)
    : identifier(std::move(identifier_)), hasFooter(hasFooter_), title(std::move(title_)),
      footerAction(std::move(footerAction_)), footerAccessibilityIdentifier(std::move(footerAccessibilityIdentifier_)),
      supportsReordering(supportsReordering_)
{
}

StructureSection::~StructureSection() = default;

// ---- snapshots

SectionSnapshot::SectionSnapshot(const StructureSection& section)
    : StructureSection(section.identifier, section.title, section.supportsReordering, section.hasFooter,
                       section.footerAction, section.footerAccessibilityIdentifier)
{
    // Copies the list of pointers, not the nodes: later changes to the section's list do not reach
    // the snapshot, but changes to a node do.
    items = section.items;
}

SectionSnapshot::~SectionSnapshot() = default;

// Goes by the identifier alone, as `isEqual` does, so equal snapshots have equal hashes. Two
// snapshots of one section are equal even if their items or titles differ.
uint64_t SectionSnapshot::hash() const { return Platform::hashUTF8(identifier.c_str()); }

bool SectionSnapshot::isEqual(const ZFoundation::Object* other) const
{
    // The cast gives null for a null pointer or an object of another class, and both then compare
    // as unequal.
    auto* snapshot = dynamic_cast<const SectionSnapshot*>(other);
    return snapshot && snapshot->identifier == identifier;
}

// ---- sections over containers

namespace {
void containersSectionAction(ZFoundation::Object* observer)
{
    // The cast is unchecked: it relies on `addContainerNode` registering this function with a
    // ContainersSection as the observer.
    static_cast<ContainersSection*>(observer)->containerDidChange();
}
} // namespace

ContainersSection::ContainersSection(std::string identifier, std::u16string title)
    : StructureSection(std::move(identifier), std::move(title), false, false)
{
}

ContainersSection::~ContainersSection()
{
    // Mirrors the registration in `addContainerNode`: an always-visible node got no observer, so
    // there is none to remove.
    for (const Entry& entry : _containerNodes) {
        if (entry.alwaysVisible)
            continue;
        if (TasksContainerWrapper* tasks = entry.container->container())
            tasks->removeChangeObserver(this);
        if (TaskGraphContainerWrapper* graph = entry.container->graphContainer())
            graph->removeStructureChangeObserver(this);
    }
}

void ContainersSection::addContainerNode(ContainerNode* node, bool alwaysVisible)
{
    // `updateItems` and the destructor use each stored node without a check, so a null must not
    // enter the list.
    if (!node)
        return;
    _containerNodes.push_back({ZFoundation::ObjPtr<ContainerNode>(node), alwaysVisible});
    if (!alwaysVisible) {
        if (TasksContainerWrapper* tasks = node->container())
            tasks->addChangeObserver(this, containersSectionAction);
        if (TaskGraphContainerWrapper* graph = node->graphContainer())
            graph->addStructureChangeObserver(this, containersSectionAction);
    }
    // Refreshes `items` without telling the delegate, unlike `containerDidChange`.
    updateItems();
}

void ContainersSection::containerDidChange()
{
    // Keeps the section alive until the call returns, even if the delegate lets go of the last
    // other reference.
    ZFoundation::ObjPtr<ContainersSection> keep(this);
    Items before = items;
    updateItems();
    // A change that leaves the same nodes in the same order, such as one more task in a list
    // already shown, is not reported.
    if (items == before)
        return;
    if (ContainersSectionDelegate* delegate = _delegate.get())
        delegate->containersSectionDidChange(*this);
}

void ContainersSection::updateItems()
{
    Items visible;
    for (const Entry& entry : _containerNodes) {
        ContainerNode* node = entry.container.get();
        TasksContainerWrapper* tasks = node->container();
        // Always-visible nodes are not asked, so their graphs wait for first use.
        bool keep = entry.alwaysVisible || (tasks && tasks->persistentObjectsCount() != 0) ||
                    (tasks && !tasks->isEmpty());
        // The graph is asked last, when the task container gave no reason to show the node. A node
        // with no tasks but a graph that is not empty therefore still appears.
        if (!keep)
            if (TaskGraphContainerWrapper* graph = node->graphContainer())
                keep = !graph->isEmpty();
        if (keep)
            visible.emplace_back(node);
    }
    // Replaces the list in one step, so `items` keeps its old content while the containers are
    // being asked.
    items = std::move(visible);
}
