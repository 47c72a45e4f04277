#include "Controls/DelegatesControl/DelegateCollectionViewItem.h"

#include "Controls/DelegatesControl/Containers/PickableContact.h"
#include "Controls/DelegatesControl/DelegatesControlConstants.h"
#include "Layout/AttributedStringGeometry.h"
#include "Model/Bridging/DelegateWrapper.h"

#include <algorithm>
#include <cmath>
#include <map>

ZF_DEFINE_CLASS(DelegateCollectionViewItem, PickerCollectionViewItem)

using C = DelegatesControlConstants;

namespace {

std::map<std::pair<std::u16string, double>, double>& heightCache()
{
    static std::map<std::pair<std::u16string, double>, double> cache;
    return cache;
}

double textHeight(const std::u16string& text, double width)
{
    return std::ceil(geom_heightForWidth(Kit::AttributedString(text, C::nameFont()), std::max(1.0, width)));
}

// The row's background, which keeps its name vertically centred.
class DelegateRowView : public BackgroundView {
public:
    using BackgroundView::BackgroundView;
    const ZFoundation::FoundationClass* getClass() const override { return &BackgroundView::ownClass(); }
    void resizeSubviewsWithOldSize(Kit::Size) override { place(); }
    void place()
    {
        if (!name)
            return;
        double width = bounds().width() - 2 * C::nameHorizontalInset;
        double room = bounds().height() - C::nameVerticalPadding;
        double height = std::min(room, textHeight(name->text(), width));
        name->setFrame({C::nameHorizontalInset, std::round((bounds().height() - height) / 2), width, height});
    }
    ZXLabel* name = nullptr;
};

} // namespace

std::u16string DelegateCollectionViewItem::textFor(ZFoundation::Object* object)
{
    if (auto* delegate = dynamic_cast<DelegateWrapper*>(object)) {
        if (std::optional<Contact> person = delegate->contact()) {
            std::u16string name = ContactUtilities::formattedFullName(*person);
            if (!name.empty())
                return name;
        }
        return delegate->nameForUI();
    }
    if (auto* person = dynamic_cast<PickableContact*>(object))
        return person->contact_FormattedFullName();
    return {};
}

double DelegateCollectionViewItem::itemSize(ZFoundation::Object* object, double width)
{
    auto key = std::pair(textFor(object), width);
    auto& cache = heightCache();
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    double height = std::max(C::minimumItemHeight,
                             textHeight(key.first, width - 2 * C::nameHorizontalInset) + C::nameVerticalPadding);
    if (cache.size() >= heightCacheLimit)
        cache.clear();
    cache[key] = height;
    return height;
}

size_t DelegateCollectionViewItem::heightCacheSize() { return heightCache().size(); }

void DelegateCollectionViewItem::loadView()
{
    auto background = ZFoundation::adopt(new DelegateRowView({0, 0, 200, C::minimumItemHeight}));
    background->setCornerRadius(C::itemCornerRadius);
    auto name = ZFoundation::adopt(new ZXLabel({C::nameHorizontalInset, 7, 200 - 2 * C::nameHorizontalInset, 17}));
    name->setFont(C::nameFont());
    background->addSubview(name.get());
    background->name = name.get();
    setTextField(name.get());
    setView(background.get());
}

void DelegateCollectionViewItem::setDelegate(ZFoundation::Object* delegate)
{
    _delegate = delegate;
    updateAppearance();
}

void DelegateCollectionViewItem::updateAppearance()
{
    PickerCollectionViewItem::updateAppearance();
    if (!isViewLoaded())
        return;
    showHighlight();
    if (dynamic_cast<DelegateWrapper*>(_delegate.get()) || dynamic_cast<PickableContact*>(_delegate.get())) {
        textField()->setText(textFor(_delegate.get()));
        if (auto* row = dynamic_cast<DelegateRowView*>(view()))
            row->place();
    }
}

void DelegateCollectionViewItem::prepareForReuse()
{
    PickerCollectionViewItem::prepareForReuse();
    setDelegate(nullptr);
}
