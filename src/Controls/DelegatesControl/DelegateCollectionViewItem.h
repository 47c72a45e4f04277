#pragma once
// One row of the delegate picker: a person's name (a stored delegate's, or
// the full name of a person of the address book), filled with the accent
// colour while highlighted. A row is at least 31 high and grows for a name
// that wraps; measured heights are kept per text and width, a bounded
// number of them. A hidden row (its copy flying to the field) keeps its
// place and shows nothing.

#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/PickerControl/PickerCollectionViewItem.h"

class DelegateCollectionViewItem : public PickerCollectionViewItem {
    ZF_CLASS(DelegateCollectionViewItem)
public:
    static constexpr const char* identifier = "DelegateCollectionViewItem";
    // Heights kept before the cache starts over.
    static constexpr size_t heightCacheLimit = 512;

    DelegateCollectionViewItem() = default;

    // A DelegateWrapper or a PickableContact; anything else keeps the text.
    ZFoundation::Object* delegate() const { return _delegate.get(); }
    void setDelegate(ZFoundation::Object* delegate);

    // The name a row shows for the object: a stored delegate's full name of
    // its person when the book has it, else its name for the interface; a
    // person's full name; empty for anything else.
    static std::u16string textFor(ZFoundation::Object* object);
    // The row's height for the object at the width.
    static double itemSize(ZFoundation::Object* object, double width);
    static size_t heightCacheSize();

    void loadView() override;
    void updateAppearance() override;
    void prepareForReuse() override;

private:
    ZFoundation::ObjPtr<ZFoundation::Object> _delegate;
};
