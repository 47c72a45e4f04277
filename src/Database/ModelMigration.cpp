// The upgrade steps from an older model to this one.

#include "Database/MigrationActionAddEntity.h"
#include "Database/MigrationActionUpdateEntity.h"
#include "Database/MigrationScheme.h"
#include "Database/Model.h"
#include "Foundation/Dictionary.h"
#include "Foundation/Set.h"
#include "Graph/Edge.h"
#include "Graph/EntityMigrationSchemeVertex.h"
#include "Graph/Graph.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace ZDatabase {

using namespace ZFoundation;

namespace {
constexpr size_t kVertexMapBuckets = 10240;

// One entity's table change before ordering. The name is a bare pointer to a key of one of the
// models' maps, so a Step must not outlive the models; the action is held.
struct Step {
    const String* entityName;
    ObjPtr<MigrationAction> action;
};

// The entity schemes in dependency order: one vertex per scheme, an edge
// from each scheme to the schemes that depend on it, and the graph's
// topological order. False when some are held back by a dependency cycle.
bool orderByDependencies(std::vector<ObjPtr<EntityMigrationScheme>>& schemes)
{
    auto graph = adopt((new Graph())->initInMemory());
    graph->setReportingChanges(false);
    auto vertexByName = adopt(new Dictionary(kVertexMapBuckets));
    // All vertices are made before any edge, since a scheme may depend on one that comes later in
    // the list.
    for (auto& scheme : schemes) {
        auto vertex = adopt(static_cast<EntityMigrationSchemeVertex*>(
            graph->createVertex(&EntityMigrationSchemeVertex::ownClass())));
        vertex->setScheme(scheme.get());
        graph->addVertex(vertex.get());
        vertexByName->setObjectForKey(scheme->entityName(), vertex.get());
    }
    // Edges run from the prerequisite to the dependent: if "task" depends on "list", the edge goes
    // from "list" to "task" and "list" comes out first.
    for (auto& scheme : schemes) {
        auto* dependent = static_cast<Vertex*>(vertexByName->objectForKey(scheme->entityName()));
        for (Object* name : scheme->dependencies()) {
            // Entities without a step here impose nothing.
            auto* first = static_cast<Vertex*>(vertexByName->objectForKey(name));
            if (first)
                graph->addEdge(adopt(graph->createEdge(&Edge::ownClass(), first, dependent)).get());
        }
    }
    auto ordered = adopt(graph->topologicalOrder());
    // A short result is how a cycle shows. If a and b depend on each other and c is free, one of
    // three vertices is ordered, and the message names a and b.
    if (ordered->count() < schemes.size()) {
        auto placed = adopt(new Set(std::max<uint64_t>(ordered->count(), 1)));
        for (Object* vertex : *ordered)
            placed->addObject(static_cast<EntityMigrationSchemeVertex*>(vertex)->scheme());
        std::fprintf(stderr, "Migration description: a dependency cycle holds back");
        for (auto& scheme : schemes)
            if (!placed->containsObject(scheme.get()))
                std::fprintf(stderr, " %s", scheme->entityName()->utf8String());
        std::fputc('\n', stderr);
        return false;
    }
    // Filled on the side and swapped in at the end, so the caller's list changes only when the
    // whole order is known.
    std::vector<ObjPtr<EntityMigrationScheme>> inOrder;
    inOrder.reserve(schemes.size());
    for (Object* vertex : *ordered)
        inOrder.emplace_back(static_cast<EntityMigrationSchemeVertex*>(vertex)->scheme());
    schemes.swap(inOrder);
    return true;
}

void appendAction(Array* actions, MigrationAction* action)
{
    if (action)
        actions->addObject(action);
}
} // namespace

// Entities are matched by name alone, so one renamed from "list" to "folder" counts as an addition
// of "folder", and "list" gets no step.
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

    // At least 1 keeps the capacity from being zero when nothing changed. The caller then gets an
    // empty array, which differs from null: null means that there was no older model or no
    // possible order.
    auto actions = adopt(new Array(std::max<size_t>(steps.size(), 1)));
    if (!scheme) {
        for (Step& step : steps)
            appendAction(actions.get(), step.action.get());
        return actions.leak();
    }
    std::vector<ObjPtr<EntityMigrationScheme>> involved;
    // Only entities with a step are gathered, so phase actions described for an unchanged entity
    // do not run. An entity the description does not mention gets a blank scheme without phases or
    // dependencies, which lets it pass through the same ordering.
    for (Step& step : steps) {
        ObjPtr<EntityMigrationScheme> entityScheme = scheme->schemeForEntity(step.entityName);
        if (!entityScheme)
            entityScheme = adopt((new EntityMigrationScheme())->init(const_cast<String*>(step.entityName), nullptr, nullptr));
        // For a described entity this writes into the MigrationScheme's own object, so the action
        // stays there after the return until another call sets a new one.
        entityScheme->setAction(step.action.get());
        involved.push_back(entityScheme);
    }
    if (!orderByDependencies(involved))
        return nullptr;
    // Each entity's actions stay together. With "task" depending on "list", all of list's actions,
    // its postphase included, come before task's prephase.
    for (auto& entityScheme : involved) {
        appendAction(actions.get(), entityScheme->prephase());
        appendAction(actions.get(), entityScheme->action());
        appendAction(actions.get(), entityScheme->postphase());
    }
    return actions.leak();
}

} // namespace ZDatabase
