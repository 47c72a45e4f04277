// Pictures of the tags field, light and dark: tag chips in the seven
// colours, unselected and selected, and the field focused with its tag
// picker open under it.

#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/TagsControl/TagsControl.h"
#include "Model/Bridging/TagWrapper.h"
#include "Platform/Kit/GraphicsContext.h"
#include "support/AppearanceSupport.h"
#include "support/FacadeTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

namespace {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// Draws tag chips in a row, all selected.
class SelectedChips : public Kit::View {
public:
    // The view keeps bare pointers and takes no ownership, so the tags must live at least as long
    // as it does.
    SelectedChips(const Kit::Rect& frame, std::vector<TagWrapper*> tags) : View(frame), _tags(std::move(tags)) {}
    const ZFoundation::FoundationClass* getClass() const override { return &View::ownClass(); }
    bool isFlipped() const override { return true; }
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect&) override
    {
        double x = 0, y = 0;
        for (TagWrapper* tag : _tags) {
            Kit::Size size = _token.sizeOfToken(tag);
            // A chip that ends exactly at the right edge stays on its line. With chips 60 wide in
            // 300, x runs 0, 65, 130, 195, 260, and the fifth wraps because 260 + 60 is over 300.
            if (x + size.width > bounds().width()) {
                x = 0;
                y += size.height + 5;
            }
            // The empty optional means no chip's editor is open, which together with the selected
            // flag gives the dark fill.
            _token.drawToken(context, tag, true, std::nullopt, {x, y, size.width, size.height});
            x += size.width + 5;
        }
    }

private:
    std::vector<TagWrapper*> _tags;
    TagToken _token;
};

class TagsPicture : public FacadeTest::FacadeFixture, public ::testing::WithParamInterface<Kit::Appearance> {};

TEST_P(TagsPicture, ChipsInEveryColourAndThePicker)
{
    KitTest::DesktopAppearance appearance(GetParam());
    QuilloryTest::VirtualMainLoop clock;
    TaskWrapper* colourful = task(list("Home"), "colourful");
    TaskWrapper* typing = task(list("Home"), "typing");
    const char16_t* titles[] = {u"Urgent", u"Errands", u"Ideas", u"Garden", u"Work", u"Reading", u"Someday"};
    std::vector<TagWrapper*> tags;
    // The index picks both the title and the colour, so the seven tags cover colours 0 to 6 once
    // each.
    for (uint32_t i = 0; i < 7; ++i) {
        TagWrapper* t = facade->createNewTag();
        t->setTitle(titles[i]);
        t->setColor(i);
        colourful->addTag(t);
        tags.push_back(t);
    }
    for (const char16_t* title : {u"home", u"holiday", u"hobbies"}) {
        TagWrapper* t = facade->createNewTag();
        t->setTitle(title);
        // The list already holds 7, 8 and then 9 tags here, so these take colours 0, 1 and 2. They
        // go on no task and serve as matches for the typed "ho".
        t->setColor(uint32_t(tags.size() % 7));
        tags.push_back(t);
    }
    ASSERT_TRUE(facade->commitChanges());

    ObjPtr<Kit::Window> window = KitTest::shownWindow({100, 100, 340, 330});
    auto panel = adopt(new BackgroundView({0, 0, 340, 330}));
    panel->setFillColor(Kit::Color(Kit::RGBA{0.93, 0.93, 0.94, 1}, Kit::RGBA{0.16, 0.16, 0.17, 1}));
    window->contentView()->addSubview(panel.get());
    auto chips = adopt(new TagsControl({20, 20, 300, 22}));
    chips->setTask(colourful);
    // The height depends on how many lines the chips need, so it is read after the task is set.
    chips->setFrame({20, 20, 300, chips->intrinsicContentSize().height});
    panel->addSubview(chips.get());
    auto selected = adopt(new SelectedChips({20, 90, 300, 60}, {tags.begin(), tags.begin() + 7}));
    panel->addSubview(selected.get());
    auto field = adopt(new TagsControl({20, 170, 300, 22}));
    field->setTask(typing);
    panel->addSubview(field.get());
    window->makeFirstResponder(field->textView());
    QTest::keyClicks(field->textView()->editor(), "ho");
    // The picker has to be up after 0.3 s of virtual time. The further second lets scheduled work
    // finish before the picture is grabbed.
    clock.run(0.3);
    ASSERT_TRUE(field->isPickerShown());
    clock.run(1.0);
    EXPECT_EQ(chips->tokensLayout()->lastRowIndex(), 1) << "seven chips over two lines";

    QImage image = window->host()->grab().toImage();
    ASSERT_TRUE(KitTest::savePicture(image, std::string("pictures/tags-field-") + KitTest::appearanceName(GetParam())));
    // Both controls leave the window while their tasks and the facade still exist, since the
    // fixture is torn down after this body returns.
    field->removeFromSuperview();
    chips->removeFromSuperview();
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, TagsPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);

} // namespace
