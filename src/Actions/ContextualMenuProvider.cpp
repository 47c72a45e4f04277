// Function-local statics make the first creation safe when several threads
// ask at once.

#include "Actions/ContextualMenuProvider.h"

#include "Actions/ActionSelectors.h"
#include "Actions/ActionSupport.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskWrapper.h"

#include <vector>

namespace {

using namespace ActionSelectors;

// One row of a menu. The title is either looked up from titleKey or, where validation is to supply
// the real one, taken as it stands from literalTitle; a row with neither is a separator.
struct ItemSpec {
    const char* titleKey; // null: a separator
    // A function that yields the selector, not the selector itself. makeMenu calls it only for
    // rows that become items, so the separator row can leave it null.
    Kit::Selector (*action)();
    const char* identifier;
    const char16_t* literalTitle = nullptr;
};

constexpr ItemSpec separator{nullptr, nullptr, ""};

// A new menu (kept for the process) of the items.
Kit::Menu* makeMenu(const char* identifier, std::initializer_list<ItemSpec> items)
{
    // Nothing here deletes the menu; each caller keeps the pointer in a static, which builds it
    // once and hands out the same menu on later calls.
    auto* menu = new Kit::Menu();
    menu->setIdentifier(identifier);
    for (const ItemSpec& spec : items) {
        // Both titles must be null. The completion and share rows have a null key but a literal
        // title, so testing the key alone would turn them into separators.
        if (!spec.titleKey && !spec.literalTitle) {
            menu->addSeparator();
            continue;
        }
        // A literal title wins over a key. The title is resolved here, while the menu is built,
        // and not again on later requests.
        std::u16string title = spec.literalTitle ? spec.literalTitle : ActionSupport::localized(spec.titleKey);
        menu->addItem(title, spec.action())->setIdentifier(spec.identifier);
    }
    return menu;
}

} // namespace

Kit::Menu* ContextualMenuProvider::taskMenu()
{
    // The only one of the six menus with an identifier of its own; the others pass an empty one.
    static Kit::Menu* menu = makeMenu(
        "ContextualMenuTask",
        {{nullptr, toggleCompletionFromMenu, "", markAsCompletePlaceholder},
         {"MenuItemEdit", contextualEdit, "ContextualMenuItemEdit"},
         separator,
         {"MenuItemDuplicate", contextualDuplicate, "ContextualMenuItemDuplicate"},
         {"MenuItemDelete", deleteSelection, "ContextualMenuItemDelete"},
         separator,
         {"MenuItemAddTaskThatDepends", addTaskThatDepends, "ContextualMenuItemAddTaskThatDepends"},
         {"MenuItemAddTaskThatEnables", addTaskThatEnables, "ContextualMenuItemAddTaskThatEnables"},
         separator,
         {nullptr, share, "", sharePlaceholder}});
    return menu;
}

Kit::Menu* ContextualMenuProvider::edgeMenu()
{
    // The delete item has the same identifier as the one in the task menu, so an item identifier
    // alone does not tell which menu it belongs to.
    static Kit::Menu* menu = makeMenu("", {{"MenuItemInvertEdge", invertEdge, ""},
                                           {"MenuItemInsertTask", insertTask, ""},
                                           separator,
                                           {"MenuItemDelete", deleteSelection, "ContextualMenuItemDelete"}});
    return menu;
}

Kit::Menu* ContextualMenuProvider::listMenu()
{
    // Deleting here goes through contextualDelete, as for tags, while the task and link menus use
    // deleteSelection.
    static Kit::Menu* menu = makeMenu("", {{"MenuItemEdit", contextualEdit, "ContextualMenuItemEdit"},
                                           separator,
                                           {"MenuItemDuplicate", contextualDuplicate, "ContextualMenuItemDuplicate"},
                                           {"MenuItemDelete", contextualDelete, "ContextualMenuItemDelete"}});
    return menu;
}

Kit::Menu* ContextualMenuProvider::tagMenu()
{
    static Kit::Menu* menu = makeMenu("", {{"MenuItemEdit", contextualEdit, "ContextualMenuItemEdit"},
                                           separator,
                                           {"MenuItemDelete", contextualDelete, "ContextualMenuItemDelete"}});
    return menu;
}

Kit::Menu* ContextualMenuProvider::emptySidebarMenu()
{
    static Kit::Menu* menu = makeMenu("", {{"MenuItemNewList", newList, "ContextualMenuItemNewList"},
                                           {"MenuItemNewTag", newTag, "ContextualMenuItemNewTag"}});
    return menu;
}

Kit::Menu* ContextualMenuProvider::emptyCanvasMenu()
{
    static Kit::Menu* menu = makeMenu("", {{"MenuItemNewTask", newTask, "ContextualMenuItemNewTask"},
                                           separator,
                                           {"MenuItemNewList", newList, "ContextualMenuItemNewList"},
                                           {"MenuItemNewTag", newTag, "ContextualMenuItemNewTag"}});
    return menu;
}

Kit::Menu* ContextualMenuProvider::menuFor(ZFoundation::Object* object)
{
    // dynamic_cast of a null pointer gives null, so a null object fails all four tests and gets no
    // menu. Objects of a derived class match their base's test.
    if (dynamic_cast<TaskWrapper*>(object))
        return taskMenu();
    if (dynamic_cast<EdgeWrapper*>(object))
        return edgeMenu();
    if (dynamic_cast<ListWrapper*>(object))
        return listMenu();
    if (dynamic_cast<TagWrapper*>(object))
        return tagMenu();
    return nullptr;
}
