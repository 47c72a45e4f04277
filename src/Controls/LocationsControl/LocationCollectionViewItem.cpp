/*
 * Shows a stored location in a picker row that has no subtitle. Setting a location or reusing the
 * item goes through updateAppearance, which does nothing to the text until the view is loaded.
 */
#include "Controls/LocationsControl/LocationCollectionViewItem.h"

#include "Controls/LocationsControl/LocationRowView.h"

ZF_DEFINE_CLASS(LocationCollectionViewItem, PickerCollectionViewItem)

double LocationCollectionViewItem::itemSize(LocationWrapper* location, double width)
{
    // No location gives a height of 0.
    return location ? LocationRowView::heightFor(location->titleForUI(), {}, width) : 0;
}

void LocationCollectionViewItem::loadView()
{
    auto row = ZFoundation::adopt(new LocationRowView(false));
    setTextField(row->title());
    setView(row.get());
}

void LocationCollectionViewItem::setLocation(LocationWrapper* location)
{
    _location = location;
    updateAppearance();
}

void LocationCollectionViewItem::updateAppearance()
{
    PickerCollectionViewItem::updateAppearance();
    auto* row = LocationRowView::showingStateOf(*this);
    if (!row)
        return;
    // Without a location the old text stays in the label. With one, place() has to follow setText,
    // as the label's height is measured from its text.
    if (_location) {
        textField()->setText(_location->titleForUI());
        row->place();
    }
}

void LocationCollectionViewItem::prepareForReuse()
{
    PickerCollectionViewItem::prepareForReuse();
    // Drops the reference to the old location, so an item waiting for reuse doesn't keep it alive.
    setLocation(nullptr);
    setIsHidden(false);
}
