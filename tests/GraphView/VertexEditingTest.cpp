// The in-place editor on the graph tab over a real list: a double click on
// a card opens it over the card with the title focused, Return stores a
// typed title in one commit and Escape closes it onto the card that shows
// the title; switching from one task to another takes one double click and
// reuses the editor; an open editor pushes the groups below it down by its
// overhang and lets them back on close; a press inside it hits its task;
// a task added by the adding command opens its editor once its fade-in
// ended; typing goes on through a new day, a clock set or a new time zone
// with every character and the keyboard kept. Pictures of the open editor with tags in light and dark, into
// build/pictures/vertex-editor-<light|dark>.png.
#include "Actions/AddingActions.h"
#include "Components/GraphView/GraphVertexEditingViewController.h"
#include "Components/GraphView/GraphVertexViewController.h"
#include "Components/GraphView/GraphViewConstants.h"
#include "Components/ListView/TaskEditingController.h"
#include "Controls/AutoExpandingTextView/AutoExpandingTextView.h"
#include "Controls/TagsControl/TagsControl.h"
#include "Controls/TextualPickerView/TaskTokenControl.h"
#include "Controls/TextualPickerView/TextualPickerTextView.h"
#include "Layout/AttributedStringGeometry.h"
#include "Model/Bridging/TagWrapper.h"
#include "Platform/Core/UnicodeText.h"
#include "Platform/Kit/TextView.h"
#include "support/AppearanceSupport.h"
#include "support/DateChangeEvents.h"
#include "support/EditorTestSupport.h"
#include "support/GraphTabSupport.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

namespace {

class VertexEditing : public GraphTabTest::GraphTabFixture {
protected:
    void SetUp() override
    {
        GraphTabTest::GraphTabFixture::SetUp();
        Kit::Application::shared()->setActive(true);
        first = task(home, "Sand the fence");
        second = task(home, "Paint the fence");
        facade->createNewEdge(first, second);
        loner = task(home, "Water the plants");
        ASSERT_TRUE(facade->commitChanges());
        show(home);
        ASSERT_TRUE(settled(3));
        window->layoutIfNeeded();
    }
    void TearDown() override
    {
        canvas()->endEditing();
        pause(0.5);
        GraphTabTest::GraphTabFixture::TearDown();
    }
    bool runUntil(const std::function<bool()>& done, double seconds = 5)
    {
        return Platform::RunLoop::main()->runUntil(
            [&] {
                QCoreApplication::processEvents();
                return done();
            },
            seconds);
    }
    void pause(double seconds)
    {
        runUntil([] { return false; }, seconds);
    }
    GraphVertexEditingViewController* editor(TaskWrapper* edited)
    {
        return dynamic_cast<GraphVertexEditingViewController*>(canvas()->editingViewController(edited));
    }
    void doubleClickCard(TaskWrapper* edited)
    {
        Kit::View* view = cardOf(edited);
        ASSERT_NE(view, nullptr);
        QTest::mouseDClick(KitTest::qtWindow(window.get()), Qt::LeftButton, {},
                           KitTest::qtPoint(view, {view->bounds().midX() + 40, view->bounds().midY()}));
    }
    // Open, expanded and with the title focused.
    bool opened(TaskWrapper* edited)
    {
        return runUntil([&] {
            GraphVertexEditingViewController* open = editor(edited);
            return open && !open->isCollapsed() && !open->heightConstraint() && open->rows().front()->alphaValue() == 1 &&
                   window->firstResponder() == open->fieldTitle()->_textView();
        });
    }
    // Closed and back in the pool, the card shown again.
    bool closed(TaskWrapper* edited)
    {
        return runUntil([&] { return !editor(edited) && !cardOf(edited)->isHidden(); });
    }
    double groupTop(TaskWrapper* member)
    {
        auto vertex = canvas()->graphLayout()->vertexLayoutForVertex(member->task());
        return vertex->group()->origin().y;
    }

    TaskWrapper* first = nullptr;
    TaskWrapper* second = nullptr;
    TaskWrapper* loner = nullptr;
};

} // namespace

TEST_F(VertexEditing, DoubleClickOpensTheEditorReturnStoresTheTitleInOneCommitAndEscapeCloses)
{
    ActionTest::RecordingAnalytics analytics;
    doubleClickCard(first);
    ASSERT_TRUE(opened(first));
    GraphVertexEditingViewController* open = editor(first);
    EXPECT_EQ(canvas()->editedTask(), first);
    EXPECT_EQ(canvas()->selectedObject(), first);
    EXPECT_TRUE(cardOf(first)->isHidden());
    EXPECT_EQ(open->view()->superview(), canvas());
    EXPECT_EQ(open->parentViewController(), controller.get());
    EXPECT_EQ(GraphView::stackingLevel(open->view()), 4);
    EXPECT_EQ(open->fieldTitle()->_textView()->string(), u"Sand the fence");
    // Its outline box starts where the card's does.
    Kit::View* card = cardOf(first);
    Kit::Rect box = open->editingView()->contentInset().inset(open->view()->frame(), true);
    EXPECT_EQ(box.origin, (Kit::Point{card->frame().minX() + GraphViewConstants::vertexContentInsetLeft,
                                      card->frame().minY() + GraphViewConstants::vertexContentInsetTop}));
    EXPECT_GT(box.height(), card->frame().height());

    GraphTabTest::CommitCounter counter;
    facade->addChangeObserver(&counter, &GraphTabTest::CommitCounter::didChange);
    KitTest::typeText(window.get(), "Sand the gate");
    EXPECT_EQ(counter.commits, 0) << "typing alone commits nothing";
    KitTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(counter.commits, 1);
    EXPECT_EQ(first->titleForUI(), u"Sand the gate");
    // Return again with the same text: no second commit.
    KitTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(counter.commits, 1);
    EXPECT_EQ(canvas()->editedTask(), first);

    KitTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(canvas()->editedTask(), nullptr);
    ASSERT_TRUE(closed(first));
    facade->removeChangeObserver(&counter);
    EXPECT_EQ(counter.commits, 1);
    EXPECT_EQ(canvas()->selectedObject(), first) << "Escape keeps the task selected";
    EXPECT_EQ(canvas()->recycledEditorsCount(), 1u);
    ASSERT_TRUE(runUntil([&] {
        auto* shown = dynamic_cast<GraphVertexViewController*>(
            canvas()->existingVertexViewController(*canvas()->graphLayout()->vertexLayoutForVertex(first->task())));
        return shown && shown->titleLabel()->string() == u"Sand the gate";
    }));
    EXPECT_EQ(analytics.screens, (std::vector<std::string>{"Vertex Editing", "-Vertex Editing"}));
}

TEST_F(VertexEditing, EditingSwitchesFromOneTaskToAnotherInOneStepAndReusesTheEditor)
{
    ActionTest::RecordingAnalytics analytics;
    doubleClickCard(first);
    ASSERT_TRUE(opened(first));
    GraphVertexEditingViewController* used = editor(first);
    // Opening it again changes nothing.
    EXPECT_TRUE(canvas()->edit(first));
    EXPECT_EQ(canvas()->openEditorsCount(), 1u);

    doubleClickCard(loner);
    EXPECT_EQ(canvas()->editedTask(), loner);
    EXPECT_EQ(canvas()->selectedObject(), loner);
    ASSERT_TRUE(opened(loner));
    ASSERT_TRUE(closed(first));
    EXPECT_EQ(canvas()->openEditorsCount(), 1u);
    EXPECT_EQ(editor(loner)->task(), loner);
    EXPECT_EQ(editor(loner)->fieldTitle()->_textView()->string(), u"Water the plants");
    // The click selecting the other card ended the first edit; the double click began the second.
    EXPECT_EQ(analytics.screens, (std::vector<std::string>{"Vertex Editing", "-Vertex Editing", "Vertex Editing"}));

    // Back to the first: the pooled editor serves it again.
    doubleClickCard(first);
    ASSERT_TRUE(opened(first));
    ASSERT_TRUE(closed(loner));
    EXPECT_EQ(canvas()->openEditorsCount() + canvas()->recycledEditorsCount(), 2u);
    EXPECT_TRUE(editor(first) == used || canvas()->recycledEditorsCount() == 1u);
    canvas()->endEditing();
    ASSERT_TRUE(closed(first));
    EXPECT_EQ(canvas()->recycledEditorsCount(), 2u);
    EXPECT_EQ(analytics.screens.back(), "-Vertex Editing");
    // Ending again when nothing is edited sends nothing.
    const size_t sent = analytics.screens.size();
    canvas()->endEditing();
    EXPECT_EQ(analytics.screens.size(), sent);
}

TEST_F(VertexEditing, AnOpenEditorPushesTheGroupsBelowByItsOverhangAndLetsThemBackOnClose)
{
    // The linked pair and the lone task stand in two groups, one above the other.
    TaskWrapper* upper = groupTop(first) < groupTop(loner) ? first : loner;
    TaskWrapper* lower = upper == first ? loner : first;
    ASSERT_NE(groupTop(upper), groupTop(lower));
    const double lowerBefore = groupTop(lower);
    auto vertex = canvas()->graphLayout()->vertexLayoutForVertex(upper->task());
    const double groupBottom = groupTop(upper) + vertex->group()->size().height;

    // The last card of the upper group is the one whose editor overhangs most.
    TaskWrapper* edited = upper;
    if (upper == first)
        edited = second;
    ASSERT_TRUE(canvas()->edit(edited));
    ASSERT_TRUE(opened(edited));
    Kit::View* panel = editor(edited)->view();
    const Kit::EdgeInsets in = panel->alignmentRectInsets();
    auto editedVertex = canvas()->graphLayout()->vertexLayoutForVertex(edited->task());
    const double editorBottom = editedVertex->frame().minY() + groupTop(upper) + panel->frame().height() - in.top - in.bottom;
    const double overhang = std::max(0.0, editorBottom - (groupBottom + GraphViewConstants::groupSpacing - in.bottom));
    ASSERT_GT(overhang, 0) << "the editor reaches past the gap below its group";
    EXPECT_DOUBLE_EQ(groupTop(lower), lowerBefore + overhang);

    // A press inside the editor where the group below would be hits the edited task.
    const Kit::Point inside{panel->frame().midX(), panel->frame().maxY() - in.bottom - 4};
    GraphLayoutVertex* hit = canvas()->vertexAtPoint(inside);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(canvas()->taskOfVertex(*hit).get(), edited);

    canvas()->endEditing();
    ASSERT_TRUE(closed(edited));
    EXPECT_DOUBLE_EQ(groupTop(lower), lowerBefore);
}

TEST_F(VertexEditing, FieldsCommitThroughTheSharedEditingLogicOneCommitEach)
{
    ASSERT_TRUE(canvas()->edit(loner));
    ASSERT_TRUE(opened(loner));
    GraphVertexEditingViewController* open = editor(loner);
    ASSERT_NE(open->implementation(), nullptr);
    EXPECT_EQ(open->implementation()->task(), loner);
    GraphTabTest::CommitCounter counter;
    facade->addChangeObserver(&counter, &GraphTabTest::CommitCounter::didChange);

    // Notes: focused, typed, and left by Tab.
    window->makeFirstResponder(open->fieldNotes()->_textView());
    KitTest::typeText(window.get(), "Twice a week");
    KitTest::keyClick(window.get(), Qt::Key_Tab);
    EXPECT_EQ(counter.commits, 1);
    EXPECT_EQ(loner->notes(), u"Twice a week");

    // The check box completes through the queue: one commit more.
    open->toggleCompletionFromMenu(nullptr);
    ASSERT_TRUE(runUntil([&] { return loner->isComplete() && ActionQueue::shared().isEmpty(); }));
    EXPECT_EQ(counter.commits, 2);

    // Closing commits nothing more.
    canvas()->endEditing();
    ASSERT_TRUE(closed(loner));
    facade->removeChangeObserver(&counter);
    EXPECT_EQ(counter.commits, 2);
}

TEST_F(VertexEditing, EveryFieldsTextStartsTogetherInsideItsBoxAndTheTitlesLineIsWhole)
{
    ASSERT_TRUE(canvas()->edit(second));
    ASSERT_TRUE(opened(second));
    GraphVertexEditingViewController* open = editor(second);
    AutoExpandingTextView* title = open->fieldTitle();
    AutoExpandingTextView* notes = open->fieldNotes();
    auto textX = [&](Kit::View* field, Kit::View* text) {
        return field->convertRectToView(text->frame(), open->view()).minX();
    };
    const double titleX = textX(title, title->_textView());
    EXPECT_EQ(textX(notes, notes->_textView()), titleX);
    // The token fields are boxes too: their text, placeholder and chips are no closer to the edge.
    for (TextualPickerView* field : {static_cast<TextualPickerView*>(open->tagsControl()),
                                     static_cast<TextualPickerView*>(open->delegatesControl()),
                                     static_cast<TextualPickerView*>(open->locationsControl())}) {
        SCOPED_TRACE(Platform::utf16ToUTF8(field->placeholderText()));
        EXPECT_EQ(textX(field, field->textView()), titleX);
        EXPECT_EQ(textX(field, field->tokensView()), titleX);
    }
    // The text view lies in the field's inset and holds a whole line, descenders included.
    double line = zx_size(Kit::AttributedString(u"Pay", title->textFont())).height;
    EXPECT_GE(title->_textView()->frame().height(), line);
    EXPECT_EQ(title->_textView()->frame().minY(), title->_inset());
    EXPECT_EQ(title->frame().height(), title->intrinsicContentSize().height);
}

// A new day, a clock set or a new time zone while the user types into the
// editor over a card: the graph reads its tasks again meanwhile, and every
// character stays, the field keeps the keyboard and the text is stored.
TEST_F(VertexEditing, TypingGoesOnThroughADayClockOrTimeZoneChange)
{
    ASSERT_TRUE(canvas()->edit(first));
    ASSERT_TRUE(opened(first));
    struct Field {
        const char* name;
        // The controls' own member: called through the editor's type, the
        // sanitizer takes the adjusted pointer for a wrong type.
        AutoExpandingTextView* (TaskEditorControls::*field)() const;
        std::u16string (TaskWrapper::*stored)() const;
    };
    const Field fields[] = {{"title", &TaskEditorControls::fieldTitle, &TaskWrapper::title},
                            {"notes", &TaskEditorControls::fieldNotes, &TaskWrapper::notes}};
    for (const Field& f : fields) {
        for (const DateChangeTest::DateChangeEvent& e : DateChangeTest::dateChangeEvents) {
            SCOPED_TRACE(std::string(f.name) + ", " + e.name);
            GraphVertexEditingViewController* open = editor(first);
            ASSERT_NE(open, nullptr);
            AutoExpandingTextView* field = (open->*f.field)();
            window->makeFirstResponder(field->_textView());
            field->_textView()->selectAll();
            KitTest::typeText(window.get(), "Sand ");
            e.fire();
            ASSERT_TRUE(settled(3));
            pause(0.1);
            EXPECT_EQ(canvas()->editedTask(), first) << "the editor stays open";
            EXPECT_EQ(editor(first), open) << "over the same card";
            EXPECT_EQ(window->firstResponder(), field->_textView()) << "the field keeps the keyboard";
            KitTest::typeText(window.get(), e.name);
            const std::string typed = std::string("Sand ") + e.name;
            EXPECT_EQ(Platform::utf16ToUTF8(field->_textView()->string()), typed);
            KitTest::keyClick(window.get(), Qt::Key_Tab);
            EXPECT_EQ(Platform::utf16ToUTF8((first->*f.stored)()), typed);
        }
    }
}

namespace {
// Hands a new task to the graph tab as the main window does: inside the
// command, before its commit reaches the graph's container.
class EditingContext : public ActionTest::RecordingContext {
public:
    EditingContext(DatabaseWrapper* database, Kit::Window* window, GraphViewController* tab)
        : RecordingContext(database, window), _tab(tab)
    {
    }
    void editNewTask(TaskWrapper* task) override
    {
        RecordingContext::editNewTask(task);
        _tab->editNewTask(task);
    }

private:
    GraphViewController* _tab;
};
} // namespace

TEST_F(VertexEditing, ANewTaskFromTheAddingCommandOpensItsEditorOnceItsFadeInEnded)
{
    EditingContext editing(facade.get(), window.get(), controller.get());
    ActionQueue::shared().setContext(&editing);
    Action::enqueue(ZFoundation::adopt<Action>(new AddTaskAction(home)).get());
    ASSERT_TRUE(runUntil([&] { return editing.editing != nullptr && ActionQueue::shared().isEmpty(); }));
    ActionQueue::shared().setContext(context.get());
    ZFoundation::ObjPtr<TaskWrapper> made(dynamic_cast<TaskWrapper*>(editing.editing.get()));
    ASSERT_NE(made, nullptr);
    bool fadingWhenOpened = true;
    ASSERT_TRUE(runUntil([&] {
        if (editor(made.get()) && fadingWhenOpened)
            fadingWhenOpened = canvas()->isAnimatingRelayout() || canvas()->changingLayout() > 0;
        return editor(made.get()) != nullptr;
    }));
    EXPECT_FALSE(fadingWhenOpened);
    ASSERT_TRUE(opened(made.get()));
    EXPECT_EQ(canvas()->selectedObject(), made.get());
    KitTest::typeText(window.get(), "Call the plumber");
    KitTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(made->titleForUI(), u"Call the plumber");
    // The pending edit is over once the editor was scrolled into sight.
    ASSERT_TRUE(runUntil([&] { return canvas()->objectToEditAfterLayout() == nullptr; }));
}

TEST_F(VertexEditing, ANewTasksTitleTypedThroughADateChangeIsKept)
{
    EditingContext editing(facade.get(), window.get(), controller.get());
    ActionQueue::shared().setContext(&editing);
    size_t shown = 3;
    for (const DateChangeTest::DateChangeEvent& e : DateChangeTest::dateChangeEvents) {
        SCOPED_TRACE(e.name);
        editing.editing = nullptr;
        Action::enqueue(ZFoundation::adopt<Action>(new AddTaskAction(home)).get());
        ASSERT_TRUE(runUntil([&] { return editing.editing != nullptr && ActionQueue::shared().isEmpty(); }));
        ZFoundation::ObjPtr<TaskWrapper> made(dynamic_cast<TaskWrapper*>(editing.editing.get()));
        ASSERT_NE(made, nullptr);
        ASSERT_TRUE(opened(made.get()));
        ++shown;
        KitTest::typeText(window.get(), "Water ");
        e.fire();
        ASSERT_TRUE(settled(shown));
        pause(0.1);
        EXPECT_EQ(canvas()->editedTask(), made.get());
        EXPECT_EQ(window->firstResponder(), editor(made.get())->fieldTitle()->_textView()) << "the title keeps the keyboard";
        KitTest::typeText(window.get(), e.name);
        KitTest::keyClick(window.get(), Qt::Key_Escape);
        EXPECT_EQ(Platform::utf16ToUTF8(made->title()), std::string("Water ") + e.name);
        ASSERT_TRUE(closed(made.get()));
    }
    ActionQueue::shared().setContext(context.get());
}

namespace {
class VertexEditorPicture : public VertexEditing, public ::testing::WithParamInterface<Kit::Appearance> {};
} // namespace

TEST_P(VertexEditorPicture, OpenEditorWithTags)
{
    KitTest::DesktopAppearance desktop(GetParam());
    for (const char16_t* title : {u"Garden", u"Weekend"}) {
        TagWrapper* tag = facade->createNewTag();
        tag->setTitle(title);
        second->addTag(tag);
    }
    second->setNotes(u"Two coats, white");
    ASSERT_TRUE(facade->commitChanges());
    ASSERT_TRUE(canvas()->edit(second));
    ASSERT_TRUE(opened(second));
    pause(0.4);
    window->layoutIfNeeded();
    GraphVertexEditingViewController* open = editor(second);
    QImage image = window->host()->grab().toImage();
    EXPECT_TRUE(KitTest::savePicture(image, std::string("pictures/vertex-editor-") + KitTest::appearanceName(GetParam())));
    // The panel's fill is the editor's colour.
    const double scale = image.devicePixelRatio();
    Kit::View* panel = open->view();
    QPoint at = KitTest::qtPoint(panel, {panel->bounds().maxX() - 22, panel->bounds().maxY() - 40});
    at = QPoint(int(at.x() * scale), int(at.y() * scale));
    EXPECT_TRUE(KitTest::pixelIs(image, at.x(), at.y(), GraphViewConstants::editorBackgroundColor().qColor(), 12))
        << KitTest::describePixel(image, at.x(), at.y());
}

INSTANTIATE_TEST_SUITE_P(Appearances, VertexEditorPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
