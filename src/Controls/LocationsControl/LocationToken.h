#pragma once
// A location's chip, drawn and measured as a delegate's: the title in the
// system font with no background; while selected, in the selection's text
// colour on a rounded accent background, 3 points in from its left edge.

#include "Controls/DelegatesControl/DelegateToken.h"

class LocationToken : public DelegateToken {};
