#pragma once
// One section of the sidebar: a header title, its nodes in order and an
// optional footer with a button.

#include "Components/Sidebar/SidebarStructureNode.h"
#include "Platform/Kit/Selector.h"

#include <optional>
#include <string>
#include <vector>

class StructureSection : public ZFoundation::Object {
    ZF_CLASS(StructureSection)
public:
    using Items = std::vector<ZFoundation::ObjPtr<SidebarStructureNode>>;

    // Every section has a header and starts with no items.
    StructureSection(std::string identifier, std::u16string title, bool supportsReordering, bool hasFooter,
                     std::optional<Kit::Selector> footerAction = std::nullopt,
                     std::optional<std::string> footerAccessibilityIdentifier = std::nullopt);
    ~StructureSection() override;

    // Unique among the sidebar's sections.
    std::string identifier;
    bool hasHeader = true;
    bool hasFooter = false;
    std::u16string title;
    Items items;
    // Sent along the responder chain by the footer's button.
    std::optional<Kit::Selector> footerAction;
    std::optional<std::string> footerAccessibilityIdentifier;
    bool supportsReordering = false;
};
