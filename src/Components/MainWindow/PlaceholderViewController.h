#pragma once
// The empty-state screen of the graph and the list: a picture and two lines
// of text, centred, on an optional fill. Setting a property shows nothing
// until updateContent; the owner calls it. The picture and the labels are
// outlets: loadOutlets makes and connects them, and a screen without them
// still loads (only the connected ones get texts and accessibility).

#include "Controls/BaseViews/GenericBackgroundView.h"
#include "Controls/Label/ZXLabel.h"
#include "Platform/Kit/Color.h"
#include "Platform/Kit/ImageView.h"
#include "Platform/Kit/ViewController.h"

#include <string>

class PlaceholderViewController : public Kit::ViewController {
    ZF_CLASS(PlaceholderViewController)
public:
    PlaceholderViewController();

    ZXLabel* primaryLabel() const { return _primaryLabel.get(); }
    void setPrimaryLabel(ZXLabel* label) { _primaryLabel = label; }
    ZXLabel* labelSecondary() const { return _labelSecondary.get(); }
    void setLabelSecondary(ZXLabel* label) { _labelSecondary = label; }
    Kit::ImageView* imageView() const { return _imageView.get(); }
    void setImageView(Kit::ImageView* imageView) { _imageView = imageView; }

    const std::u16string& primaryString() const { return _primaryString; }
    void setPrimaryString(const std::u16string& text) { _primaryString = text; }
    const std::u16string& secondaryString() const { return _secondaryString; }
    void setSecondaryString(const std::u16string& text) { _secondaryString = text; }
    bool hasFill() const { return _hasFill; }
    void setHasFill(bool hasFill) { _hasFill = hasFill; }
    const Kit::Color& fillColor() const { return _fillColor; }
    void setFillColor(const Kit::Color& color) { _fillColor = color; }

    // Pushes the properties to the views.
    virtual void updateContent();

    // The view is a GenericBackgroundView.
    GenericBackgroundView* backgroundView();
    void loadView() override;
    void viewDidLoad() override;

protected:
    // Makes the picture and the two labels inside the view and connects them.
    virtual void loadOutlets(Kit::View* view);

private:
    ZFoundation::ObjPtr<ZXLabel> _primaryLabel;
    ZFoundation::ObjPtr<ZXLabel> _labelSecondary;
    ZFoundation::ObjPtr<Kit::ImageView> _imageView;
    std::u16string _primaryString;
    std::u16string _secondaryString;
    bool _hasFill = true;
    Kit::Color _fillColor;
};
