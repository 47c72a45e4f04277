#pragma once
// The handle on one tag.

#include "Model/Bridging/RowWrappers.h"
#include "Platform/Core/PasteboardItem.h"

#include <string>

class Tag;

class TagWrapper : public ModelObjectWrapper, public Platform::PasteboardWriting {
    ZF_CLASS(TagWrapper)
public:
    TagWrapper(Tag* tag, DatabaseWrapper* database);

    Tag* tag() const;
    ZCRDT::CRDTObject* crdtObject() const override;

    std::u16string title() const;
    // The single-line title, or "UntitledTag" when the title is empty.
    std::u16string titleForUI() const;
    void setTitle(const std::u16string& title);
    // The declared length of the title column; 0 before a database was opened.
    static int32_t maxLengthTitle();
    // Index into the tag palette.
    uint32_t color() const;
    void setColor(uint32_t color);
    // The neighbouring stored tag by order weight; null at either end.
    TagWrapper* nextTag() const;
    TagWrapper* previousTag() const;

    // The one private tag type; the payload of the row whatever type is asked.
    std::vector<std::string> writableTypes() const override;
    std::optional<std::string> pasteboardPropertyListForType(std::string_view type) const override;
};
