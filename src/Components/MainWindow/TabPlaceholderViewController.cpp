/*
 * Shows the empty-state texts in a tab while taking part in selection synchronizing like a real
 * one. It is registered with one synchronizer at most, and leaves it when another is set or when
 * it is destroyed.
 */
#include "Components/MainWindow/TabPlaceholderViewController.h"

#include "Actions/ActionSupport.h"

ZF_DEFINE_CLASS(TabPlaceholderViewController, PlaceholderViewController)

TabPlaceholderViewController::TabPlaceholderViewController(const char* secondaryKey)
{
    setPrimaryString(ActionSupport::localized("PlaceholderNoTasksPrimary"));
    if (secondaryKey)
        setSecondaryString(ActionSupport::localized(secondaryKey));
}

TabPlaceholderViewController::~TabPlaceholderViewController()
{
    // The synchronizer holds a bare pointer to this object, which must not stay behind.
    if (_synchronizer)
        _synchronizer->unregisterObserver(this);
}

void TabPlaceholderViewController::setSelectionSynchronizer(SelectionSynchronizer* synchronizer)
{
    if (synchronizer == _synchronizer)
        return;
    if (_synchronizer)
        _synchronizer->unregisterObserver(this);
    _synchronizer = synchronizer;
    if (_synchronizer)
        _synchronizer->registerObserver(this);
}
