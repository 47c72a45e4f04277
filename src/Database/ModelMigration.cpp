// The upgrade steps from an older model to this one.

#include "Database/MigrationActionAddEntity.h"
#include "Database/MigrationActionUpdateEntity.h"
#include "Database/MigrationScheme.h"
#include "Database/Model.h"

#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace ZDatabase {

using namespace ZFoundation;

namespace {
struct Step {
    const String* entityName;
    ObjPtr<MigrationAction> action;
};

// The entity schemes in dependency order: each after the schemes it depends
// on, otherwise in the order given. False when some are on a cycle.
bool orderByDependencies(std::vector<ObjPtr<EntityMigrationScheme>>& schemes)
{
    size_t count = schemes.size();
    std::map<std::u16string, size_t> indexByName;
    for (size_t i = 0; i < count; ++i)
        indexByName.emplace(schemes[i]->entityName()->text(), i);
    std::vector<std::vector<size_t>> dependents(count);
    std::vector<size_t> waitingFor(count, 0);
    for (size_t i = 0; i < count; ++i) {
        for (Object* name : schemes[i]->dependencies()) {
            auto found = indexByName.find(static_cast<String*>(name)->text());
            // Entities without a step here impose nothing.
            if (found == indexByName.end())
                continue;
            dependents[found->second].push_back(i);
            ++waitingFor[i];
        }
    }
    std::deque<size_t> ready;
    for (size_t i = 0; i < count; ++i)
        if (waitingFor[i] == 0)
            ready.push_back(i);
    std::vector<ObjPtr<EntityMigrationScheme>> ordered;
    while (!ready.empty()) {
        size_t i = ready.front();
        ready.pop_front();
        ordered.push_back(schemes[i]);
        for (size_t dependent : dependents[i])
            if (--waitingFor[dependent] == 0)
                ready.push_back(dependent);
    }
    if (ordered.size() < count) {
        std::fprintf(stderr, "Migration description: a dependency cycle involves");
        for (size_t i = 0; i < count; ++i)
            if (waitingFor[i] > 0)
                std::fprintf(stderr, " %s", schemes[i]->entityName()->utf8String());
        std::fputc('\n', stderr);
        return false;
    }
    schemes.swap(ordered);
    return true;
}

void appendAction(Array* actions, MigrationAction* action)
{
    if (action)
        actions->addObject(action);
}
} // namespace

Array* Model::migrationActionsFrom(const Model* older, MigrationScheme* scheme) const
{
    if (!older)
        return nullptr;
    // Additions first, then rebuilds; entities only the older model has keep their tables.
    std::vector<Step> steps;
    for (auto& entry : _entitiesByName.entries())
        if (!older->entityNamed(entry.key()))
            steps.push_back({entry.key(), adopt((new MigrationActionAddEntity())->init(entry.value()))});
    for (auto& entry : older->entitiesByName().entries()) {
        Entity* newer = entityNamed(entry.key());
        if (newer && !newer->isEqual(entry.value()))
            steps.push_back(
                {entry.key(), adopt((new MigrationActionUpdateEntity())->init(entry.value(), newer))});
    }

    auto actions = adopt(new Array(std::max<size_t>(steps.size(), 1)));
    if (!scheme) {
        for (Step& step : steps)
            appendAction(actions.get(), step.action.get());
        return actions.leak();
    }
    std::vector<ObjPtr<EntityMigrationScheme>> involved;
    for (Step& step : steps) {
        ObjPtr<EntityMigrationScheme> entityScheme = scheme->schemeForEntity(step.entityName);
        if (!entityScheme)
            entityScheme = adopt((new EntityMigrationScheme())->init(const_cast<String*>(step.entityName), nullptr, nullptr));
        entityScheme->setAction(step.action.get());
        involved.push_back(entityScheme);
    }
    if (!orderByDependencies(involved))
        return nullptr;
    for (auto& entityScheme : involved) {
        appendAction(actions.get(), entityScheme->prephase());
        appendAction(actions.get(), entityScheme->action());
        appendAction(actions.get(), entityScheme->postphase());
    }
    return actions.leak();
}

} // namespace ZDatabase
