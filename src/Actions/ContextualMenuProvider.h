#pragma once
// The six shared contextual menus: for a task, a link, a list, a tag, an
// empty part of the sidebar and an empty part of the graph or list. Each is
// built once, on first request, and shared for the life of the process.
// Items carry no target: their actions travel the responder chain, whose
// handlers issue the commands and validate the items (validation sets the
// real titles of the task menu's completion and share items).

#include "Platform/Kit/Menu.h"

namespace ZFoundation {
class Object;
}

class ContextualMenuProvider {
public:
    // The task, link, list or tag menu by the object's class (tested in that
    // order); null for any other object.
    static Kit::Menu* menuFor(ZFoundation::Object* object);
    static Kit::Menu* taskMenu();
    static Kit::Menu* edgeMenu();
    static Kit::Menu* listMenu();
    static Kit::Menu* tagMenu();
    static Kit::Menu* emptySidebarMenu();
    static Kit::Menu* emptyCanvasMenu();

    // Placeholder titles that validation replaces.
    static constexpr const char16_t* markAsCompletePlaceholder = u"<<MARK AS COMPLETE>>";
    static constexpr const char16_t* sharePlaceholder = u"<<SHARE>>";
};
