/*
 * Builds the schema of a synced database from its XML description. The plain model loader does the
 * general reading and is steered through the overridden makeEntity, makeRelationship and
 * readChildren. readChildren then adds what sync needs, in a fixed order: graphs with their
 * vertices and edges, local column marks and a last check of the identities.
 * entitiesInDependencyOrder works on the finished model and changes nothing in it.
 */
#include "Database/CRDT/CRDTModel.h"

#include "Database/CRDT/CRDTEdge.h"
#include "Database/CRDT/CRDTKeys.h"
#include "Database/CRDT/CRDTRelationship.h"
#include "Database/Column.h"
#include "Database/ModelKeys.h"
#include "Foundation/Array.h"
#include "Foundation/XMLNode.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <vector>

namespace ZCRDT {

using namespace ZFoundation;
using ZDatabase::Entity;
using ZDatabase::Relationship;

ZF_DEFINE_CLASS(CRDTModel, ZDatabase::Model)

namespace {
void reportError(const char* what, const String* name)
{
    std::fprintf(stderr, "Sync model description: %s \"%s\"\n", what, name ? name->utf8String() : "");
}

// The element children of `element` named `name`, in document order.
std::vector<XMLElement*> elementsNamed(const XMLElement* element, const char* name, ObjPtr<Array>& holder)
{
    std::vector<XMLElement*> elements;
    // childrenNamed hands over a new array, which `holder` keeps past the return, while the vector
    // holds plain pointers. A null array gives an empty vector.
    holder = adopt(element->childrenNamed(name));
    if (holder)
        for (Object* child : *holder)
            if (auto* e = dynamic_cast<XMLElement*>(child))
                elements.push_back(e);
    return elements;
}
} // namespace

CRDTModel* CRDTModel::loadFromFile(const String* path)
{
    return Model::loadFromFile(path) ? this : nullptr;
}

Entity* CRDTModel::makeEntity(const XMLElement* element) const
{
    // Vertices and plain entities both become a CRDT. readEdge relies on an "edge" element giving
    // a CRDTEdge, because it casts the result of readEntity.
    if (element->name() && element->name()->isEqualToCString(Keys::kEdge))
        return new CRDTEdge();
    return new CRDT();
}

Relationship* CRDTModel::makeRelationship(const XMLElement* element) const
{
    auto relationship = adopt(new CRDTRelationship());
    // Until leak() passes it to the caller, the relationship is owned here, so a failed init
    // releases it.
    return relationship->initFromElement(element, this) ? relationship.leak() : nullptr;
}

bool CRDTModel::readChildren(const XMLElement* root)
{
    // Entities come first because edges look up their ends by name. Local columns wait for the
    // graphs, whose vertices are entities too, and identities are checked last because readEdge
    // sets those of the edges.
    if (!Model::readChildren(root))
        return false;
    ObjPtr<Array> holder;
    for (XMLElement* graph : elementsNamed(root, Keys::kGraph, holder))
        if (!readGraph(graph))
            return false;
    readLocalColumns(root);
    return checkIdentities();
}

void CRDTModel::readLocalColumns(const XMLElement* root)
{
    ObjPtr<Array> entities, graphs, vertices, columns;
    std::vector<XMLElement*> elements = elementsNamed(root, ZDatabase::Keys::kEntity, entities);
    for (XMLElement* graph : elementsNamed(root, Keys::kGraph, graphs))
        for (XMLElement* vertex : elementsNamed(graph, Keys::kVertex, vertices))
            elements.push_back(vertex);
    // Runs over the description a second time, now that names can be resolved. An entity or column
    // that is not found is passed over without failing the load.
    for (XMLElement* element : elements) {
        auto* entity = dynamic_cast<CRDT*>(entityNamed(element->attribute(ZDatabase::Keys::kName)));
        if (!entity)
            continue;
        for (XMLElement* column : elementsNamed(element, ZDatabase::Keys::kColumn, columns))
            if (String* local = column->attribute(Keys::kLocal); local && local->isEqualToCString("true"))
                if (ZDatabase::Column* known = entity->columnNamed(column->attribute(ZDatabase::Keys::kName)))
                    entity->addLocalColumn(known->name());
    }
}

bool CRDTModel::readGraph(const XMLElement* element)
{
    ObjPtr<Array> holder;
    // All vertices are read before the first edge, so an edge may name any vertex of its own
    // graph. Graphs are read one after another, so it cannot name a vertex of a later graph.
    for (XMLElement* vertex : elementsNamed(element, Keys::kVertex, holder))
        if (!readEntity(vertex))
            return false;
    for (XMLElement* edge : elementsNamed(element, Keys::kEdge, holder))
        if (!readEdge(edge))
            return false;
    return true;
}

CRDTEdge* CRDTModel::readEdge(const XMLElement* element)
{
    auto* edge = dynamic_cast<CRDTEdge*>(readEntity(element));
    if (!edge)
        return nullptr;
    auto* source = dynamic_cast<CRDT*>(entityNamed(element->attribute(Keys::kSource)));
    auto* target = dynamic_cast<CRDT*>(entityNamed(element->attribute(Keys::kTarget)));
    if (!source || !target) {
        reportError("edge between entities not read before:", edge->name());
        return nullptr;
    }
    edge->setEnds(source, target);
    // Adds one end to the edge with column names derived from the relationship's: an end named
    // "task" gets "task_id" and "task_uuid".
    auto makeEnd = [&](String* name, CRDT* end) -> ObjPtr<CRDTRelationship> {
        // Catches a relationship the element already declares under this name, and also two ends
        // with the same name, since the source end is added before the target end is tried.
        if (edge->relationshipNamed(name)) {
            reportError("edge relationship named twice:", name);
            return nullptr;
        }
        auto column = adopt(new String("%@_id", name));
        auto uuidColumn = adopt(new String("%@_uuid", name));
        auto relationship = adopt(new CRDTRelationship());
        relationship->init(name, column.get(), uuidColumn.get(), end, true, Relationship::Cascade);
        edge->addRelationship(relationship.get());
        return relationship;
    };
    ObjPtr<CRDTRelationship> sourceEnd = makeEnd(edge->sourceEndName(), source);
    ObjPtr<CRDTRelationship> targetEnd = sourceEnd ? makeEnd(edge->targetEndName(), target) : nullptr;
    if (!targetEnd)
        return nullptr;
    auto identity = adopt(new ZDatabase::ExternalID());
    // The order matters: CRDTObject reads component 0 as the first UUID of a link and component 1
    // as the second.
    identity->appendComponent(sourceEnd.get());
    identity->appendComponent(targetEnd.get());
    edge->setExternalID(identity.get());
    return edge;
}

bool CRDTModel::checkIdentities() const
{
    for (auto& entry : entitiesByName().entries()) {
        auto* entity = dynamic_cast<CRDT*>(entry.value());
        if (!entity) {
            reportError("entity that is not synced:", entry.value()->name());
            return false;
        }
        ZDatabase::ExternalID* identity = entity->externalID();
        // An entity without an external ID is identified by its own UUID and passes. Otherwise
        // both components need a UUID column, since a link is identified by the UUIDs of its two
        // ends.
        if (identity && (identity->count() != 2 || entity->identityUUIDColumns().size() != 2)) {
            reportError("link entity needs two identity relationships with a uuid_column:", entity->name());
            return false;
        }
    }
    return true;
}

Array* CRDTModel::entitiesInDependencyOrder() const
{
    // Kahn's algorithm: an entity becomes ready once every entity it refers to is placed.
    std::vector<Entity*> entities;
    for (auto& entry : entitiesByName().entries())
        entities.push_back(entry.value());
    std::map<Entity*, std::vector<Entity*>> dependents;
    std::map<Entity*, size_t> pending;
    for (Entity* entity : entities) {
        // Naming the key creates a count of 0, so an entity without references is ready at once.
        pending[entity];
        for (Object* o : entity->relationships()) {
            Entity* target = static_cast<Relationship*>(o)->target();
            // A reference to the entity itself must not count: it would wait for its own placement
            // and never be placed.
            if (!target || target == entity)
                continue;
            std::vector<Entity*>& list = dependents[target];
            // Two relationships to the same target count once. An edge with both ends on one
            // entity is listed once and waits for 1; counting 2 would leave it waiting, as placing
            // the target lowers the count only once.
            if (std::find(list.begin(), list.end(), entity) == list.end()) {
                list.push_back(entity);
                ++pending[entity];
            }
        }
    }
    std::deque<Entity*> ready;
    for (Entity* entity : entities)
        if (pending[entity] == 0)
            ready.push_back(entity);
    auto* order = new Array(entities.size() + 1);
    while (!ready.empty()) {
        Entity* entity = ready.front();
        ready.pop_front();
        order->addObject(entity);
        for (Entity* dependent : dependents[entity])
            if (--pending[dependent] == 0)
                ready.push_back(dependent);
    }
    return order;
}

} // namespace ZCRDT
