#pragma once
// Dot layouts that can be stopped. gvLayout has no way to stop it, so a
// large graph is laid out by the quillory-dot helper beside the program,
// which is killed when the layout is cancelled; the Graphviz thread is then
// free for the next run at once. Small graphs, and every graph when the
// helper is missing or fails, are laid out in this process.

#include "Layout/DotLayout.h"

#include <functional>
#include <string>

// From this many nodes a layout goes to the helper: below it dot takes a
// few tens of milliseconds, about what starting the helper costs.
constexpr size_t kDotHelperMinimumNodes = 100;

// quillory-dot in the running executable's folder, unless set.
std::string dotHelperPath();
// Tests: another helper (empty: the default).
void setDotHelperPath(std::string path);

enum class DotHelperOutcome {
    LaidOut,    // the helper answered (a layout, or dot's failure)
    Cancelled,  // stopped on `cancelled`
    Unavailable // could not start, died, or answered garbage
};

// One layout in the helper at `helper`; asks `cancelled` every few
// milliseconds while it waits and kills the helper when it answers true.
DotLayoutResult runDotLayoutInHelper(const std::string& helper, const DotGraph& graph,
                                     const std::function<bool()>& cancelled, const char* engine,
                                     DotHelperOutcome& outcome);

// The helper for graphs of kDotHelperMinimumNodes nodes or more, else (or
// when the helper is unavailable) runDotLayout. On the Graphviz thread.
DotLayoutResult runStoppableDotLayout(const DotGraph& graph, const std::function<bool()>& cancelled = {},
                                      const char* engine = "dot");
