/*
 * Drives an undo manager through a counter whose setter registers its own inverse. Undoing runs
 * that setter again, so the undo itself registers the change that redo will run. The tests walk
 * the value back and forth, check what can still be undone or redone, and then clear both
 * directions at once.
 */
#include "Platform/Kit/UndoManager.h"

#include <gtest/gtest.h>

#include <string>

using Kit::UndoManager;

namespace {

// A value whose every change registers its own undo, as text views do.
struct Counter {
    UndoManager* manager;
    int value = 0;
    void set(int next)
    {
        // The old value is read before the assignment, or undo would restore the new one. The
        // closure keeps a bare pointer, so the counter must outlive any undo that runs it.
        int old = value;
        value = next;
        manager->registerUndo([this, old] { set(old); });
    }
};

} // namespace

TEST(UndoManager, UndoAndRedoWalkBackAndForthThroughTheChanges)
{
    auto manager = ZFoundation::adopt(new UndoManager());
    Counter counter{manager.get()};
    counter.set(1);
    counter.set(2);
    manager->undo();
    EXPECT_EQ(counter.value, 1);
    manager->undo();
    EXPECT_EQ(counter.value, 0);
    EXPECT_FALSE(manager->canUndo());
    manager->undo(); // nothing left: no effect
    EXPECT_EQ(counter.value, 0);
    manager->redo();
    manager->redo();
    EXPECT_EQ(counter.value, 2);
    EXPECT_FALSE(manager->canRedo());
    manager->undo();
    EXPECT_EQ(counter.value, 1);
    // A new change drops what could have been redone.
    counter.set(5);
    EXPECT_FALSE(manager->canRedo());
    manager->undo();
    EXPECT_EQ(counter.value, 1);
}

TEST(UndoManager, RemovingAllActionsForgetsTheHistory)
{
    auto manager = ZFoundation::adopt(new UndoManager());
    Counter counter{manager.get()};
    counter.set(1);
    manager->undo();
    counter.set(3);
    manager->removeAllActions();
    EXPECT_FALSE(manager->canUndo());
    EXPECT_FALSE(manager->canRedo());
    manager->undo();
    EXPECT_EQ(counter.value, 3);
}
