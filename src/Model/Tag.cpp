/*
 * Stores a tag's title, colour and order weight as values of its database row, and finds its
 * neighbours by querying for the nearest weight on either side.
 */
#include "Model/Tag.h"

#include "Model/ModelQueries.h"
#include "Model/TaskModelKeys.h"

using ZFoundation::String;

ZF_DEFINE_CLASS(Tag, ZCRDT::CRDTObject)

String* Tag::title() const { return stringForKey(TaskModelKeys::title()); }
void Tag::setTitle(String* title) { setObject(TaskModelKeys::title(), title); }
int32_t Tag::color() const { return intForKey(TaskModelKeys::color()); }
void Tag::setColor(int32_t color) { setInt(TaskModelKeys::color(), color); }
double Tag::orderWeight() const { return doubleForKey(TaskModelKeys::orderWeight()).second; }
void Tag::setOrderWeight(double weight) { setDouble(TaskModelKeys::orderWeight(), weight); }

// The comparison is strict, so tags of equal weight are skipped: with weights 1, 2, 2 and 3, the
// tag after either 2 is the 3.
Tag* Tag::nextTag() const
{
    return dynamic_cast<Tag*>(ModelQueries::firstObject(
        database(), entity(),
        ModelQueries::statement("SELECT rowid AS rowid, * FROM %@ WHERE orderWeight>? ORDER BY orderWeight LIMIT 1",
                                entity(), {orderWeight()})));
}

// The descending order makes LIMIT 1 pick the nearest smaller weight: from 3 among 1, 2 and 3 it
// finds 2, not 1.
Tag* Tag::previousTag() const
{
    return dynamic_cast<Tag*>(ModelQueries::firstObject(
        database(), entity(),
        ModelQueries::statement(
            "SELECT rowid AS rowid, * FROM %@ WHERE orderWeight<? ORDER BY orderWeight DESC LIMIT 1", entity(),
            {orderWeight()})));
}
