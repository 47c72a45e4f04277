/*
 * Keeps a row's hidden and highlighted states and turns them into colours. The setters store a
 * changed state and call the virtual updateAppearance, which applies the hidden look; subclasses
 * then call showHighlight for the look of a shown row. States set before the view exists are kept
 * and applied when it loads.
 */
#include "Controls/PickerControl/PickerCollectionViewItem.h"

#include "Components/MainWindow/PickerControlConstants.h"
#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/Label/ZXLabel.h"
#include "Platform/Kit/ImageView.h"
#include "Platform/Kit/SystemColor.h"

ZF_DEFINE_CLASS(PickerCollectionViewItem, Kit::CollectionViewItem)

void PickerCollectionViewItem::setIsHidden(bool hidden)
{
    if (hidden == _isHidden)
        return;
    // Stored before the call, because updateAppearance reads the field.
    _isHidden = hidden;
    updateAppearance();
}

void PickerCollectionViewItem::setIsHighlighted(bool highlighted)
{
    if (highlighted == _isHighlighted)
        return;
    _isHighlighted = highlighted;
    updateAppearance();
}

void PickerCollectionViewItem::setTextField(ZXLabel* label)
{
    _textField = label;
}

void PickerCollectionViewItem::setImageView(Kit::ImageView* imageView)
{
    _imageView = imageView;
}

void PickerCollectionViewItem::updateAppearance()
{
    // Nothing is lost by returning here: viewDidLoad calls this method again once there is a view.
    if (!isViewLoaded())
        return;
    // Colours are only cleared here. A row shown again gets them back from showHighlight, while
    // its picture returns through setHidden below.
    if (auto* background = dynamic_cast<BackgroundView*>(view()); background && _isHidden) {
        const Kit::Color clear(0, 0, 0, 0);
        background->setFillColor(clear);
        if (_textField)
            _textField->setTextColor(clear);
    }
    if (_imageView)
        _imageView->setHidden(_isHidden);
}

void PickerCollectionViewItem::showHighlight()
{
    if (!isViewLoaded() || _isHidden)
        return;
    if (auto* background = dynamic_cast<BackgroundView*>(view())) {
        if (background->hasStroke()) {
            background->setHasStroke(false);
            background->setNeedsDisplay();
        }
        // The fill is on exactly while the row is highlighted, and a redraw is requested only when
        // it flips.
        if (background->hasFill() != _isHighlighted) {
            background->setHasFill(_isHighlighted);
            background->setNeedsDisplay();
        }
        // Set for an unhighlighted row as well, which replaces the clear colour left from being
        // hidden.
        background->setFillColor(Kit::SystemColor::selectedContentBackground());
    }
    if (_textField)
        _textField->setTextColor(_isHighlighted ? Kit::Color(1, 1, 1) : Kit::SystemColor::controlText());
}

void PickerCollectionViewItem::viewDidLoad()
{
    CollectionViewItem::viewDidLoad();
    if (auto* background = dynamic_cast<BackgroundView*>(view()))
        background->setCornerRadius(PickerControlConstants::itemCornerRadius);
    updateAppearance();
}

void PickerCollectionViewItem::prepareForReuse()
{
    CollectionViewItem::prepareForReuse();
    // Going through the setters refreshes the look only if a state was set. For a row that was
    // both hidden and highlighted, the first refresh still sees the highlight and the second
    // removes it.
    setIsHidden(false);
    setIsHighlighted(false);
}
