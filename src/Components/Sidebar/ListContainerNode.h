#pragma once
// The sidebar node of one task list: its title follows the list's.

#include "Components/Sidebar/ContainerNode.h"

class ListWrapper;

class ListContainerNode : public ContainerNode, public EditableSidebarStructureNode {
    ZF_CLASS(ListContainerNode)
public:
    explicit ListContainerNode(ListWrapper* list);
    ~ListContainerNode() override;

    ListWrapper* list() const { return _list.get(); }

    std::u16string title() const override;
    std::u16string accessibilityIdentifier() const override;
    std::u16string editableTitle() const override;
    void rename(const std::u16string& title) override;
    int32_t maxTitleLength() const override;

    // The image asset of the toolbar icon of list nodes.
    static constexpr const char* toolbarIconName = "toolbar-list";

protected:
    std::u16string descriptionTitle() const override;
    uint64_t descriptionCount() const override;

private:
    ZFoundation::ObjPtr<ListWrapper> _list;
};
