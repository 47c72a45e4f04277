/*
 * Holds the class definition that pairs with ZF_CLASS in the header.
 */
#include "Components/MainWindow/GenericViewController.h"

ZF_DEFINE_CLASS(GenericViewController, Kit::ViewController)
