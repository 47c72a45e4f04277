#pragma once
// The action names shared by menus, views and controllers, so that every
// place that sends, compares or validates a command uses the same one.

#include "Platform/Kit/Selector.h"

namespace ActionSelectors {

Kit::Selector toggleCompletionFromMenu();
Kit::Selector contextualEdit();
Kit::Selector contextualDuplicate();
Kit::Selector contextualDelete();
Kit::Selector deleteSelection(); // "delete:"
Kit::Selector addTaskThatDepends();
Kit::Selector addTaskThatEnables();
Kit::Selector share();
Kit::Selector invertEdge();
Kit::Selector insertTask();
Kit::Selector newTask();
Kit::Selector newList();
Kit::Selector newTag();
Kit::Selector duplicate();
Kit::Selector edit();
Kit::Selector searchTasks();
Kit::Selector zoom();
Kit::Selector deleteAllData();
Kit::Selector switchToGraph();
Kit::Selector switchToList();
Kit::Selector toggleCompletionStateFromMenu();
Kit::Selector showMainWindow();
Kit::Selector toggleLogin();
Kit::Selector sync();
Kit::Selector changeDefaultList();

} // namespace ActionSelectors
