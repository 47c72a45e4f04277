/*
 * Keeps a waiting list per thread: the outermost deleteFlat destroys its object, then works off,
 * last in first out, whatever nested calls queued.
 */
#include "Layout/FlatDeletion.h"

#include <utility>
#include <vector>

namespace ZDatabase {

namespace {
using Deletion = std::pair<ZFoundation::Object*, void (*)(ZFoundation::Object*)>;
// The deletions waiting on this thread, while one runs.
thread_local std::vector<Deletion>* t_waiting = nullptr;
} // namespace

void deleteFlat(ZFoundation::Object* object, void (*destroy)(ZFoundation::Object*))
{
    if (t_waiting) {
        t_waiting->emplace_back(object, destroy);
        return;
    }
    std::vector<Deletion> waiting;
    t_waiting = &waiting;
    destroy(object);
    while (!waiting.empty()) {
        // Copied and popped before it runs, as the destructor may append and move the storage.
        Deletion next = waiting.back();
        waiting.pop_back();
        next.second(next.first);
    }
    t_waiting = nullptr;
}

} // namespace ZDatabase
