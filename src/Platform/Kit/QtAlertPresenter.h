#pragma once
// Alerts as Qt message boxes: a sheet is a window-modal box over the
// window (or over the sheet already there), opened without blocking; a
// modal alert is an application-modal box run to its end. Each button's
// object name is its identifier.

#include "Platform/Kit/Alert.h"

namespace Kit {

class QtAlertPresenter : public AlertPresenter {
public:
    void presentSheet(Alert* alert, Window* window, Alert* over) override;
    long runModal(Alert* alert) override;
};

} // namespace Kit
