#pragma once
// Reading a committed task change.

namespace ZFoundation {
class Set;
}

// The changed columns hold one other than the task pool's renumbered
// "orderIndex" and "groupIndex". False for no set.
bool changedBeyondRenumbering(const ZFoundation::Set* columns);
