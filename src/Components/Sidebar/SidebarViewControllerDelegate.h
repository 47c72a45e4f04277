#pragma once
// Told which sidebar node the user (or the code) selected, before the
// selecting call returns.

class SidebarStructureNode;

namespace Kit {
class ViewController;
}

class SidebarViewControllerDelegate {
public:
    virtual ~SidebarViewControllerDelegate() = default;
    virtual void sidebarViewControllerDidSelect(Kit::ViewController& sidebar, SidebarStructureNode* node) = 0;
};
