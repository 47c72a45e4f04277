#pragma once
// The action names shared by menus, views and controllers.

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

} // namespace ActionSelectors
