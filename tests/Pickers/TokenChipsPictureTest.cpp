// Pictures of the chips view in a field, light and dark: chips flowing over
// three lines, one selected with the keys in the chips, one hidden (its
// place kept), then the same with one chip's editor open, and an empty
// picker showing its placeholder.

#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/Label/ZXLabel.h"
#include "Controls/PickerControl/PickerCollectionViewItem.h"
#include "Controls/PickerControl/PickerViewController.h"
#include "Controls/TextualPickerView/PickerTokensView.h"
#include "Controls/TextualPickerView/TextualPickerConstants.h"
#include "Layout/AttributedStringGeometry.h"
#include "Platform/Kit/SystemColor.h"
#include "support/AppearanceSupport.h"
#include "support/KitTestSupport.h"
#include "support/PickerTestSupport.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// The smallest picker that can be shown. It is given no container, so it has nothing to list and
// shows its placeholder; picking returns the object unchanged and committing does nothing.
class PlaceholderPicker : public PickerViewController {
public:
    std::string analyticsScreenName() const override { return "Picture Picker"; }
    ObjPtr<ZFoundation::Object> _pick(ZFoundation::Object* o) override { return ObjPtr<ZFoundation::Object>(o); }
    void _commitPick(ZFoundation::Object*) override {}
    ObjPtr<PickerCollectionViewItem> itemForJumpAnimation(ZFoundation::Object*) override { return {}; }
    void loadView() override
    {
        auto background = adopt(new BackgroundView({0, 0, 180, 40}));
        auto label = adopt(new ZXLabel({12, 11, 156, 18}));
        label->setText(u"No matching tags");
        background->addSubview(label.get());
        // Adding the label to the background makes it part of the view, but the base class has to
        // be told separately that it is the placeholder.
        setLabelPlaceholder(label.get());
        setView(background.get());
    }
};

class TokenChipsPicture : public ::testing::TestWithParam<Kit::Appearance> {};

TEST_P(TokenChipsPicture, ChipsFlowSelectHideAndShowTheirEditor)
{
    KitTest::DesktopAppearance appearance(GetParam());
    ObjPtr<Kit::Window> window = KitTest::shownWindow({100, 100, 460, 240});
    auto panel = adopt(new BackgroundView({0, 0, 460, 240}));
    panel->setFillColor(Kit::SystemColor::controlBackground());
    window->contentView()->addSubview(panel.get());

    auto list = PickerTest::TokenList::of({u"Work", u"Home", u"Errands", u"Reading list", u"Garden",
                                           u"A longer title on its own", u"Car", u"Tax"});
    PickerTest::TitleWidthLayout sizes;
    // Both views draw through this one renderer, so its record mixes their chips.
    PickerTest::RecordingRenderer renderer;
    std::vector<ObjPtr<PickerTokensView>> views;
    for (int i = 0; i < 2; ++i) {
        // The fields stand at x 10 and 235, each 215 wide, which leaves 10 between them and at the
        // right edge of the panel.
        auto field = adopt(new BackgroundView({10 + i * 225.0, 10, 215, 120}));
        field->setFillColor(Kit::SystemColor::controlBackground());
        field->setHasStroke(true);
        field->setStrokeColor(Kit::SystemColor::separator());
        field->setCornerRadius(4);
        panel->addSubview(field.get());
        auto layout = adopt(new TextualPickerLayout);
        layout->setContainer(list.get());
        layout->setTokenLayout(&sizes);
        // 205 is the field's width less 5 on either side, the same width the view gets below. The
        // chips are laid out before the view asks for its height, which follows from the number of
        // lines: four lines need 4 * 22 + 3 * 5 = 103.
        layout->layoutTokens(205);
        auto view = adopt(new PickerTokensView(layout.get(), nullptr));
        view->setContainer(list.get());
        view->setRenderer(&renderer);
        view->setFrame({5, 5, 205, view->intrinsicContentSize().height});
        field->addSubview(view.get());
        views.push_back(view);
        EXPECT_EQ(layout->lastRowIndex(), 3) << "four lines of chips";
    }
    // Done after the view is in the window, because selecting also takes the keys, and a chip is
    // drawn as selected only while the view or its superview has them. The left field shows "Home"
    // selected and leaves a gap for "Reading list".
    views[0]->setSelectedItemIndex(1);
    views[0]->setHiddenItemIndex(3);
    // The right field shows "Errands" with its editor open and has no selection.
    views[1]->setModalToken(list->objects[2].get());

    auto picker = adopt(new PlaceholderPicker);
    picker->view()->setFrame({10, 140, 180, 40});
    panel->addSubview(picker->view());

    QImage image = window->host()->grab().toImage();
    ASSERT_TRUE(KitTest::savePicture(image, std::string("pictures/picker-chips-") + KitTest::appearanceName(GetParam())));
    // Counted after the grab, since grabbing is what paints the views and fills the record. The
    // record is not cleared first, so the count of one relies on the selected chip having been
    // painted once.
    size_t selected = 0;
    for (auto& d : renderer.drawn)
        selected += d.selected;
    EXPECT_EQ(selected, 1u) << "only the focused view shows its selection";
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, TokenChipsPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);

} // namespace
