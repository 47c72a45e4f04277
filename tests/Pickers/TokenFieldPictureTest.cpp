// Pictures of the token field, light and dark: empty with its placeholder,
// with tokens and typed text, and focused with its picker open under it.

#include "Controls/TextualPickerView/TextualPickerConstants.h"
#include "Layout/AttributedStringGeometry.h"
#include "support/AppearanceSupport.h"
#include "support/KitTestSupport.h"
#include "support/PickerTestSupport.h"
#include "support/PixelSupport.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

#include <cmath>

namespace {

using PickerTest::TestTokenField;
using PickerTest::TokenList;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// Runs once for each appearance. The parameter also goes into the picture's file name, so the
// light run and the dark run do not overwrite each other.
class TokenFieldPicture : public ::testing::TestWithParam<Kit::Appearance> {};

TEST_P(TokenFieldPicture, EmptyWithTokensAndWithItsPickerOpen)
{
    KitTest::DesktopAppearance appearance(GetParam());
    QuilloryTest::VirtualMainLoop clock;
    ObjPtr<Kit::Window> window = KitTest::shownWindow({100, 100, 300, 330});
    auto panel = adopt(new BackgroundView({0, 0, 300, 330}));
    panel->setFillColor(Kit::Color(Kit::RGBA{0.93, 0.93, 0.94, 1}, Kit::RGBA{0.16, 0.16, 0.17, 1}));
    window->contentView()->addSubview(panel.get());
    PickerTest::TitleWidthLayout sizes(18);
    PickerTest::RecordingRenderer renderer;
    auto none = TokenList::of({});
    auto suggestions = TokenList::of({u"home", u"holiday", u"hobbies"});
    std::vector<ObjPtr<TokenList>> chips = {TokenList::of({}), TokenList::of({u"Work", u"Errands", u"Reading list"}),
                                            TokenList::of({u"Work"})};
    std::vector<ObjPtr<TestTokenField>> fields;
    for (size_t i = 0; i < chips.size(); ++i) {
        auto field = adopt(new TestTokenField({20, 0, 240, 22}));
        field->tokensLayout()->setTokenLayout(&sizes);
        field->tokensView()->setRenderer(&renderer);
        // Only the third field has anything to suggest; the other two query an empty list.
        field->suggestions = i == 2 ? static_cast<PickerContainerInterface*>(suggestions.get()) : none.get();
        field->setContainer(chips[i].get());
        field->setPlaceholderText(u"Add tags");
        // Measured after the container is set, because the height depends on the rows the tokens
        // take at a width of 240. The tops are 20, 90 and 160, which leaves the lower part of the
        // window to the third field's picker.
        double height = field->intrinsicContentSize().height;
        field->setFrame({20, 20 + 70.0 * double(i), 240, height});
        panel->addSubview(field.get());
        fields.push_back(field);
    }
    fields[1]->textView()->setString(u"gar");
    window->makeFirstResponder(fields[2]->textView());
    // Typed through the editor, not set as a string, so that the delayed query starts. All three
    // suggestions begin with "ho", and the first one is completed into the text.
    QTest::keyClicks(fields[2]->textView()->editor(), "ho");
    clock.run(0.3);
    ASSERT_TRUE(fields[2]->isPickerShown());
    clock.run(1.0);
    EXPECT_EQ(fields[2]->text(), u"home");

    QImage image = window->host()->grab().toImage();
    ASSERT_TRUE(KitTest::savePicture(image, std::string("pictures/token-field-") + KitTest::appearanceName(GetParam())));
    // The layout, the renderer and the suggestion lists are handed over as plain pointers and are
    // destroyed before the panel, so the fields leave it while those still exist.
    for (auto& field : fields)
        field->removeFromSuperview();
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, TokenFieldPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);

} // namespace
