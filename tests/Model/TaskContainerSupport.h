#pragma once
// The task model fixture with short renderings of a task container: its
// sections with titles and task titles.

#include "support/ChangeRecorder.h"
#include "support/ObjectDatabase.h"
#include "support/TaskModelSupport.h"

#include "Foundation/Section.h"
#include "Foundation/String.h"
#include "Model/TasksContainerSectionedByList.h"

#include <string>

namespace TaskModelTest {

// Every task by list over a task container base, analysed by the base's
// list-title hook alone: flags cleared, then the hook.
template <class Base>
class BaseAnalysisContainer : public Base {
public:
    BaseAnalysisContainer* init(ZDatabase::Database* database)
    {
        auto query = ZFoundation::adopt(new ZFoundation::String(
            "SELECT t.rowid AS rowid, t.*, lst.orderWeight AS list_order_weight FROM tasks AS t "
            "LEFT OUTER JOIN lists AS lst ON t.list_id=lst.id ORDER BY list_order_weight, t.id"));
        return this->initWithQuery(query.get(), DataManager::taskEntity(), database, nullptr) ? this : nullptr;
    }
    void reload() override
    {
        this->clearChangeFlags();
        TasksContainerSectionedByList::reload();
    }
};

class TaskContainerFixture : public TaskModelFixture {
protected:
    // "First: A B | Second: C"; a section without a title shows as "-".
    static std::string sections(ZFoundation::Container* c)
    {
        std::string out;
        for (uint64_t s = 0; s < c->sectionsCount(); ++s) {
            ZFoundation::TRange range = c->rangeForSectionAtIndex(s);
            std::string title = c->sectionAtIndex(s)->title()->utf8();
            out += std::string(s ? " | " : "") + (title.empty() ? "-" : title) + ":";
            for (uint64_t i = range.location; i < range.location + range.length; ++i)
                out += " " + titleAt(c, i);
        }
        return out;
    }
    // The titles in order, separated by spaces.
    static std::string titles(ZFoundation::Container* c)
    {
        std::string out;
        for (uint64_t i = 0; i < c->count(); ++i)
            out += (i ? " " : "") + titleAt(c, i);
        return out;
    }
    static std::string titleAt(ZFoundation::Container* c, uint64_t i)
    {
        Task* task = Task::ofRow(c->objectAtIndex(i));
        return task ? std::string(task->title()->utf8()) : std::string("?");
    }
};

} // namespace TaskModelTest
