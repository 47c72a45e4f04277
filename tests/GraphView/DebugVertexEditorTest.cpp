// The developer window of the in-place editor over a real model: with no
// tasks the pop-up is empty, both step buttons are off and the editor has
// no task; the buttons step through the tasks in the container's order and
// stop at either end; a task added elsewhere joins the pop-up without
// moving its selection; the screenshot is a PNG of the editor's picture.
// Pictures of the window in light and dark, into
// build/pictures/debug-vertex-editor-<light|dark>.png.
#include "Components/GraphView/DebugVertexEditingViewController.h"
#include "Components/GraphView/GraphVertexEditingViewController.h"
#include "Controls/AutoExpandingTextView/AutoExpandingTextView.h"
#include "Platform/Kit/Menu.h"
#include "Platform/Kit/MenuItem.h"
#include "Platform/Kit/TextView.h"
#include "support/AppearanceSupport.h"
#include "support/FacadeTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class DebugVertexEditor : public FacadeTest::FacadeFixture {
protected:
    void SetUp() override
    {
        FacadeTest::FacadeFixture::SetUp();
        Kit::Application::shared()->setActive(true);
        makeWindow();
    }
    // The window and its controls take the desktop's appearance as they are made.
    void makeWindow()
    {
        if (window)
            window->orderOut();
        window = KitTest::shownWindow({100, 100, 520, 560});
        debug = ZFoundation::adopt(new DebugVertexEditingViewController());
        debug->setOpensScreenshots(false);
        window->setContentView(debug->view());
    }
    void TearDown() override
    {
        debug->setDatabase(nullptr);
        window->orderOut();
        window = nullptr;
        debug = nullptr;
        FacadeTest::FacadeFixture::TearDown();
    }
    std::u16string shownTitle() { return debug->editor()->fieldTitle()->_textView()->string(); }
    void settle()
    {
        Platform::RunLoop::main()->runUntil(
            [] {
                QCoreApplication::processEvents();
                return false;
            },
            0.6);
    }

    ZFoundation::ObjPtr<Kit::Window> window;
    ZFoundation::ObjPtr<DebugVertexEditingViewController> debug;
};

} // namespace

TEST_F(DebugVertexEditor, WithoutTasksThePopUpIsEmptyAndNothingSteps)
{
    debug->setDatabase(facade.get());
    EXPECT_TRUE(debug->taskPopup()->menu()->items().empty());
    EXPECT_FALSE(debug->buttonPrevious()->isEnabled());
    EXPECT_FALSE(debug->buttonNext()->isEnabled());
    EXPECT_EQ(debug->editor()->task(), nullptr);
    debug->nextTask();
    EXPECT_EQ(debug->editor()->task(), nullptr);
}

TEST_F(DebugVertexEditor, TheButtonsStepThroughTheTasksAndStopAtTheEnds)
{
    ListWrapper* home = list("Home");
    task(home, "Sand the fence");
    task(home, "Paint the fence");
    ASSERT_TRUE(facade->commitChanges());
    debug->setDatabase(facade.get());
    ASSERT_EQ(debug->taskPopup()->menu()->items().size(), 2u);
    EXPECT_EQ(debug->taskPopup()->indexOfSelectedItem(), 0);
    const std::u16string first = shownTitle();
    EXPECT_EQ(debug->editor()->source(), debug->source());
    EXPECT_FALSE(debug->buttonPrevious()->isEnabled());
    EXPECT_TRUE(debug->buttonNext()->isEnabled());

    debug->nextTask();
    EXPECT_EQ(debug->taskPopup()->indexOfSelectedItem(), 1);
    EXPECT_NE(shownTitle(), first);
    EXPECT_TRUE(debug->buttonPrevious()->isEnabled());
    EXPECT_FALSE(debug->buttonNext()->isEnabled());
    // Past the last task nothing moves.
    const std::u16string last = shownTitle();
    debug->nextTask();
    EXPECT_EQ(debug->taskPopup()->indexOfSelectedItem(), 1);
    EXPECT_EQ(shownTitle(), last);
    debug->previousTask();
    EXPECT_EQ(shownTitle(), first);

    // A task added elsewhere joins the pop-up; the selection stays.
    task(home, "Water the plants");
    ASSERT_TRUE(facade->commitChanges());
    settle();
    EXPECT_EQ(debug->taskPopup()->menu()->items().size(), 3u);
    EXPECT_EQ(debug->taskPopup()->indexOfSelectedItem(), 0);
    EXPECT_TRUE(debug->buttonNext()->isEnabled());
}

TEST_F(DebugVertexEditor, TheScreenshotIsAPictureOfTheEditor)
{
    ListWrapper* home = list("Home");
    task(home, "Sand the fence");
    ASSERT_TRUE(facade->commitChanges());
    debug->setDatabase(facade.get());
    debug->expand();
    settle();
    std::optional<std::string> path = debug->takeScreenshot();
    ASSERT_TRUE(path.has_value());
    QImage saved(QString::fromStdString(*path));
    ASSERT_FALSE(saved.isNull());
    Kit::View* panel = debug->editor()->view();
    EXPECT_EQ(saved.width(), int(panel->bounds().width() * 2));
    EXPECT_EQ(saved.height(), int(panel->bounds().height() * 2));
    std::remove(path->c_str());

    // Collapsed at once while the switch is off: only the title row stays.
    debug->animateSwitch()->setOn(false);
    debug->collapse();
    EXPECT_TRUE(debug->editor()->isCollapsed());
    EXPECT_TRUE(debug->editor()->rows().front()->isHidden());
}

namespace {
class DebugVertexEditorPicture : public DebugVertexEditor, public ::testing::WithParamInterface<Kit::Appearance> {};
} // namespace

TEST_P(DebugVertexEditorPicture, TheWindowWithTheExpandedEditor)
{
    KitTest::DesktopAppearance desktop(GetParam());
    makeWindow();
    ListWrapper* home = list("Home");
    task(home, "Sand the fence");
    ASSERT_TRUE(facade->commitChanges());
    debug->setDatabase(facade.get());
    debug->expand();
    settle();
    window->layoutIfNeeded();
    QImage image = window->host()->grab().toImage();
    EXPECT_TRUE(KitTest::savePicture(image, std::string("pictures/debug-vertex-editor-") +
                                                KitTest::appearanceName(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Appearances, DebugVertexEditorPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
