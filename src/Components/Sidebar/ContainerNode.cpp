// A node's locks go to every decorator its containers have, in one order,
// and come off in the reverse order; a node is never locked twice.

#include "Components/Sidebar/ContainerNode.h"

#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Platform/Core/UnicodeText.h"

#include <cstdio>

ZF_DEFINE_ABSTRACT_ROOT_CLASS(SidebarStructureNode)
ZF_DEFINE_ABSTRACT_CLASS(ContainerNode, SidebarStructureNode)

using ZFoundation::ObjPtr;

ContainerNode::ContainerNode(std::u16string title, std::u16string analyticsLabel,
                             std::u16string accessibilityIdentifier, ObjPtr<Kit::Image> icon,
                             ObjPtr<Kit::Image> iconToolbar, ObjPtr<TasksContainerWrapper> container,
                             ObjPtr<TaskGraphContainerWrapper> graphContainer)
    : _container(std::move(container)), _graphContainer(std::move(graphContainer)), _title(std::move(title)),
      _analyticsLabel(std::move(analyticsLabel)), _accessibilityIdentifier(std::move(accessibilityIdentifier)),
      _icon(std::move(icon)), _iconToolbar(std::move(iconToolbar))
{
}

// Starts with a null graph container and keeps the maker; graphContainer() calls it on first use.
ContainerNode::ContainerNode(std::u16string title, std::u16string analyticsLabel,
                             std::u16string accessibilityIdentifier, ObjPtr<Kit::Image> icon,
                             ObjPtr<Kit::Image> iconToolbar, ObjPtr<TasksContainerWrapper> container,
                             LazyGraphContainer graphContainer)
    : ContainerNode(std::move(title), std::move(analyticsLabel), std::move(accessibilityIdentifier), std::move(icon),
                    std::move(iconToolbar), std::move(container), ObjPtr<TaskGraphContainerWrapper>())
{
    _makeGraphContainer = std::move(graphContainer.make);
}

ContainerNode::~ContainerNode() = default;

// Const to callers, yet the first call may build the graph through the mutable members, so code
// that must not make one reads _graphContainer directly.
TaskGraphContainerWrapper* ContainerNode::graphContainer() const
{
    if (!_graphContainer && _makeGraphContainer) {
        // The maker is taken out before it runs, so it runs at most once: a nested call during
        // make() finds no maker and returns null, and a null result is not tried again.
        GraphContainerMaker make = std::move(_makeGraphContainer);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly for the
        // test above.
        _makeGraphContainer = {};
        _graphContainer = make();
        // Catches up on what happened before the graph existed: after setCompletionMode(2) and
        // lockInterfaces(), the new graph gets mode 2 and then one lock, which unlockInterfaces()
        // later takes off.
        if (_graphContainer && _completionMode)
            if (GraphContainerWrapperCompletion* completion = _graphContainer->interfaceCompletion())
                completion->setMode(*_completionMode);
        if (_graphContainer && _locked)
            if (GraphContainerWrapperUX* ux = _graphContainer->interfaceUX())
                ux->lock();
    }
    return _graphContainer.get();
}

void ContainerNode::setCompletionMode(int64_t mode)
{
    // Remembered for a graph made later; setting the mode does not itself make one.
    _completionMode = mode;
    if (_container)
        if (GraphContainerWrapperCompletion* completion = _container->interfaceCompletion())
            completion->setMode(mode);
    if (_graphContainer)
        if (GraphContainerWrapperCompletion* completion = _graphContainer->interfaceCompletion())
            completion->setMode(mode);
}

void ContainerNode::lockInterfaces()
{
    if (_locked)
        return;
    if (_container) {
        // The completion interface serves only as a test here; the lock is taken on the container
        // itself.
        if (_container->interfaceCompletion())
            _container->lock();
        if (ContainerUXWrapper* ux = _container->interfaceUX())
            ux->lockUX();
        if (ContainerUIWrapper* ui = _container->interfaceUI())
            ui->lockUI();
    }
    if (_graphContainer)
        if (GraphContainerWrapperUX* ux = _graphContainer->interfaceUX())
            ux->lock();
    _locked = true;
}

// The interfaces are asked for again, not remembered from locking, so a container must offer the
// same ones at both times for locks and unlocks to balance.
void ContainerNode::unlockInterfaces()
{
    if (!_locked)
        return;
    _locked = false;
    if (_graphContainer)
        if (GraphContainerWrapperUX* ux = _graphContainer->interfaceUX())
            ux->unlock();
    if (_container) {
        if (ContainerUIWrapper* ui = _container->interfaceUI())
            ui->unlockUI();
        if (ContainerUXWrapper* ux = _container->interfaceUX())
            ux->unlockUX();
        if (_container->interfaceCompletion())
            _container->unlock();
    }
}

namespace {
// Two nulls are equal, a null and an object are not; isEqual is called only with both present.
bool sameWrapper(const ZFoundation::Object* a, const ZFoundation::Object* b)
{
    return a && b ? a->isEqual(b) : a == b;
}
} // namespace

bool ContainerNode::isEqual(const ZFoundation::Object* other) const
{
    // Null or an object of an unrelated class gives a null node, and so false.
    auto* node = dynamic_cast<const ContainerNode*>(other);
    // The graphs are made only for nodes whose task containers agree.
    return node && sameWrapper(_container.get(), node->_container.get()) &&
           sameWrapper(graphContainer(), node->graphContainer());
}

// By the task container alone, so that hashing makes no graph.
uint64_t ContainerNode::hash() const { return _container ? _container->hash() : 0; }

uint64_t ContainerNode::descriptionCount() const { return _container ? _container->objectsCount() : 0; }

std::u16string ContainerNode::description() const
{
    char head[64];
    // Only the address goes through the fixed buffer; the title is appended as a string, so the
    // buffer does not limit its length. The whole reads like ContainerNode<0x1000> "Inbox" items:
    // 3.
    std::snprintf(head, sizeof head, "<%p> \"", static_cast<const void*>(this));
    return Platform::utf8ToUTF16(getClass()->name()) + Platform::utf8ToUTF16(head) + descriptionTitle() + u"\" items: " +
           Platform::utf8ToUTF16(std::to_string(descriptionCount()));
}
