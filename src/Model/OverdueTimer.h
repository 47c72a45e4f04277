#pragma once
// The moment a container of task rows must be redrawn for a passing due
// date: the earliest due date later than now among the incomplete rows that
// have one (the first found among equals).

#include <optional>

namespace ZFoundation {
class Container;
}

// Seconds from now to one second after that due date; none without one.
std::optional<double> overdueTimerInterval(ZFoundation::Container* rows);
