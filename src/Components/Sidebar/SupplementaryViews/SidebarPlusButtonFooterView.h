#pragma once
// The footer under the user's lists: the "Add New" button at its leading
// edge, at the button's own width and the footer's height. The controller
// gives the button its action and accessibility identifier.

#include "Controls/Button/ZXButton.h"

class SidebarPlusButtonFooterView : public Kit::View {
    ZF_CLASS(SidebarPlusButtonFooterView)
public:
    explicit SidebarPlusButtonFooterView(const Kit::Rect& frame = {});

    static const std::string& reuseIdentifier();
    ZXButton* button() const { return _button.get(); }

    void layout() override;

protected:
    ~SidebarPlusButtonFooterView() override;

private:
    ZFoundation::ObjPtr<ZXButton> _button;
};
