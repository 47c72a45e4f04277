/*
 * Creates 16 tasks and 11 edges through the facade, commits them once at the end and returns the
 * tasks by title. Titles serve as keys, so each must be unique.
 */
#pragma once
// A small graph of tasks as people plan them, in one list: a chain, a fan
// out of one task, a diamond and a few unlinked tasks. Committed.

#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/TaskWrapper.h"

#include <map>
#include <string>

namespace SampleGraph {

// The tasks by title.
inline std::map<std::string, TaskWrapper*> makeSampleGraph(MainDataProvider* facade, ListWrapper* list)
{
    std::map<std::string, TaskWrapper*> tasks;
    auto add = [&](const std::string& title) {
        TaskWrapper* made = facade->createNewTaskInList(list);
        // Widens the title char by char, which is right for ASCII only.
        made->setTitle(std::u16string(title.begin(), title.end()));
        tasks[title] = made;
        return made;
    };
    auto chain = [&](std::initializer_list<const char*> titles) {
        // Null for the first title, which therefore gets no edge: four titles give three edges.
        TaskWrapper* previous = nullptr;
        for (const char* title : titles) {
            TaskWrapper* next = add(title);
            if (previous)
                facade->createNewEdge(previous, next);
            previous = next;
        }
    };
    chain({"Pick a paint colour", "Buy paint and brushes", "Sand the fence", "Paint the fence"});
    // The hub is the first end of all four edges, so it has four successors and they have no links
    // among themselves.
    TaskWrapper* hub = add("Book the venue");
    for (const char* title : {"Send the invitations", "Order the cake", "Hire a band", "Plan the menu"})
        facade->createNewEdge(hub, add(title));
    TaskWrapper* top = add("Draft the report");
    TaskWrapper* left = add("Check the figures");
    TaskWrapper* right = add("Proofread the text");
    TaskWrapper* bottom = add("Send the report to the board");
    // Both middle tasks follow the top one and lead to the same bottom task.
    facade->createNewEdge(top, left);
    facade->createNewEdge(top, right);
    facade->createNewEdge(left, bottom);
    facade->createNewEdge(right, bottom);
    for (const char* title : {"Water the plants", "Renew the passport", "Call the plumber about the leaking tap"})
        add(title);
    facade->commitChanges();
    return tasks;
}

} // namespace SampleGraph
