#pragma once
// A section header of the sidebar: one label, filling the header, that the
// sidebar's controller sets to the section's title.

#include "Controls/Label/ZXLabel.h"

class SidebarCollectionHeaderView : public Kit::View {
    ZF_CLASS(SidebarCollectionHeaderView)
public:
    explicit SidebarCollectionHeaderView(const Kit::Rect& frame = {});

    // The reuse identifier: the class's name.
    static const std::string& reuseIdentifier();
    ZXLabel* label() const { return _label.get(); }

    void layout() override;

protected:
    ~SidebarCollectionHeaderView() override;

private:
    ZFoundation::ObjPtr<ZXLabel> _label;
};
