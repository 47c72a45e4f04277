/*
 * Shows the tasks matching a search text by handing the SQL of its SearchQuery to the base
 * container. setSearchString() replaces the query, while membershipInMemory() repeats the query's
 * test on rows already loaded, so that they can be judged without SQL. The two tests and the two
 * sort orders have to agree, or a task would be placed differently depending on which path handled
 * it.
 */
#include "Model/SearchResultsContainer.h"

#include "Database/PlainTextContains.h"
#include "Model/DataManager.h"
#include "Model/Delegate.h"
#include "Model/Location.h"
#include "Model/Task.h"
#include "Model/TaskContainerOrder.h"
#include "Model/TaskDBData.h"
#include "Model/TaskModelKeys.h"

ZF_DEFINE_CLASS(SearchResultsContainer, TasksContainerSectionedByList)

SearchResultsContainer* SearchResultsContainer::initWithDatabase(ZDatabase::Database* database)
{
    if (!database || !DataManager::taskEntity())
        return nullptr;
    // To be called before a search text is set: the query then has no placeholders, which is why
    // no parameters are passed.
    auto query = ZFoundation::adopt(_searchQuery->newResultsQuery());
    return initWithQuery(query.get(), DataManager::taskEntity(), database, nullptr) ? this : nullptr;
}

void SearchResultsContainer::setSearchString(ZFoundation::String* text)
{
    // The terms must be replaced first, since both the query and its parameters are made from
    // them.
    _searchQuery->setString(text);
    auto query = ZFoundation::adopt(_searchQuery->newResultsQuery());
    auto parameters = ZFoundation::adopt(_searchQuery->newResultsParameters());
    setQuery(query.get(), parameters.get());
}

ZFoundation::SortDescriptors SearchResultsContainer::queryOrder()
{
    // Has to match the ORDER BY of SearchQuery::newResultsQuery(), whose first key is the list's
    // weight.
    return taskOrderByListThen({"orderIndex", "creationDate", "id"});
}

bool SearchResultsContainer::membershipInMemory(const std::vector<ZDatabase::DBObject*>& rows,
                                                std::vector<char>& belongs)
{
    ZFoundation::Array* terms = _searchQuery->terms();
    // With no terms the loop below would accept every row, whereas the query returns none.
    if (terms->count() == 0)
        return false;
    // A field's text as the query reads it (NULL as empty); false for a value that is no text.
    auto textOf = [](ZDatabase::DBObject* row, ZFoundation::String* key, std::u16string_view& text) {
        // A missing delegate or location reads as empty text, just as the query's outer joins give
        // NULL for it.
        ZFoundation::Object* value = row ? row->objectForKey(key) : nullptr;
        const ZFoundation::String* string = value ? ZFoundation::asString(value) : nullptr;
        if (value && !string)
            return false;
        text = string ? std::u16string_view(string->text()) : std::u16string_view();
        return true;
    };
    // Once false is returned, `belongs` may be only partly filled and must not be used.
    belongs.assign(rows.size(), 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        Task* task = Task::ofRow(rows[i]);
        if (!task)
            return false;
        std::u16string_view fields[4];
        if (!textOf(task->taskRow(), TaskModelKeys::title(), fields[0]) ||
            !textOf(task->taskRow(), TaskModelKeys::notes(), fields[1]) ||
            !textOf(task->delegate(), TaskModelKeys::name(), fields[2]) ||
            !textOf(task->location(), TaskModelKeys::title(), fields[3]))
            return false;
        // For the terms "milk" and "anna", a task titled "buy milk" with the delegate "anna"
        // belongs: one term is found in fields[0], the other in fields[2]. Without the delegate
        // the second term is found nowhere and the row gets 0.
        bool all = true;
        for (ZFoundation::Object* term : *terms) {
            std::u16string_view pattern = static_cast<ZFoundation::String*>(term)->text();
            bool found = false;
            for (std::u16string_view text : fields) {
                // The query's "contains" answers 0 for an empty text at once.
                int contains = text.empty() ? 0 : ZDatabase::plainTextContains(pattern, text);
                // A negative answer means the comparison cannot decide, so the whole batch is left
                // to the query, including rows already judged.
                if (contains < 0)
                    return false;
                if (contains) {
                    found = true;
                    break;
                }
            }
            if (!found) {
                all = false;
                break;
            }
        }
        belongs[i] = all ? 1 : 0;
    }
    return true;
}
