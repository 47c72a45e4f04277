/*
 * Builds an edge from two vertices or from a stored row, and compares edges through their ends,
 * never through their keys. Both initializers overwrite the members without releasing old values,
 * so an edge is initialized once; the destructor gives back the references they took.
 */
#include "Graph/Edge.h"

#include "Graph/EdgeDBData.h"
#include "Graph/Vertex.h"
#include "Graph/VertexDBData.h"

namespace ZDatabase {

using ZFoundation::Object;

ZF_DEFINE_ROOT_CLASS(Edge)

Edge::~Edge()
{
    // The row doesn't retain its edge, so its pointer is cleared before it dangles; a row bound to
    // another edge meanwhile keeps that binding.
    if (_row && _row->edge() == this)
        _row->setEdge(nullptr);
    ZFoundation::releaseObject(_target);
    ZFoundation::releaseObject(_source);
    ZFoundation::releaseObject(_row);
}

void Edge::free() { ZFoundation::BatchArena::freeObject(this, _inBatch); }

Edge* Edge::initWithVertices(Vertex* source, Vertex* target)
{
    ZFoundation::retainObject(source);
    ZFoundation::retainObject(target);
    _source = source;
    _target = target;
    // A null end counts as 0: no source and target 7 give the ids (0, 7).
    setKey(ForeignID(source ? source->identifier() : 0, target ? target->identifier() : 0));
    return this;
}

Edge* Edge::initWithRow(EdgeDBData* row)
{
    VertexDBData* sourceRow = row ? row->sourceRow() : nullptr;
    VertexDBData* targetRow = row ? row->targetRow() : nullptr;
    Vertex* source = sourceRow ? sourceRow->vertex() : nullptr;
    Vertex* target = targetRow ? targetRow->vertex() : nullptr;
    if (!source || !target)
        return nullptr;
    row->retain();
    _row = row;
    setKey(row->foreignID());
    source->retain();
    target->retain();
    _source = source;
    _target = target;
    return this;
}

uint64_t Edge::hash() const
{
    // Direction counts: end hashes 1 and 2 give 4294967298, swapped they give 8589934593.
    uint64_t s = _source ? _source->hash() : 0;
    uint64_t t = _target ? _target->hash() : 0;
    // Or-ing would let a negative target (all high bits set) hide the source.
    return (s << 32) ^ t;
}

bool Edge::endsEqual(const Edge* other) const
{
    // Two null ends match; a null end never matches a vertex.
    auto same = [](const Vertex* a, const Vertex* b) { return a == b || (a && a->isEqual(b)); };
    return same(_source, other->_source) && same(_target, other->_target);
}

bool Edge::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    auto* e = dynamic_cast<const Edge*>(other);
    return e && e->getClass() == getClass() && endsEqual(e);
}

bool Edge::hasSameContent(const Edge* other) const
{
    if (other == this)
        return true;
    if (!other || other->getClass() != getClass())
        return false;
    auto same = [](const Vertex* a, const Vertex* b) { return a == b || (a && a->hasSameContent(b)); };
    return same(_source, other->_source) && same(_target, other->_target);
}

ForeignID Edge::key() const
{
    // A row whose ForeignID is still empty falls through to the stored key, so the result can
    // change without setKey.
    if (_row) {
        ForeignID rowKey = _row->foreignID();
        if (rowKey.count != 0)
            return rowKey;
    }
    return storedKey();
}

ForeignID Edge::storedKey() const { return ForeignID::fromParts(_keyCount, _keyIds[0], _keyIds[1]); }

void Edge::setKey(const ForeignID& key)
{
    _keyCount = key.count;
    _keyIds[0] = key.ids[0];
    _keyIds[1] = key.ids[1];
}

} // namespace ZDatabase
