#pragma once
// A section over a fixed set of container nodes. Its items are the nodes
// that are always visible or whose containers hold something, in the order
// they were added; it follows the others' containers and tells its delegate
// when the visible items changed.

#include "Components/Sidebar/ContainerNode.h"
#include "Components/Sidebar/StructureSection.h"
#include "Platform/Kit/WeakRef.h"

class ContainersSection;

class ContainersSectionDelegate {
public:
    virtual ~ContainersSectionDelegate() = default;
    virtual void containersSectionDidChange(ContainersSection& section) = 0;
    Kit::LifeToken lifeToken() const { return _lifeToken; }

private:
    Kit::LifeToken _lifeToken = std::make_shared<const char>();
};

class ContainersSection : public StructureSection {
    ZF_CLASS(ContainersSection)
public:
    ContainersSection(std::string identifier, std::u16string title);
    ~ContainersSection() override;

    // Set after the nodes were added; told of changes while it lives.
    ContainersSectionDelegate* delegate() const { return _delegate.get(); }
    void setDelegate(ContainersSectionDelegate* delegate) { _delegate = delegate; }

    // Appends the node and recomputes the items; does not tell the delegate.
    // A node that is not always visible is followed through its containers.
    void addContainerNode(ContainerNode* node, bool alwaysVisible);
    // The containers' change action: recomputes the items, tells the
    // delegate when they differ from those before.
    void containerDidChange();

private:
    struct Entry {
        ZFoundation::ObjPtr<ContainerNode> container;
        bool alwaysVisible = false;
    };
    void updateItems();

    Kit::WeakRef<ContainersSectionDelegate> _delegate;
    std::vector<Entry> _containerNodes;
};
