/*
 * Translates a tag's title, color, neighbours and drag payload between the model object and the
 * types the interface uses. The tag is found by a cast on each call, and the title, color and
 * neighbour methods need that cast to succeed. Neighbours come back as wrappers from the
 * database's wrapper factory.
 */
#include "Model/Bridging/TagWrapper.h"

#include "Foundation/String.h"
#include "Model/Bridging/ColumnLength.h"
#include "Model/DataManager.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/DatabaseWrapperFactory.h"
#include "Model/Bridging/PasteboardPayload.h"
#include "Model/Bridging/WrapperTexts.h"
#include "Model/Tag.h"
#include "Model/TaskModelKeys.h"

ZF_DEFINE_CLASS(TagWrapper, ModelObjectWrapper)

TagWrapper::TagWrapper(Tag* tag, DatabaseWrapper* database) : ModelObjectWrapper(tag, database) {}

Tag* TagWrapper::tag() const { return dynamic_cast<Tag*>(object()); }
// The base class's uuid() reads through this override.
ZCRDT::CRDTObject* TagWrapper::crdtObject() const { return tag(); }
std::u16string TagWrapper::title() const
{
    // The retained string lives to the end of the statement, long enough for text() to read it.
    return WrapperTexts::text(tag()->retainedStringForKey(TaskModelKeys::title()).get());
}
std::u16string TagWrapper::titleForUI() const { return WrapperTexts::forUI(title(), "UntitledTag"); }

void TagWrapper::setTitle(const std::u16string& title)
{
    tag()->setTitle(ZFoundation::adopt(WrapperTexts::newString(title)).get());
}

uint32_t TagWrapper::color() const { return uint32_t(tag()->color()); }
// The cast keeps the bit pattern: 4294967295 is passed on as -1, which converts back to
// 4294967295.
void TagWrapper::setColor(uint32_t color) { tag()->setColor(int32_t(color)); }
TagWrapper* TagWrapper::nextTag() const { return database()->wrapperFactory()->wrapperForTag(tag()->nextTag()); }

TagWrapper* TagWrapper::previousTag() const
{
    return database()->wrapperFactory()->wrapperForTag(tag()->previousTag());
}

std::vector<std::string> TagWrapper::writableTypes() const { return {std::string(PasteboardTypes::TagUID)}; }

std::optional<std::string> TagWrapper::pasteboardPropertyListForType(std::string_view) const
{
    // Without a database or with a null client UUID this is an empty string, not nullopt.
    return PasteboardPayload::of(*this);
}

int32_t TagWrapper::maxLengthTitle() { return declaredColumnLength(DataManager::tagEntity(), "title"); }
