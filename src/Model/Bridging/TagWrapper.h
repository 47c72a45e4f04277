#pragma once
// The handle on one tag.

#include "Model/Bridging/RowWrappers.h"

#include <string>

class Tag;

class TagWrapper : public ModelObjectWrapper {
    ZF_CLASS(TagWrapper)
public:
    TagWrapper(Tag* tag, DatabaseWrapper* database);

    Tag* tag() const;
    ZCRDT::CRDTObject* crdtObject() const override;

    std::u16string title() const;
    // The single-line title, or "UntitledTag" when the title is empty.
    std::u16string titleForUI() const;
    void setTitle(const std::u16string& title);
    // Index into the tag palette.
    uint32_t color() const;
    void setColor(uint32_t color);
    // The neighbouring stored tag by order weight; null at either end.
    TagWrapper* nextTag() const;
    TagWrapper* previousTag() const;
};
