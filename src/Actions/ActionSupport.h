#pragma once
// What the commands share: localized texts and formats, the usage event
// each sends, the confirmation alert, and the tasks linked with a task.

#include "Foundation/FoundationClass.h"
#include "Platform/Kit/Alert.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

class ActionContext;
class TaskWrapper;

namespace ActionSupport {

std::u16string localized(const char* key);
// `format` with its "%@" taking the next text and "%d", "%ld", "%u", "%lu"
// the next number, in order; "%%" is a percent sign.
using FormatArgument = std::variant<std::u16string, int64_t>;
std::u16string format(const std::u16string& format, std::initializer_list<FormatArgument> arguments);
// The localized format of `key` filled in.
std::u16string localizedFormat(const char* key, std::initializer_list<FormatArgument> arguments);
// The plural form of `key` for `count`, its "%d" replaced by the count.
std::u16string localizedPlural(const char* key, int64_t count);

// Usage event of category "Action"; an empty label means none.
void logActionEvent(const char* action, const std::string& label = {});

// A confirmation: `confirmKey` then "ButtonCancel", localized, each with its
// key as identifier.
ZFoundation::ObjPtr<Kit::Alert> makeConfirmation(const std::u16string& message, const std::u16string& informative,
                                                 Kit::AlertStyle style, const char* confirmKey);

// Shows the confirmation as a sheet on the context's sheet window and
// calls `completion` with the answer; without a window it answers cancel.
void beginConfirmation(ActionContext* context, ZFoundation::ObjPtr<Kit::Alert> alert,
                       std::function<void(long response)> completion);

// The tasks `task` enables (targets of its links) and those it depends
// from (sources of its links to it): its `enables` and `dependsFrom`
// containers, so links as last committed.
std::vector<TaskWrapper*> enabledTasks(TaskWrapper* task);
std::vector<TaskWrapper*> prerequisiteTasks(TaskWrapper* task);
// How many links the task has, both ways: the two containers' counts.
uint64_t linkCount(TaskWrapper* task);

} // namespace ActionSupport
