#pragma once
// A sidebar node over a task container and its graph. Two nodes are equal
// when their containers are; the sidebar still tells nodes apart by
// identity when it animates changes. The graph container may be made on
// first use: every node follows its task container for its badge, but only
// the shown node needs its graph, which costs a rebuild on every commit.

#include "Components/Sidebar/SidebarStructureNode.h"

#include <functional>
#include <optional>


class ContainerNode : public SidebarStructureNode {
    ZF_CLASS(ContainerNode)
public:
    ContainerNode(std::u16string title, std::u16string analyticsLabel, std::u16string accessibilityIdentifier,
                  ZFoundation::ObjPtr<Kit::Image> icon, ZFoundation::ObjPtr<Kit::Image> iconToolbar,
                  ZFoundation::ObjPtr<TasksContainerWrapper> container,
                  ZFoundation::ObjPtr<TaskGraphContainerWrapper> graphContainer);
    using GraphContainerMaker = std::function<ZFoundation::ObjPtr<TaskGraphContainerWrapper>()>;
    struct LazyGraphContainer {
        explicit LazyGraphContainer(GraphContainerMaker make) : make(std::move(make)) {}
        GraphContainerMaker make;
    };
    // The graph container is made when first asked for, and takes the
    // completion mode and lock the node has then.
    ContainerNode(std::u16string title, std::u16string analyticsLabel, std::u16string accessibilityIdentifier,
                  ZFoundation::ObjPtr<Kit::Image> icon, ZFoundation::ObjPtr<Kit::Image> iconToolbar,
                  ZFoundation::ObjPtr<TasksContainerWrapper> container, LazyGraphContainer graphContainer);
    ~ContainerNode() override;

    std::u16string title() const override { return _title; }
    Kit::Image* icon() const override { return _icon.get(); }
    Kit::Image* iconToolbar() const override { return _iconToolbar.get(); }
    NewTaskHandler newTaskHandler() const override { return {}; }
    TasksContainerWrapper* container() const override { return _container.get(); }
    TaskGraphContainerWrapper* graphContainer() const override;
    // Whether the graph container exists yet.
    bool hasGraphContainer() const { return bool(_graphContainer); }
    void setCompletionMode(int64_t mode) override;
    std::u16string analyticsLabel() const override { return _analyticsLabel; }
    std::u16string accessibilityIdentifier() const override { return _accessibilityIdentifier; }
    void lockInterfaces() override;
    void unlockInterfaces() override;
    bool isLocked() const { return _locked; }

    bool isEqual(const ZFoundation::Object* other) const override;
    uint64_t hash() const override;
    // Class<address> "title" items: count
    std::u16string description() const override;

protected:
    // The title and count the description shows.
    virtual std::u16string descriptionTitle() const { return title(); }
    virtual uint64_t descriptionCount() const;

private:
    ZFoundation::ObjPtr<TasksContainerWrapper> _container;
    mutable ZFoundation::ObjPtr<TaskGraphContainerWrapper> _graphContainer;
    mutable GraphContainerMaker _makeGraphContainer;
    std::optional<int64_t> _completionMode;
    std::u16string _title;
    std::u16string _analyticsLabel;
    std::u16string _accessibilityIdentifier;
    ZFoundation::ObjPtr<Kit::Image> _icon;
    ZFoundation::ObjPtr<Kit::Image> _iconToolbar;
    bool _locked = false;
};
