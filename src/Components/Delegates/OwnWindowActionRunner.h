#pragma once
// Runs an action of the shared queue so that a question it asks (a
// confirmation sheet) appears on the owner's window, where the key was
// pressed; the queue's own context answers everything else. An action
// queued behind others runs in its turn, with the queue's context.

#include "Actions/Action.h"
#include "Platform/Kit/ViewController.h"

#include <memory>

class DatabaseWrapper;

class OwnWindowActionRunner {
public:
    explicit OwnWindowActionRunner(Kit::ViewController* owner);
    ~OwnWindowActionRunner();

    // `database` answers for the context while the queue has none.
    void run(Action* action, DatabaseWrapper* database);

private:
    class SheetContext;
    std::unique_ptr<SheetContext> _context;
};
