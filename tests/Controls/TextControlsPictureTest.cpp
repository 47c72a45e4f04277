// Draws the text controls side by side into build/text-controls-light.png and
// build/text-controls-dark.png, to look at.
#include "Controls/AutoExpandingTextView/AutoExpandingTextView.h"
#include "Controls/Label/ZXLabel.h"
#include "Controls/SegmentedControl/SegmentedControl.h"
#include "Controls/StaticTextView/StaticTextView.h"
#include "Controls/TextFields/ZXTextField.h"
#include "support/AppearanceSupport.h"
#include "support/EditorTestSupport.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

// Runs once per appearance. The pictures are meant for the eye, so the test checks only that they
// could be saved.
class TextControlsPicture : public ::testing::TestWithParam<Appearance> {
protected:
    // Members are built before the test body runs, so the appearance is already in place when the
    // window and its controls are created.
    KitTest::DesktopAppearance desktop{GetParam()};
};

TEST_P(TextControlsPicture, AllTextControlsInOneWindow)
{
    auto window = KitTest::shownWindow({100, 100, 420, 400});
    window->host()->setAutoFillBackground(true);
    View* content = window->contentView();

    auto title = adopt(new AutoExpandingTextView({20, 290, 380, 90}));
    title->set_minHeight(40);
    // The text set next has 24 characters, twice the limit, so the picture shows how the control
    // presents text that is too long.
    title->lengthLimit = 12;
    title->setText(u"A title that is too long");
    auto notes = adopt(new AutoExpandingTextView({20, 200, 380, 80}));
    notes->setTextFont(Font::systemFont(13));
    notes->set_minHeight(40);
    notes->set_placeholderString(u"Notes");
    auto mail = adopt(new ZXTextField({20, 150, 185, 36}));
    mail->setStringValue(u"someone@example.org");
    auto wrong = adopt(new ZXTextField({215, 150, 185, 36}));
    wrong->setStringValue(u"not an address");
    // Puts the error look beside the normal one at the same size, for comparison.
    wrong->setPreset(ZXTextFieldPreset::error());
    auto password = adopt(new ZXSecureTextField({20, 104, 185, 36}));
    password->setStringValue(u"secret");
    auto label = adopt(new ZXLabel({215, 110, 185, 24}));
    label->setText(u"Due tomorrow");
    auto segmented = adopt(new SegmentedControl({20, 60, 240, 28}));
    segmented->setSegmentCount(3);
    segmented->setLabel(u"All", 0);
    segmented->setLabel(u"Open", 1);
    segmented->setLabel(u"Done", 2);
    segmented->setSelectedSegment(0);
    auto consent = adopt(new StaticTextView({20, 6, 380, 44}));
    consent->setString(u"Static text wraps over several lines where a label would not fit on one line.");
    // The list needs its element type spelled out because the controls have different classes.
    for (View* v : std::initializer_list<View*>{title.get(), notes.get(), mail.get(), wrong.get(), password.get(),
                                                label.get(), segmented.get(), consent.get()})
        content->addSubview(v);
    // Focus goes to one field so that the picture shows the focused border next to unfocused ones.
    // Settling afterwards lets pending layout and painting finish before the window is grabbed.
    window->makeFirstResponder(mail.get());
    KitTest::settle();

    QImage image = window->host()->grab().toImage();
    // The appearance is part of the name, so the second run does not overwrite the first picture.
    EXPECT_TRUE(KitTest::savePicture(image, std::string("text-controls-") + KitTest::appearanceName(GetParam())));
    window->orderOut();
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, TextControlsPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
