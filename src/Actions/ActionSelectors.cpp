/*
 * Defines one accessor for each shared command name, all through a single macro that is undefined
 * again at the end. An accessor builds its selector on the first call, keeps it in a
 * function-local static and returns a copy from then on. Nothing has to be set up beforehand, so
 * initializers of other statics can call the accessors too.
 */
#include "Actions/ActionSelectors.h"

namespace ActionSelectors {

// Expands to a whole function definition, so its uses take no semicolon. Initialization of the
// static happens once, even when threads race to the first call.
#define SHARED_SELECTOR(function, name)                                                                            \
    Kit::Selector function()                                                                                        \
    {                                                                                                               \
        static const Kit::Selector selector(name);                                                                  \
        return selector;                                                                                            \
    }

// Function and string agree apart from the colon, except for deleteSelection: "delete" is a C++
// keyword and cannot name a function.
SHARED_SELECTOR(toggleCompletionFromMenu, "toggleCompletionFromMenu:")
SHARED_SELECTOR(contextualEdit, "contextualEdit:")
SHARED_SELECTOR(contextualDuplicate, "contextualDuplicate:")
SHARED_SELECTOR(contextualDelete, "contextualDelete:")
SHARED_SELECTOR(deleteSelection, "delete:")
SHARED_SELECTOR(addTaskThatDepends, "addTaskThatDepends:")
SHARED_SELECTOR(addTaskThatEnables, "addTaskThatEnables:")
SHARED_SELECTOR(share, "share:")
SHARED_SELECTOR(invertEdge, "invertEdge:")
SHARED_SELECTOR(insertTask, "insertTask:")
SHARED_SELECTOR(newTask, "newTask:")
SHARED_SELECTOR(newList, "newList:")
SHARED_SELECTOR(newTag, "newTag:")
SHARED_SELECTOR(duplicate, "duplicate:")
SHARED_SELECTOR(edit, "edit:")
SHARED_SELECTOR(searchTasks, "searchTasks:")
SHARED_SELECTOR(zoom, "zoom:")
SHARED_SELECTOR(deleteAllData, "deleteAllData:")
SHARED_SELECTOR(switchToGraph, "switchToGraph:")
SHARED_SELECTOR(switchToList, "switchToList:")
SHARED_SELECTOR(toggleCompletionStateFromMenu, "toggleCompletionStateFromMenu:")
SHARED_SELECTOR(showMainWindow, "showMainWindow:")
SHARED_SELECTOR(toggleLogin, "toggleLogin:")
SHARED_SELECTOR(sync, "sync:")
SHARED_SELECTOR(changeDefaultList, "changeDefaultList:")

#undef SHARED_SELECTOR

} // namespace ActionSelectors
