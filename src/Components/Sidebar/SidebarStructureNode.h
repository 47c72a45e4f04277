#pragma once
// One entry of the sidebar that the user can choose: a list, a tag or one of
// the fixed views. Views outside the sidebar reach the chosen entry's
// containers, titles and icons only through this interface.

#include "Foundation/Object.h"
#include "Platform/Core/UnicodeText.h"
#include "Platform/Kit/Image.h"

#include <cstdint>
#include <functional>
#include <string>

class TaskWrapper;
class TasksContainerWrapper;
class TaskGraphContainerWrapper;

class SidebarStructureNode : public ZFoundation::Object {
    ZF_CLASS(SidebarStructureNode)
public:
    // Applied to a task created in a view that shows the node.
    using NewTaskHandler = std::function<void(TaskWrapper*)>;

    virtual std::u16string title() const = 0;
    virtual Kit::Image* icon() const = 0;
    virtual Kit::Image* iconToolbar() const = 0;
    virtual NewTaskHandler newTaskHandler() const = 0;
    virtual TasksContainerWrapper* container() const = 0;
    virtual TaskGraphContainerWrapper* graphContainer() const = 0;
    // Written only: the completion filter of both containers.
    virtual void setCompletionMode(int64_t mode) = 0;
    virtual std::u16string analyticsLabel() const = 0;
    virtual std::u16string accessibilityIdentifier() const = 0;
    // Hold the containers' rows still while a view shows them; never nested.
    virtual void lockInterfaces() = 0;
    virtual void unlockInterfaces() = 0;
};

// The analytics screen of a view showing a node: "<view> - <label>", or the
// view's name alone without a node or label.
inline std::string analyticsScreenName(const char* view, const SidebarStructureNode* node)
{
    std::string name = view;
    if (node)
        if (const std::u16string label = node->analyticsLabel(); !label.empty())
            name += " - " + Platform::utf16ToUTF8(label);
    return name;
}

// A node the user may rename in place.
class EditableSidebarStructureNode {
public:
    virtual ~EditableSidebarStructureNode() = default;
    // The stored title, the form the user edits.
    virtual std::u16string editableTitle() const = 0;
    // Stores the title and commits; the editor limits its length beforehand.
    virtual void rename(const std::u16string& title) = 0;
    virtual int32_t maxTitleLength() const = 0;
};
