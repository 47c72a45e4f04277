#pragma once
// The base of a picker's rows. A hidden row keeps its place and shows
// nothing (its copy is flying to the token field); a highlighted row is the
// picker's selected suggestion. Subclasses colour the two states in
// updateAppearance after calling this one.

#include "Controls/Label/ZXLabel.h"
#include "Platform/Kit/CollectionViewItem.h"
#include "Platform/Kit/ImageView.h"

class PickerCollectionViewItem : public Kit::CollectionViewItem {
    ZF_CLASS(PickerCollectionViewItem)
public:
    PickerCollectionViewItem() = default;

    bool isHidden() const { return _isHidden; }
    void setIsHidden(bool hidden);
    bool isHighlighted() const { return _isHighlighted; }
    void setIsHighlighted(bool highlighted);

    // The row's title and picture, when it has them.
    ZXLabel* textField() const { return _textField.get(); }
    void setTextField(ZXLabel* label);
    Kit::ImageView* imageView() const { return _imageView.get(); }
    void setImageView(Kit::ImageView* imageView);

    // Runs whenever either state changes. Here: a hidden row's background and
    // title turn clear and its picture hides.
    virtual void updateAppearance();
    // For the subclasses' updateAppearance: a shown row's background loses
    // its stroke and takes the accent fill while highlighted, and its title
    // the selected text colour then, the control text colour else. A hidden
    // row is left as updateAppearance made it.
    void showHighlight();

    void viewDidLoad() override;
    void prepareForReuse() override;

private:
    bool _isHidden = false;
    bool _isHighlighted = false;
    ZFoundation::ObjPtr<ZXLabel> _textField;
    ZFoundation::ObjPtr<Kit::ImageView> _imageView;
};
