/*
 * Supplies the class definition for CollectionViewItem, with ViewController as its base.
 */
#include "Platform/Kit/CollectionViewItem.h"

namespace Kit {

ZF_DEFINE_CLASS(CollectionViewItem, ViewController)

} // namespace Kit
