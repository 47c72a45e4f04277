/*
 * Gives the task model's column and relationship names as String pointers that callers can pass to
 * the row accessors without building a String each time. One macro makes all the functions, and
 * each keeps its pointer after the first call.
 */
#include "Model/TaskModelKeys.h"

#include "Foundation/SharedNames.h"

// A static inside the function is set once even when threads race to the first call, and does not
// depend on the order in which files are initialized. Callers borrow the pointer and must not
// release it.
#define TASK_MODEL_KEY(function, text)                                                                      \
    ZFoundation::String* function()                                                                         \
    {                                                                                                       \
        static ZFoundation::String* key = ZFoundation::sharedName(text);                                    \
        return key;                                                                                         \
    }

namespace TaskModelKeys {

// The quoted text is the name looked up, and it may differ from the function's, as for
// contactsIdentifier. A key can serve several entities: TaskList reads its own title through this
// one.
TASK_MODEL_KEY(title, "title")
TASK_MODEL_KEY(notes, "notes")
TASK_MODEL_KEY(complete, "complete")
TASK_MODEL_KEY(hasDueDate, "hasDueDate")
TASK_MODEL_KEY(dueDate, "dueDate")
TASK_MODEL_KEY(dueDay, "dueDay")
TASK_MODEL_KEY(creationDate, "creationDate")
TASK_MODEL_KEY(completionDate, "completionDate")
TASK_MODEL_KEY(completionDay, "completionDay")
TASK_MODEL_KEY(orderIndex, "orderIndex")
TASK_MODEL_KEY(groupIndex, "groupIndex")
TASK_MODEL_KEY(list, "list")
TASK_MODEL_KEY(delegate, "delegate")
TASK_MODEL_KEY(location, "location")
TASK_MODEL_KEY(orderWeight, "orderWeight")
TASK_MODEL_KEY(color, "color")
TASK_MODEL_KEY(tag, "tag")
TASK_MODEL_KEY(task, "task")
TASK_MODEL_KEY(name, "name")
TASK_MODEL_KEY(contactsIdentifier, "identifier_AContacts")
TASK_MODEL_KEY(latitude, "latitude")
TASK_MODEL_KEY(longitude, "longitude")
TASK_MODEL_KEY(radius, "radius")

} // namespace TaskModelKeys
