#pragma once
// The sidebar node of one tag: its title follows the tag's, and a task
// created while it is shown gets the tag.

#include "Components/Sidebar/ContainerNode.h"

class TagWrapper;

class TagContainerNode : public ContainerNode, public EditableSidebarStructureNode {
    ZF_CLASS(TagContainerNode)
public:
    explicit TagContainerNode(TagWrapper* tag);
    ~TagContainerNode() override;

    TagWrapper* tag() const { return _tag.get(); }

    std::u16string title() const override;
    std::u16string accessibilityIdentifier() const override;
    NewTaskHandler newTaskHandler() const override;
    std::u16string editableTitle() const override;
    void rename(const std::u16string& title) override;
    int32_t maxTitleLength() const override;

private:
    ZFoundation::ObjPtr<TagWrapper> _tag;
};
