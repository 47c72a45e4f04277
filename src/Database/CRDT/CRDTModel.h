#pragma once
// The schema of a synced database, read from a sync model description:
// "entity" elements as in a plain model description (every entity synced,
// every relationship able to keep the related row's UUID in "uuid_column"),
// then "graph" elements whose "vertex" children are entities and whose
// "edge" children are edge entities between two entities read before.

#include "Database/Model.h"

namespace ZCRDT {

class CRDT;
class CRDTEdge;

class CRDTModel : public ZDatabase::Model {
    ZF_CLASS(CRDTModel)
public:
    CRDTModel() = default;

    // Returns this model, or null (with the reason on standard error) for a
    // description the plain loader refuses, an edge whose ends were not read
    // before, or a link entity whose identity is not two relationships that
    // both keep a UUID.
    CRDTModel* loadFromFile(const ZFoundation::String* path);

    // A new Array of the entities, each after every other entity one of its
    // relationships targets; entities on a cycle of references are left out.
    ZFoundation::Array* entitiesInDependencyOrder() const;

protected:
    ZDatabase::Entity* makeEntity(const ZFoundation::XMLElement* element) const override;
    ZDatabase::Relationship* makeRelationship(const ZFoundation::XMLElement* element) const override;
    bool readChildren(const ZFoundation::XMLElement* root) override;

private:
    bool readGraph(const ZFoundation::XMLElement* element);
    CRDTEdge* readEdge(const ZFoundation::XMLElement* element);
    bool checkIdentities() const;
    // Marks the columns described with local="true".
    void readLocalColumns(const ZFoundation::XMLElement* root);
};

} // namespace ZCRDT
