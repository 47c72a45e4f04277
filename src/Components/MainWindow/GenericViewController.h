#pragma once
// The common base of the graph tab's view controllers; it adds nothing to
// the desktop's view controller, so a scene factory can make any of them.

#include "Platform/Kit/ViewController.h"

class GenericViewController : public Kit::ViewController {
    ZF_CLASS(GenericViewController)
public:
    GenericViewController() = default;
};
