/*
 * Builds the texts, alerts and lists of linked tasks that commands need. Localized formats are
 * looked up by key and then filled by a small formatter for UTF-16 text. Confirmations are made
 * and shown in two steps, so a caller words the alert first and then hands it over with its
 * completion. No state is kept between calls; links are read anew from the task's containers each
 * time.
 */
#include "Actions/ActionSupport.h"

#include "Actions/Action.h"

#include "Controls/Analytics/Analytics.h"
#include "Foundation/LocalizedString.h"
#include "Model/Bridging/ContainerWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Bridging/WrapperTexts.h"

#include <memory>

namespace ActionSupport {

std::u16string localized(const char* key) { return WrapperTexts::localized(key); }

std::u16string format(const std::u16string& format, std::initializer_list<FormatArgument> arguments)
{
    std::u16string out;
    auto next = arguments.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        char16_t c = format[i];
        // A percent sign that ends the format has nothing to convert and is copied as it stands.
        if (c != u'%' || i + 1 == format.size()) {
            out += c;
            continue;
        }
        size_t j = i + 1;
        if (format[j] == u'%') {
            out += u'%';
            i = j;
            continue;
        }
        // Skips length modifiers, so "%ld" and "%lld" read as "%d"; number arguments are 64-bit
        // anyway.
        while (j < format.size() && format[j] == u'l')
            ++j;
        if (j == format.size()) {
            out += c;
            continue;
        }
        char16_t conversion = format[j];
        bool text = conversion == u'@' && j == i + 1;
        bool number = conversion == u'd' || conversion == u'u' || conversion == u'i';
        // For an unknown conversion only the percent sign is written and i stays on it, so the
        // rest follows as plain text: "%x" comes out as "%x".
        if (!text && !number) {
            out += c;
            continue;
        }
        // The argument's own type decides how it is written, not the conversion letter. Once the
        // arguments are used up, a placeholder is dropped: "%@ %d" with only "A" gives "A ".
        if (next != arguments.end()) {
            if (auto* s = std::get_if<std::u16string>(&*next))
                out += *s;
            else {
                std::string digits = std::to_string(std::get<int64_t>(*next));
                out.append(digits.begin(), digits.end());
            }
            ++next;
        }
        i = j;
    }
    return out;
}

std::u16string localizedFormat(const char* key, std::initializer_list<FormatArgument> arguments)
{
    return format(localized(key), arguments);
}

std::u16string localizedPlural(const char* key, int64_t count)
{
    auto string = ZFoundation::adopt(ZFoundation::localizedPluralString(key, count));
    return WrapperTexts::text(string.get());
}

void logActionEvent(const char* action, const std::string& label)
{
    Analytics::logEvent("Action", action, label.empty() ? std::nullopt : std::optional<std::string>(label));
}

ZFoundation::ObjPtr<Kit::Alert> makeConfirmation(const std::u16string& message, const std::u16string& informative,
                                                 Kit::AlertStyle style, const char* confirmKey)
{
    auto alert = ZFoundation::adopt(new Kit::Alert());
    alert->setMessageText(message);
    alert->setInformativeText(informative);
    alert->setAlertStyle(style);
    // The order matters: callers test for AlertFirstButtonReturn to confirm, and
    // beginConfirmation() answers AlertSecondButtonReturn for cancel.
    alert->addButton(localized(confirmKey), confirmKey);
    alert->addButton(localized("ButtonCancel"), "ButtonCancel");
    return alert;
}

void beginConfirmation(ActionContext* context, ZFoundation::ObjPtr<Kit::Alert> alert,
                       std::function<void(long response)> completion)
{
    Kit::Window* window = context ? context->windowForSheet() : nullptr;
    if (!window) {
        // Here the completion runs before this function returns, so a caller must have its state
        // ready before calling.
        completion(Kit::AlertSecondButtonReturn);
        return;
    }
    alert->beginSheetModalForWindow(window, std::move(completion));
}

namespace {

// The tasks of one of the task's link containers, in the container's order.
// Borrowed: the factory keeps a wrapper for each task.
std::vector<TaskWrapper*> linkedTasks(TaskWrapper* task, bool outgoing)
{
    std::vector<TaskWrapper*> tasks;
    if (!task || !task->task())
        return tasks;
    ContainerWrapper* links = outgoing ? task->enables() : task->dependsFrom();
    uint64_t count = links ? links->objectsCount() : 0;
    tasks.reserve(count);
    // Elements that are not task wrappers are skipped, so the result can be shorter than the
    // container's count.
    for (uint64_t i = 0; i < count; ++i)
        if (auto* other = dynamic_cast<TaskWrapper*>(links->objectAtIndex(i).get()))
            tasks.push_back(other);
    return tasks;
}

} // namespace

std::vector<TaskWrapper*> enabledTasks(TaskWrapper* task) { return linkedTasks(task, true); }
std::vector<TaskWrapper*> prerequisiteTasks(TaskWrapper* task) { return linkedTasks(task, false); }

uint64_t linkCount(TaskWrapper* task)
{
    if (!task || !task->task())
        return 0;
    uint64_t count = 0;
    // A missing container counts as zero.
    for (ContainerWrapper* links : {task->enables(), task->dependsFrom()})
        count += links ? links->objectsCount() : 0;
    return count;
}

} // namespace ActionSupport
