// The tags field over a real database: typed titles make or take tags,
// the colour picker for a new tag, removing chips, the task changing, the
// tag picker's rows and header, the tag chip's look, and the picker layout.

#include "Controls/TagsControl/TagCollectionViewItem.h"
#include "Controls/TagsControl/TagsContainerAdapter.h"
#include "Controls/TagsControl/TagsControl.h"
#include "Controls/TagsControl/TagsPickerLayout.h"
#include "Model/Bridging/TagWrapper.h"
#include "Platform/Kit/ColorsManagerWrapper.h"
#include "Platform/Kit/GraphicsContext.h"
#include "support/ActionTestSupport.h"
#include "support/FacadeTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/NotificationCounter.h"
#include "support/PixelSupport.h"
#include "support/RecordingView.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>

namespace {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// Starts a test with the task "edited" without tags, two committed tags, "Work" and "weekend",
// that are free to assign, and a focused tags field showing the task. Tests then type into the
// field and compare the task, the field's container and the number of commits.
class TagsFieldFixture : public FacadeTest::FacadeFixture {
protected:
    void SetUp() override
    {
        FacadeFixture::SetUp();
        edited = task(list("Home"), "edited");
        work = tag(u"Work");
        tag(u"weekend");
        ASSERT_TRUE(facade->commitChanges());
        window = KitTest::shownWindow({100, 100, 400, 300});
        field = adopt(new TagsControl({20, 240, 240, 22}));
        field->setTask(edited);
        window->contentView()->addSubview(field.get());
        other = adopt(new KitTest::RecordingView("other", {20, 20, 100, 20}, nullptr));
        window->contentView()->addSubview(other.get());
        window->makeFirstResponder(field->textView());
        // Created last, so the commit made above is not counted and a test starts from zero.
        commits = std::make_unique<QuilloryTest::NotificationCounter>(facade->database()->didCommitNotification());
    }
    void TearDown() override
    {
        // The counter goes first because it is tied to the facade's database. The field then
        // leaves the window and is released before the base class takes the facade down.
        commits.reset();
        field->removeFromSuperview();
        field = nullptr;
        FacadeFixture::TearDown();
    }
    // Leaves the new tag uncommitted; the caller commits, which lets several tags share one
    // commit.
    TagWrapper* tag(const char16_t* title)
    {
        TagWrapper* t = facade->createNewTag();
        t->setTitle(title);
        return t;
    }
    TagWrapper* tagTitled(const std::u16string& title)
    {
        return TagsContainerAdapter::tagTitled(facade.get(), title);
    }
    // Keys go straight to the text editor, whichever view is first responder. A key meant for the
    // chips has to be sent through the window instead.
    void type(const char* text) { QTest::keyClicks(field->textView()->editor(), text); }
    void key(Qt::Key k) { QTest::keyClick(field->textView()->editor(), k); }

    // Declared before the window and the field, so it is destroyed after them.
    QuilloryTest::VirtualMainLoop clock;
    TaskWrapper* edited = nullptr;
    TagWrapper* work = nullptr;
    ObjPtr<Kit::Window> window;
    ObjPtr<TagsControl> field;
    ObjPtr<KitTest::RecordingView> other;
    std::unique_ptr<QuilloryTest::NotificationCounter> commits;
};

TEST_F(TagsFieldFixture, ANewTitleMakesATagSavesItThenTheColourIsASecondCommit)
{
    ActionTest::RecordingAnalytics analytics;
    uint64_t tagsBefore = facade->containerTags()->objectsCount();
    type("garden");
    key(Qt::Key_Return);
    TagWrapper* garden = tagTitled(u"garden");
    ASSERT_NE(garden, nullptr);
    EXPECT_EQ(facade->containerTags()->objectsCount(), tagsBefore + 1);
    EXPECT_TRUE(edited->hasTag(garden));
    EXPECT_EQ(commits->count, 1) << "titled, assigned and saved in one commit";
    // The new tag, its selected chip and its commit are checked before the clock moves, so they
    // must be in place as soon as Return is handled. The colour picker is looked for after a short
    // run.
    EXPECT_EQ(field->selectedToken(), garden);
    clock.run(0.01);
    ASSERT_NE(field->colorPickerWindowController(), nullptr);
    EXPECT_TRUE(field->colorPickerWindowController()->isVisible()) << "the colour picker opens for the new tag";
    EXPECT_EQ(field->tokensView()->modalToken(), garden);
    // Swatches are numbered like the tag colours, so the picker opens on the colour the tag
    // already has.
    EXPECT_EQ(field->colorPicker()->selectedIndex(), int(garden->color()));
    clock.run(1.0);

    ColorPicker* picker = field->colorPicker();
    // The rectangle is in the picker's own coordinates. Swatch 4 stands for colour 4, which is
    // also the number in the analytics event.
    Kit::Rect swatch = ColorPicker::swatchRect(4);
    KitTest::click(picker, {swatch.midX(), swatch.midY()});
    EXPECT_EQ(garden->color(), 4u);
    EXPECT_EQ(commits->count, 2) << "the colour is a second commit";
    // Comparing the whole list also proves that making and assigning the tag recorded no event of
    // its own.
    EXPECT_EQ(analytics.events, std::vector<std::string>{"Color/New Tag Color/Color 4"});

    key(Qt::Key_Escape);
    clock.run(1.0);
    EXPECT_FALSE(field->colorPickerWindowController()->isVisible());
    EXPECT_EQ(field->tokensView()->modalToken(), nullptr);
    EXPECT_EQ(window->firstResponder(), field->textView()) << "closing the colour picker goes back to the text";
}

TEST_F(TagsFieldFixture, AColourWithoutAChosenTagChangesAndReportsNothing)
{
    ActionTest::RecordingAnalytics analytics;
    uint32_t before = work->color();
    auto picker = adopt(new ColorPickerViewController);
    picker->picker()->setSelectedIndex(5);
    // The action is called by hand with a picker the field did not open, while no tag is waiting
    // for a colour. Index 5 must therefore go nowhere: no commit, no event, and "Work" keeps its
    // colour.
    field->colorChanged(picker->picker());
    EXPECT_EQ(commits->count, 0);
    EXPECT_TRUE(analytics.events.empty());
    EXPECT_EQ(work->color(), before);
}

TEST_F(TagsFieldFixture, ATitleInUseTakesThatTagWhateverItsCase)
{
    uint64_t tagsBefore = facade->containerTags()->objectsCount();
    type("work");
    key(Qt::Key_Return);
    EXPECT_TRUE(edited->hasTag(work)) << "the existing tag is assigned";
    EXPECT_EQ(facade->containerTags()->objectsCount(), tagsBefore) << "no second tag";
    EXPECT_EQ(commits->count, 1);
    clock.run(0.01);

    window->makeFirstResponder(field->textView());
    // Second round, with the tag already on the task. "WORK" finds the same tag, so the commit
    // count and the single chip stay as they were, yet the typed text is still cleared.
    type("WORK");
    key(Qt::Key_Return);
    EXPECT_EQ(commits->count, 1) << "a tag the task already has: nothing to commit";
    EXPECT_EQ(field->container()->objectsCount(), 1u);
    EXPECT_EQ(field->text(), u"");
}

TEST_F(TagsFieldFixture, RemovingAChipRemovesTheTagFromTheTask)
{
    // The tag is added through the model and not through the field, so the one object asserted
    // below shows that the container follows the task.
    edited->addTag(work);
    ASSERT_TRUE(facade->commitChanges());
    // Drops the commit made by the preparation, so that the removal alone is counted.
    commits->count = 0;
    ASSERT_EQ(field->container()->objectsCount(), 1u);
    // With no text before the cursor, the first Backspace selects the last chip, here index 0. The
    // second one removes it.
    key(Qt::Key_Backspace);
    EXPECT_EQ(field->tokensView()->selectedItemIndex(), 0);
    // Sent through the window because the chips now have the keys; the key helper would type into
    // the text editor.
    KitTest::keyClick(window.get(), Qt::Key_Backspace);
    EXPECT_FALSE(edited->hasTag(work));
    EXPECT_EQ(commits->count, 1);
    EXPECT_EQ(field->container()->objectsCount(), 0u);
    EXPECT_NE(tagTitled(u"Work"), nullptr) << "the tag itself stays";
}

TEST_F(TagsFieldFixture, APickAssignsTheTagAndTheTaskChangeReplacesTheContainers)
{
    // "we" fits "weekend" and not "Work", so the first row of the first section is the tag picked
    // below.
    type("we");
    clock.run(0.3);
    ASSERT_TRUE(field->isPickerShown());
    TagPickerViewController* picker = field->tagPickerViewController();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->container()->sectionTitle(0), u"SUGGESTIONS");
    picker->pickItemAtIndexPath({0, 0});
    TagWrapper* weekend = tagTitled(u"weekend");
    EXPECT_TRUE(edited->hasTag(weekend));
    EXPECT_EQ(commits->count, 1);

    // Both addresses are kept for identity checks. After the task changes they are compared but
    // not followed, because the old containers may be gone.
    PickerContainerMutableInterface* chips = field->container();
    PickerContainerInterface* suggestions = picker->container();
    field->setTask(edited);
    EXPECT_EQ(field->container(), chips) << "the same task keeps its containers";
    EXPECT_EQ(picker->container(), suggestions);
    TaskWrapper* second = task(list("Work"), "second");
    ASSERT_TRUE(facade->commitChanges());
    field->setTask(second);
    EXPECT_NE(field->container(), chips);
    EXPECT_EQ(field->container()->objectsCount(), 0u);
    EXPECT_EQ(picker->task(), second);
    // Neither tag is on the second task, so both can be offered again, including the "weekend"
    // just given to the first task.
    EXPECT_EQ(picker->container()->objectsCount(), 2u);

    window->makeFirstResponder(field->textView());
    type("w");
    clock.run(1.0);
    ASSERT_TRUE(field->isPickerShown());
    // Clearing the task while the picker is open must close it as well as drop the container. The
    // closing is checked after the clock has run.
    field->setTask(nullptr);
    clock.run(1.0);
    EXPECT_FALSE(field->isPickerShown()) << "no task: the picker closes";
    EXPECT_EQ(field->container(), nullptr);
}

TEST_F(TagsFieldFixture, PickerRowsShowTheirTagAndAReusedRowTheNewOne)
{
    TagWrapper* weekend = tagTitled(u"weekend");
    weekend->setColor(3);
    ASSERT_TRUE(facade->commitChanges());
    auto item = adopt(new TagCollectionViewItem);
    (void)item->view();
    item->setTag(work);
    EXPECT_EQ(item->textField()->text(), u"Work");
    item->setIsHighlighted(true);
    EXPECT_TRUE(item->colorLabel()->hasStroke()) << "a highlighted swatch is ringed";
    // Reuse has to drop both the tag and the highlight, or the next tag would appear with the
    // state of the last one.
    item->prepareForReuse();
    EXPECT_EQ(item->tag(), nullptr);
    EXPECT_FALSE(item->isHighlighted());
    item->setTag(weekend);
    EXPECT_EQ(item->textField()->text(), u"weekend");
    EXPECT_EQ(item->colorLabel()->fillColor().rgba(), Kit::ColorsManagerWrapper::colorForIndex(3)->rgba());
    item->setIsHidden(true);
    EXPECT_EQ(item->textField()->text(), u"weekend") << "a hidden row keeps its title";
    // One line of title in a width of 200 gives 21, the row height used in most of the layout
    // cases further down.
    EXPECT_DOUBLE_EQ(TagCollectionViewItem::heightFor(work, 200), 21);
}

TEST(TagTokenTest, MeasuresItsTitleAndFillsDarkOnlyWhenSelectedWithoutAnEditor)
{
    // This test has no fixture to start the application, and Qt needs one before it can measure or
    // draw text.
    KitTest::startApplication();
    // A token that is no tag and has no colour of its own. It is drawn with colour 0, which is why
    // the expected colours below use index 0.
    struct Token : ZFoundation::Object, TokenInterface {
        const ZFoundation::FoundationClass* getClass() const override { return nullptr; }
        std::u16string tokenTitle() const override { return u"Garden"; }
    };
    auto chip = adopt(new Token);
    TagToken token;
    Kit::Size size = token.sizeOfToken(chip.get());
    // The limits are so large that the title stays on one line and is not cut.
    Kit::Size title = geom_sizeForWidth(TagToken::titleOf(chip.get()), 1e6, 1e6);
    // The title is rounded up before the margins are added: a title of 40.2 by 14.5 gives a chip
    // of 47 by 19.
    EXPECT_DOUBLE_EQ(size.width, std::ceil(title.width) + 6);
    EXPECT_DOUBLE_EQ(size.height, std::ceil(title.height) + 4);

    struct Case {
        bool selected;
        // Empty means no editor is open, true that this chip's editor is open, and false that
        // another chip's is. Either value turns the dark fill off, even for a selected chip.
        std::optional<bool> modal;
        bool dark;
    } cases[] = {{false, std::nullopt, false}, {true, std::nullopt, true}, {true, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        QImage image(60, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image's pixels are read.
            QPainter painter(&image);
            Kit::GraphicsContext context(painter);
            token.drawToken(context, chip.get(), c.selected, c.modal, {0, 0, size.width, size.height});
        }
        Kit::Color expected = c.dark ? *Kit::ColorsManagerWrapper::darkBackgroundColorForIndex(0)
                                     : *Kit::ColorsManagerWrapper::colorForIndex(0);
        // The probe lies one pixel in from the left edge and in the last row but one, where the
        // chip's fill is expected. A chip 19 high is read at row 17.
        EXPECT_TRUE(KitTest::pixelIs(image, 1, int(size.height) - 2, expected.qColor(), 12))
            << c.selected << " " << (c.modal ? int(*c.modal) : -1) << " " << KitTest::describePixel(image, 1, int(size.height) - 2);
    }
}

// Heights are grouped by section, while the expected headers and rows are flat lists in section
// order.
struct LayoutCase {
    const char* name;
    double width;
    std::vector<std::vector<double>> heights;
    std::vector<Kit::Rect> headers;
    std::vector<Kit::Rect> rows;
    double contentHeight;
};

TEST(TagsPickerLayoutTest, RowsStackUnderTheirHeader)
{
    // A header is 14 high with 5 below it, so rows start at 19; a row of 21 ends at 40 and the
    // next starts at 45. A new section starts 15 below the last row, at 55. Heights are rounded up
    // before stacking, so 20.5 also puts the next row at 45. A section without rows gets no
    // header, and with no rows at all the content is still 22 high.
    const LayoutCase cases[] = {
        {"empty", 200, {}, {}, {}, 22},
        {"an empty section", 200, {{}}, {}, {}, 22},
        {"one row", 200, {{21}}, {{0, 0, 200, 14}}, {{0, 19, 200, 21}}, 40},
        {"three rows", 200, {{21, 21, 42}}, {{0, 0, 200, 14}}, {{0, 19, 200, 21}, {0, 45, 200, 21}, {0, 71, 200, 42}}, 113},
        {"fractional heights round outward", 200, {{20.5, 21}}, {{0, 0, 200, 14}}, {{0, 19, 200, 21}, {0, 45, 200, 21}}, 66},
        {"every section is laid out", 150, {{21}, {21, 21}},
         {{0, 0, 150, 14}, {0, 55, 150, 14}}, {{0, 19, 150, 21}, {0, 74, 150, 21}, {0, 100, 150, 21}}, 121},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        TagsPickerLayout layout;
        layout.prepare(c.width, c.heights);
        std::vector<Kit::Rect> headers;
        for (auto& [section, frame] : layout.sectionHeaders())
            headers.push_back(frame);
        EXPECT_EQ(headers, c.headers);
        std::vector<Kit::Rect> rows;
        // The rectangle is larger than the content of all the cases, so no row is left out.
        for (auto& [path, frame] : layout.itemsInRect({0, 0, 1000, 1000}))
            rows.push_back(frame);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(layout.contentSize(), (Kit::Size{c.width, c.contentHeight}));
        // A repeated width keeps the prepared layout; a change of one point asks for a new one.
        EXPECT_FALSE(layout.shouldInvalidateForWidth(c.width));
        EXPECT_TRUE(layout.shouldInvalidateForWidth(c.width + 1));
        EXPECT_EQ(layout.supplementaryViewAttributes(Kit::CollectionElementKindSectionFooter, {0, 0}), std::nullopt);
        // Section 5 lies beyond the sections of all the cases and must give an empty result.
        // Footers do not exist, even for section 0.
        EXPECT_EQ(layout.supplementaryViewAttributes(Kit::CollectionElementKindSectionHeader, {5, 0}), std::nullopt);
    }
}

} // namespace
