// The list's editor row over a real model in a shown window: it opens with
// the title focused, commits a typed title once (without echoing it back
// into the field) and notes on Escape, gives, changes and removes a due date
// in single commits, never writes a deleted task, turns overdue at the due
// moment and after the clock or time zone changes, keeps typed text and the
// keyboard through a new day, a clock set or a new time zone (a new task's
// title too), shows a sync merge without committing, and lays its fields
// out for the row's width.
#include "Components/ListView/RowViews/ListTableRowView.h"
#include "Components/ListView/RowViews/TaskEditingTableCellView.h"
#include "Components/ListView/TaskEditingController.h"
#include "Components/MainWindow/GlobalConstants.h"
#include "Components/MainWindow/TaskListViewConstants.h"
#include "Components/Sidebar/ContainerNode.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Components/TaskLinkingUI/OverlayEditorWindowController.h"
#include "Actions/ActionSelectors.h"
#include "Controls/AutoExpandingTextView/AutoExpandingTextView.h"
#include "Controls/Button/ZXButton.h"
#include "Controls/CheckBox/CheckBox.h"
#include "Controls/TagsControl/TagsControl.h"
#include "Controls/TextualPickerView/TaskTokenControl.h"
#include "Controls/TagsIndicator/TagsIndicatorView.h"
#include "Foundation/DateUtilities.h"
#include "Layout/AttributedStringGeometry.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/TaskModelKeys.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/UnicodeText.h"
#include "Platform/Kit/DateTimeField.h"
#include "Platform/Kit/Menu.h"
#include "Platform/Kit/MenuItem.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/ActionCounter.h"
#include "support/AppearanceSupport.h"
#include "support/DateChangeEvents.h"
#include "support/EditorTestSupport.h"
#include "support/ListTabSupport.h"
#include "support/PixelSupport.h"
#include "support/TestClock.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <QDateTimeEdit>

#include <cmath>
#include <functional>

namespace {

// A list that follows the clock, as the sidebar makes it.
struct DateList {
    const char* name;
    TasksContainerWrapper* (DatabaseWrapper::*container)();
    TaskGraphContainerWrapper* (DatabaseWrapper::*graph)();
};
const DateList todayList{"Today", &DatabaseWrapper::containerDueToday, &DatabaseWrapper::graphContainerDueToday};
const DateList overdueList{"Overdue", &DatabaseWrapper::containerOverdueTasks, &DatabaseWrapper::graphContainerOverdue};

class TaskEditor : public ListTabTest::ListTabFixture {
protected:
    void SetUp() override
    {
        ListTabTest::ListTabFixture::SetUp();
        commits = ZFoundation::adopt(new ActionCounter());
        facade->addChangeObserver(commits.get(), &ActionCounter::count);
    }
    void TearDown() override
    {
        other.reset();
        facade->removeChangeObserver(commits.get());
        ListTabTest::ListTabFixture::TearDown();
    }
    // Shows the list with the task's editor open.
    void openEditor(TaskWrapper* edited)
    {
        if (!node)
            show(ZFoundation::adopt(new ListContainerNode(home)).get());
        clickRow(rowOf(edited));
        controller->setEditedTask(edited, true);
        settle();
    }
    int rowOf(TaskWrapper* t) { return int(node->container()->indexOfObject(t)); }
    // A click on a button, and the short delay before its action.
    void press(Kit::View* button)
    {
        KitTest::click(button, {button->bounds().midX(), button->bounds().midY()});
        QTest::qWait(150);
        Platform::RunLoop::main()->runUntil([] { return false; }, 0.05);
    }
    void settle()
    {
        Platform::RunLoop::main()->runUntil([] { return false; }, TaskListViewController::editorAnimationDuration + 0.1);
        window->layoutIfNeeded();
        table()->tile();
    }
    TaskEditingTableCellView* cell() { return controller->editingCell(); }
    TaskEditingController* editing() { return cell()->implementation(); }
    std::string sql(const std::string& text) { return DatabaseTest::dump(facade->database(), text.c_str()); }
    std::string row(TaskWrapper* t, const char* columns)
    {
        return sql(std::string("SELECT ") + columns + " FROM tasks WHERE id=" + std::to_string(t->objectID()));
    }
    bool titleIsFocused()
    {
        return window->firstResponder() == cell()->fieldTitle()->_textView();
    }
    // A committed task with notes and a due date (the default one).
    TaskWrapper* dueTask(const char* title, const char16_t* notes)
    {
        TaskWrapper* made = task(home, title);
        made->setNotes(notes);
        made->setHasDueDate(true);
        return facade->commitChanges() ? made : nullptr;
    }
    // The clock at a whole second of now, and the editor open on a task with
    // notes and the default due date.
    TaskWrapper* openDueTaskEditor(QuilloryTest::TestClock& clock)
    {
        clock.seconds = std::floor(Platform::absoluteTimeNow());
        TaskWrapper* t = dueTask("Call the plumber", u"About the kitchen tap");
        if (t)
            openEditor(t);
        return t;
    }
    // Another device that took this one's tasks: its copy of a task, by title.
    TaskWrapper* copyOnOtherDevice(const char* title)
    {
        other = std::make_unique<MainDataProvider>();
        if (!other->initWithDataOverrides({}) || !other->updateWithJSONData(facade->JSONDataToCommit(stamp).value_or("")))
            return nullptr;
        std::string id = DatabaseTest::dump(other->database(), ("SELECT id FROM tasks WHERE title='" + std::string(title) + "'").c_str());
        return id.empty() ? nullptr : other->taskWithID(std::stoll(id));
    }
    // The other device's commit, merged into this one's database.
    bool mergeFromOtherDevice()
    {
        return other->commitChanges() && facade->updateWithJSONData(other->JSONDataToCommit(stamp).value_or(""));
    }

    // Shows a date list (Today, Overdue) held as the tabs hold the node they show.
    void showHeld(const DateList& list)
    {
        auto held = ZFoundation::adopt(new ContainerNode(u"", u"", u"", nullptr, nullptr,
                                                          (facade.get()->*list.container)(),
                                                          (facade.get()->*list.graph)()));
        held->lockInterfaces();
        show(held.get());
    }
    // Takes the held list away and deletes the tasks, for the next case.
    void leaveHeld(std::initializer_list<TaskWrapper*> made)
    {
        controller->setSource(nullptr);
        static_cast<ContainerNode*>(node.get())->unlockInterfaces();
        node->container()->unlockUI();
        node = nullptr;
        for (TaskWrapper* t : made)
            facade->deleteObject(t);
        ASSERT_TRUE(facade->commitChanges());
    }

    ZFoundation::ObjPtr<ActionCounter> commits;
    std::unique_ptr<MainDataProvider> other;
    int64_t stamp = 0;
};

} // namespace

TEST_F(TaskEditor, OpensFocusedCommitsATypedTitleOnceAndNotesOnEscape)
{
    TaskWrapper* milk = task(home, "Buy milk");
    task(home, "Water the plants");
    ASSERT_TRUE(facade->commitChanges());
    openEditor(milk);
    ASSERT_NE(cell()->superview(), nullptr);
    ASSERT_EQ(cell()->superview()->superview(), table()->rowViewAtRow(1, false)) << "the editor is in the edited row";
    EXPECT_EQ(cell()->task(), milk);
    EXPECT_TRUE(titleIsFocused());
    EXPECT_EQ(cell()->fieldTitle()->_textView()->selectedRange().length, 8u) << "the whole title is selected";
    EXPECT_FALSE(cell()->needsToBeActivated());

    // Typing replaces the selection; nothing is written until Return.
    int before = commits->calls;
    KitTest::typeText(window.get(), "Buy oat milk");
    EXPECT_EQ(commits->calls, before);
    EXPECT_EQ(milk->title(), u"Buy milk");
    KitTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(commits->calls, before + 1);
    EXPECT_EQ(row(milk, "title"), "Buy oat milk\n");
    EXPECT_EQ(cell()->fieldTitle()->_textView()->string(), u"Buy oat milk");
    update();
    EXPECT_EQ(cell()->fieldTitle()->_textView()->string(), u"Buy oat milk") << "the own commit is not echoed";

    // Return again, with the text unchanged, writes nothing.
    KitTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(commits->calls, before + 1);

    // Notes typed, then Escape: the notes are written as the editor closes.
    window->makeFirstResponder(cell()->fieldNotes()->_textView());
    KitTest::typeText(window.get(), "Semi-skimmed");
    KitTest::keyClick(window.get(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(controller->editedTask(), nullptr);
    EXPECT_EQ(commits->calls, before + 2);
    EXPECT_EQ(row(milk, "title, notes"), "Buy oat milk|Semi-skimmed\n");
    EXPECT_EQ(cell()->task(), nullptr);
    EXPECT_EQ(table()->selectedRow(), 1);

    // Opened again: focused again only after the cell moves to a window anew.
    openEditor(milk);
    EXPECT_EQ(cell()->fieldTitle()->_textView()->string(), u"Buy oat milk");
    EXPECT_EQ(cell()->fieldNotes()->_textView()->string(), u"Semi-skimmed");
}

TEST_F(TaskEditor, SwitchingTasksCommitsTheTypedTitleToTheTaskLeft)
{
    TaskWrapper* first = task(home, "First");
    TaskWrapper* second = task(home, "Second");
    ASSERT_TRUE(facade->commitChanges());
    openEditor(first);
    KitTest::typeText(window.get(), "First, renamed");
    int before = commits->calls;
    cell()->setTask(second);
    EXPECT_EQ(commits->calls, before + 1);
    EXPECT_EQ(row(first, "title"), "First, renamed\n");
    EXPECT_EQ(row(second, "title"), "Second\n");
    EXPECT_EQ(cell()->fieldTitle()->_textView()->string(), u"Second");

    // The same task again: nothing ends, nothing refreshes.
    cell()->fieldTitle()->_textView()->setString(u"typed, not sent");
    cell()->setTask(second);
    EXPECT_EQ(cell()->fieldTitle()->_textView()->string(), u"typed, not sent");
    EXPECT_EQ(commits->calls, before + 1);
}

// Each case starts from a task's due-date state and presses the due-date
// button: the date the task then has, all in one commit. A new task comes
// with a date a week ahead; rows that came without one (an import, a peer)
// get the default date rather than an inherited or absent one.
TEST_F(TaskEditor, TheDueDateButtonGivesADateInOneCommit)
{
    QuilloryTest::TestClock clock;
    clock.seconds = Platform::absoluteTimeNow();
    struct Case {
        const char* name;
        // Empty: the row has no date at all.
        std::optional<double> stored;
        // None: the default date.
        std::optional<double> expected;
    };
    double kept = std::floor(clock.seconds) + 3 * 86400;
    const Case cases[] = {
        {"a row without a date", std::nullopt, std::nullopt},
        {"a date kept while the flag was off", kept, kept},
        {"a stored date of zero", 0.0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskWrapper* t = task(home, c.name);
        if (c.stored)
            t->setDueDate(*c.stored);
        else
            t->dbObject()->setObject(TaskModelKeys::dueDate(), ZFoundation::Null::null());
        t->setHasDueDate(false);
        ASSERT_TRUE(facade->commitChanges());
        if (node) {
            update();
            controller->setEditedTask(nullptr, false);
        }
        openEditor(t);
        ZXButton* button = cell()->buttonDueDate();
        EXPECT_EQ(button->title(), std::optional<std::u16string>(u"Add Due Date"));
        EXPECT_TRUE(cell()->dueTimePicker()->isHidden());
        EXPECT_TRUE(cell()->buttonRemoveDueDate()->isHidden());

        int before = commits->calls;
        press(button);
        EXPECT_EQ(commits->calls, before + 1);
        double date = c.expected.value_or(TaskEditingController::defaultDueDate());
        EXPECT_EQ(row(t, "hasDueDate"), "1\n");
        EXPECT_DOUBLE_EQ(std::stod(row(t, "dueDate")), date);
        EXPECT_DOUBLE_EQ(t->dueDate(), date);
        EXPECT_TRUE(t->hasDueDate());
        EXPECT_FALSE(t->isOverdue());
        EXPECT_TRUE(button->isSelected());
        EXPECT_EQ(button->title(), std::optional<std::u16string>(editing()->dueDateText(date)));
        EXPECT_FALSE(cell()->dueTimePicker()->isHidden());
        EXPECT_FALSE(cell()->buttonRemoveDueDate()->isHidden());
        EXPECT_EQ(button->contentInset().left, 5) << "the open picker widens the button";
        ASSERT_NE(editing()->dueDatePickerOverlay(), nullptr);
        EXPECT_TRUE(editing()->dueDatePickerOverlay()->isVisible());
        editing()->dueDatePickerOverlay()->dismissOverlay();
        Platform::RunLoop::main()->runUntil([] { return false; }, 0.5);
        EXPECT_FALSE(button->isSelected());
        EXPECT_EQ(button->contentInset().left, 0);
    }
}

TEST_F(TaskEditor, TheInlineFieldChangesAndTheRemoveButtonTakesTheDateAway)
{
    TaskWrapper* t = task(home, "Renew the passport");
    double original = std::floor(Platform::absoluteTimeNow() / 60) * 60 + 2 * 86400;
    t->setDueDate(original);
    t->setHasDueDate(true);
    ASSERT_TRUE(facade->commitChanges());
    openEditor(t);
    Kit::DateTimeField* field = cell()->dueTimePicker();
    EXPECT_FALSE(field->isHidden());
    EXPECT_DOUBLE_EQ(field->dateValue(), original);

    // A step of the field's day section, as the up arrow makes it.
    int before = commits->calls;
    field->editor()->setDateTime(field->editor()->dateTime().addDays(1));
    EXPECT_EQ(commits->calls, before + 1);
    EXPECT_DOUBLE_EQ(std::stod(row(t, "dueDate")), original + 86400);
    EXPECT_EQ(cell()->buttonDueDate()->title(), std::optional<std::u16string>(editing()->dueDateText(original + 86400)));
    EXPECT_EQ(editing()->overdueTimerDate(), std::optional<double>(original + 86400));

    // Removed: the flag goes, the stored date stays, the controls hide.
    press(cell()->buttonRemoveDueDate());
    EXPECT_EQ(commits->calls, before + 2);
    EXPECT_EQ(row(t, "hasDueDate"), "0\n");
    EXPECT_DOUBLE_EQ(std::stod(row(t, "dueDate")), original + 86400);
    EXPECT_TRUE(field->isHidden());
    EXPECT_TRUE(cell()->buttonRemoveDueDate()->isHidden());
    EXPECT_EQ(cell()->buttonDueDate()->title(), std::optional<std::u16string>(u"Add Due Date"));
    EXPECT_FALSE(editing()->hasOverdueTimer());
}

TEST_F(TaskEditor, ADeletedTaskIsNeverWritten)
{
    ZFoundation::ObjPtr<TaskWrapper> t(task(home, "Gone soon"));
    t->setHasDueDate(true);
    task(home, "Stays");
    ASSERT_TRUE(facade->commitChanges());
    openEditor(t.get());
    facade->deleteObject(t.get());
    ASSERT_TRUE(t->isDeleted());
    int before = commits->calls;
    cell()->fieldTitle()->_textView()->setString(u"Written after the deletion");
    editing()->titleChanged(cell()->fieldTitle());
    editing()->notesChanged(cell()->fieldNotes());
    editing()->setDueDate(Platform::absoluteTimeNow() + 3600);
    editing()->clearDueDate(cell()->buttonRemoveDueDate());
    editing()->editDueDate(cell()->buttonDueDate());
    editing()->toggleCompletion(cell()->checkBox());
    EXPECT_EQ(commits->calls, before);
    EXPECT_TRUE(ActionQueue::shared().isEmpty());
    EXPECT_TRUE(t->hasDueDate());
    EXPECT_EQ(t->title(), u"Gone soon");
}

// The test clock is the model's "now"; the virtual loop is the timers'.
TEST_F(TaskEditor, TheTextsTurnOverdueAtTheDueMomentAndAfterTheClockIsSet)
{
    QuilloryTest::TestClock clock;
    TaskWrapper* t = openDueTaskEditor(clock);
    ASSERT_NE(t, nullptr);
    QuilloryTest::VirtualMainLoop loop;
    auto titleColor = [&] { return cell()->fieldTitle()->_textColor().qColor(); };
    auto notesColor = [&] { return cell()->fieldNotes()->_textColor().qColor(); };
    const QColor overdue = GlobalConstants::overdueTextColor().qColor();

    editing()->setDueDate(clock.seconds + 60);
    EXPECT_EQ(editing()->overdueTimerDate(), std::optional<double>(clock.seconds + 60));
    clock.seconds += 59;
    loop.run(59);
    EXPECT_NE(titleColor(), overdue);
    clock.seconds += 2;
    loop.run(2);
    EXPECT_EQ(titleColor(), overdue) << "no user action needed";
    EXPECT_EQ(notesColor(), overdue);
    EXPECT_EQ(cell()->dueTimePicker()->textColor().qColor(), overdue);
    EXPECT_FALSE(editing()->hasOverdueTimer());

    // A date an hour ahead, then the system clock is set half an hour on:
    // the timer follows the new clock instead of the old hour.
    editing()->setDueDate(clock.seconds + 3600);
    EXPECT_NE(titleColor(), overdue);
    clock.seconds += 1800;
    Platform::NotificationCenter::defaultCenter().post(ZFoundation::DateUtilities::SystemClockDidChangeNotification);
    loop.run(1799);
    EXPECT_NE(titleColor(), overdue);
    clock.seconds += 1801;
    loop.run(2);
    EXPECT_EQ(titleColor(), overdue);

    // Overdue reached while the timer waited for a later moment: a new
    // time zone refreshes the colours at once.
    editing()->setDueDate(clock.seconds + 600);
    EXPECT_NE(titleColor(), overdue);
    clock.seconds += 601;
    Platform::NotificationCenter::defaultCenter().post(ZFoundation::DateUtilities::SystemTimeZoneDidChangeNotification);
    EXPECT_EQ(titleColor(), overdue);
}

// The due moment's timer comes when the loop's clock says so: with the
// wall clock a little behind it (a step back too small for the clock
// watcher to report), or at the very moment, when the task is not yet
// overdue. It waits out the rest instead of leaving the texts as they were.
TEST_F(TaskEditor, ADueMomentTimerThatComesTooEarlyWaitsOutTheRest)
{
    QuilloryTest::TestClock clock;
    TaskWrapper* t = openDueTaskEditor(clock);
    ASSERT_NE(t, nullptr);
    QuilloryTest::VirtualMainLoop loop;
    const QColor overdue = GlobalConstants::overdueTextColor().qColor();
    for (double behind : {0.25, 0.0}) {
        SCOPED_TRACE(behind);
        const double due = clock.seconds + 60;
        editing()->setDueDate(due);
        clock.seconds += 60 - behind;
        loop.run(60);
        EXPECT_NE(cell()->fieldTitle()->_textColor().qColor(), overdue);
        EXPECT_EQ(editing()->overdueTimerDate(), std::optional<double>(due)) << "armed for the rest";
        clock.seconds += 0.5;
        loop.run(0.5);
        EXPECT_EQ(cell()->fieldTitle()->_textColor().qColor(), overdue);
        EXPECT_EQ(cell()->fieldNotes()->_textColor().qColor(), overdue);
        EXPECT_EQ(cell()->dueTimePicker()->textColor().qColor(), overdue);
        EXPECT_FALSE(editing()->hasOverdueTimer());
    }
}

// A new day, a clock set or a new time zone while the user types: every
// character stays in the field, the field keeps the keyboard, and the text
// is what gets stored. The list's rows are re-read in between, as they are
// after a day change.
TEST_F(TaskEditor, TypingGoesOnThroughADayClockOrTimeZoneChange)
{
    struct Field {
        const char* name;
        // The controls' own member: called through the cell's type, the
        // sanitizer takes the adjusted pointer for a wrong type.
        AutoExpandingTextView* (TaskEditorControls::*field)() const;
        const char* column;
    };
    const Field fields[] = {{"title", &TaskEditorControls::fieldTitle, "title"},
                            {"notes", &TaskEditorControls::fieldNotes, "notes"}};
    TaskWrapper* t = task(home, "Call the plumber");
    task(home, "Buy stamps");
    t->setHasDueDate(true);
    t->setDueDate(std::floor(Platform::absoluteTimeNow()) + 86400);
    ASSERT_TRUE(facade->commitChanges());
    openEditor(t);
    for (const Field& f : fields) {
        for (const DateChangeTest::DateChangeEvent& e : DateChangeTest::dateChangeEvents) {
            SCOPED_TRACE(std::string(f.name) + ", " + e.name);
            AutoExpandingTextView* field = (cell()->*f.field)();
            window->makeFirstResponder(field->_textView());
            field->_textView()->selectAll();
            const std::string typed = std::string("About ") + e.name;
            KitTest::typeText(window.get(), "About ");
            e.fire();
            update();
            Platform::RunLoop::main()->runUntil([] { return false; }, 0.05);
            EXPECT_EQ(controller->editedTask(), t) << "the editor stays open";
            EXPECT_EQ(window->firstResponder(), field->_textView()) << "the field keeps the keyboard";
            KitTest::typeText(window.get(), e.name);
            EXPECT_EQ(Platform::utf16ToUTF8(field->_textView()->string()), typed);
            // Tab ends the field's editing and stores its text.
            KitTest::keyClick(window.get(), Qt::Key_Tab);
            update();
            EXPECT_EQ(row(t, f.column), typed + "\n");
        }
    }
}

// The editor open in Today or Overdue when a date change takes its task
// out of the list's query under it: the day ends before the task's due
// time in Today; the clock goes back before its due time in Overdue. The
// row stays while the editor is open, every character stays in the field,
// the field keeps the keyboard, and the text is what gets stored.
TEST_F(TaskEditor, TypingGoesOnWhenADateChangeTakesTheTaskOutOfTodayOrOverdue)
{
    struct Case {
        DateList list;
        double dueAfterOpening; // seconds from the clock when the editor opens
        double clockStep;       // how the clock moves before the date change
    };
    const Case cases[] = {{todayList, 30, 120}, {overdueList, -3600, -7200}};
    QuilloryTest::TestClock clock;
    task(home, "Buy stamps");
    ASSERT_TRUE(facade->commitChanges());
    for (const Case& c : cases) {
        for (const DateChangeTest::DateChangeEvent& e : DateChangeTest::dateChangeEvents) {
            SCOPED_TRACE(std::string(c.list.name) + ", " + e.name);
            // A minute before the local midnight that ends today.
            clock.seconds = ZFoundation::DateUtilities::timeForDayAfter(ZFoundation::DateUtilities::today()) - 60;
            TaskWrapper* t = task(home, "Call the plumber");
            t->setHasDueDate(true);
            t->setDueDate(clock.seconds + c.dueAfterOpening);
            ASSERT_TRUE(facade->commitChanges());
            showHeld(c.list);
            ASSERT_GE(rowOf(t), 0) << "the task is in the list";
            openEditor(t);
            ASSERT_EQ(controller->editedTask(), t);
            ASSERT_TRUE(titleIsFocused());
            KitTest::typeText(window.get(), "Call ");
            clock.seconds += c.clockStep;
            e.fire();
            update();
            Platform::RunLoop::main()->runUntil([] { return false; }, 0.05);
            EXPECT_EQ(node->container()->rootContainer()->indexOfObject(t->dbObject()), -1) << "the query left it out";
            EXPECT_GE(rowOf(t), 0) << "its row is held";
            EXPECT_EQ(controller->editedTask(), t) << "the editor stays open";
            EXPECT_TRUE(titleIsFocused()) << "the title keeps the keyboard";
            KitTest::typeText(window.get(), e.name);
            const std::string typed = std::string("Call ") + e.name;
            EXPECT_EQ(Platform::utf16ToUTF8(cell()->fieldTitle()->_textView()->string()), typed);
            KitTest::keyClick(window.get(), Qt::Key_Escape);
            settle();
            EXPECT_EQ(controller->editedTask(), nullptr);
            EXPECT_EQ(row(t, "title"), typed + "\n");
            leaveHeld({t});
        }
    }
}

// A due moment passing while the editor is open in Today or Overdue, on a
// virtual loop that drives the clock: in Today the edited task and the one
// after it turn overdue and stay; in Overdue the other one comes due and its
// row comes in above the editor's. The typed text stays and is stored.
TEST_F(TaskEditor, TypingGoesOnWhenADueMomentPassesInTodayOrOverdue)
{
    struct Case {
        DateList list;
        double editedDue; // seconds from noon; the other task is due a minute after noon
        int rowsComingIn;
    };
    const Case cases[] = {{todayList, 30, 0}, {overdueList, -3600, 1}};
    QuilloryTest::TestClock given; // gives the wall clock back at the end
    QuilloryTest::VirtualMainLoop loop;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.name);
        const double noon = ZFoundation::DateUtilities::timeForDayAfter(ZFoundation::DateUtilities::today() - 1) + 43200;
        const double loopStart = loop.now();
        ZFoundation::DateUtilities::setClockForTesting([&loop, noon, loopStart] { return noon + loop.now() - loopStart; });
        TaskWrapper* other = task(home, "Buy stamps");
        other->setHasDueDate(true);
        other->setDueDate(noon + 60);
        TaskWrapper* t = task(home, "Call the plumber");
        t->setHasDueDate(true);
        t->setDueDate(noon + c.editedDue);
        ASSERT_TRUE(facade->commitChanges());
        showHeld(c.list);
        openEditor(t);
        ASSERT_EQ(controller->editedTask(), t);
        const int rowsBefore = table()->numberOfRows();
        KitTest::typeText(window.get(), "Call ");
        loop.run(61);
        update();
        EXPECT_EQ(table()->numberOfRows(), rowsBefore + c.rowsComingIn);
        EXPECT_GE(rowOf(t), 0);
        EXPECT_GE(rowOf(other), 0);
        EXPECT_EQ(controller->editedTask(), t) << "the editor stays open";
        EXPECT_TRUE(titleIsFocused()) << "the title keeps the keyboard";
        EXPECT_EQ(cell()->fieldTitle()->_textColor().qColor(), GlobalConstants::overdueTextColor().qColor());
        KitTest::typeText(window.get(), "the plumber back");
        EXPECT_EQ(Platform::utf16ToUTF8(cell()->fieldTitle()->_textView()->string()), "Call the plumber back");
        KitTest::keyClick(window.get(), Qt::Key_Escape);
        settle();
        EXPECT_EQ(controller->editedTask(), nullptr);
        EXPECT_EQ(row(t, "title"), "Call the plumber back\n");
        leaveHeld({t, other});
    }
}

// As the adding command does it: the new task handed over before its
// commit, its editor opened once its row is there, the title typed, Escape.
TEST_F(TaskEditor, ANewTasksTitleTypedThroughADateChangeIsKept)
{
    task(home, "Buy seeds");
    ASSERT_TRUE(facade->commitChanges());
    show(ZFoundation::adopt(new ListContainerNode(home)).get());
    for (const DateChangeTest::DateChangeEvent& e : DateChangeTest::dateChangeEvents) {
        SCOPED_TRACE(e.name);
        TaskWrapper* made = task(home, "");
        controller->editNewTask(made);
        commit();
        settle();
        ASSERT_EQ(controller->editedTask(), made);
        ASSERT_TRUE(titleIsFocused());
        KitTest::typeText(window.get(), "Water ");
        e.fire();
        update();
        Platform::RunLoop::main()->runUntil([] { return false; }, 0.05);
        EXPECT_TRUE(titleIsFocused()) << "the title keeps the keyboard";
        KitTest::typeText(window.get(), e.name);
        const std::string typed = std::string("Water ") + e.name;
        EXPECT_EQ(Platform::utf16ToUTF8(cell()->fieldTitle()->_textView()->string()), typed);
        KitTest::keyClick(window.get(), Qt::Key_Escape);
        settle();
        EXPECT_EQ(controller->editedTask(), nullptr);
        EXPECT_EQ(row(made, "title"), typed + "\n");
    }
}

// What refreshes the fields while the user types into the title: the due
// moment passing, and merges from another device. The typed title stays
// and is what gets stored; a merged field that is not being typed into
// still shows the merge.
TEST_F(TaskEditor, TheDueMomentOrAMergeWhileTheTitleIsTypedKeepsTheTypedText)
{
    QuilloryTest::TestClock clock;
    clock.seconds = std::floor(Platform::absoluteTimeNow());
    TaskWrapper* t = dueTask("Call the plumber", u"Kitchen");
    ASSERT_NE(t, nullptr);
    TaskWrapper* there = copyOnOtherDevice("Call the plumber");
    ASSERT_NE(there, nullptr);
    auto merge = [&] {
        ASSERT_TRUE(mergeFromOtherDevice());
        update();
    };
    openEditor(t);
    struct Case {
        const char* name;
        std::function<void()> happen;
        const char16_t* notesShown;
    };
    const Case cases[] = {
        {"the due moment passes",
         [&] {
             QuilloryTest::VirtualMainLoop loop;
             editing()->setDueDate(clock.seconds + 60);
             window->makeFirstResponder(cell()->fieldTitle()->_textView());
             cell()->fieldTitle()->_textView()->selectAll();
             KitTest::typeText(window.get(), "Call ");
             clock.seconds += 61;
             loop.run(61);
             ASSERT_EQ(cell()->fieldTitle()->_textColor().qColor(), GlobalConstants::overdueTextColor().qColor());
         },
         u"Kitchen"},
        {"another device renames the task",
         [&] {
             KitTest::typeText(window.get(), "Call ");
             there->setTitle(u"Call the electrician");
             merge();
         },
         u"Kitchen"},
        {"another device changes the notes",
         [&] {
             KitTest::typeText(window.get(), "Call ");
             there->setNotes(u"Kitchen and bathroom");
             merge();
         },
         u"Kitchen and bathroom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->makeFirstResponder(cell()->fieldTitle()->_textView());
        cell()->fieldTitle()->_textView()->selectAll();
        c.happen();
        EXPECT_EQ(window->firstResponder(), cell()->fieldTitle()->_textView());
        KitTest::typeText(window.get(), c.name);
        const std::string typed = std::string("Call ") + c.name;
        EXPECT_EQ(Platform::utf16ToUTF8(cell()->fieldTitle()->_textView()->string()), typed);
        EXPECT_EQ(cell()->fieldNotes()->_textView()->string(), c.notesShown);
        KitTest::keyClick(window.get(), Qt::Key_Return);
        EXPECT_EQ(row(t, "title"), typed + "\n");
    }
}

TEST_F(TaskEditor, AMergeFromAnotherDeviceShowsInTheOpenEditorWithoutACommitOfItsOwn)
{
    TaskWrapper* t = task(home, "Plan the trip");
    t->setNotes(u"Trains");
    ASSERT_TRUE(facade->commitChanges());
    TaskWrapper* there = copyOnOtherDevice("Plan the trip");
    ASSERT_NE(there, nullptr);
    openEditor(t);
    ASSERT_EQ(cell()->fieldNotes()->_textView()->string(), u"Trains");

    // The other device changes the notes; this one merges them.
    there->setNotes(u"Trains, then a ferry");
    int before = commits->calls;
    ASSERT_TRUE(mergeFromOtherDevice());
    int merged = commits->calls - before;
    update();
    EXPECT_EQ(cell()->fieldNotes()->_textView()->string(), u"Trains, then a ferry");
    EXPECT_EQ(commits->calls - before, merged) << "showing the merge commits nothing";

    // Leaving the untouched notes field writes nothing over the merge.
    window->makeFirstResponder(cell()->fieldNotes()->_textView());
    window->makeFirstResponder(cell()->fieldTitle()->_textView());
    EXPECT_EQ(commits->calls - before, merged);
    EXPECT_EQ(row(t, "notes"), "Trains, then a ferry\n");
}

TEST_F(TaskEditor, TheFieldsAreLockedToTheRowWidthAndTheRowFollowsTheirHeight)
{
    TaskWrapper* t = task(home, "Short");
    ASSERT_TRUE(facade->commitChanges());
    openEditor(t);
    EXPECT_EQ(cell()->rightIndent(), 140);
    EXPECT_EQ(cell()->textTrailingIndent(), TagsIndicatorView::maximumWidth() + 8 + 10 + 8);
    cell()->lockFieldWidths(600);
    EXPECT_EQ(cell()->fieldNotes()->_lockWidth, std::optional<double>(365));
    EXPECT_EQ(cell()->fieldTitle()->_lockWidth, std::optional<double>(365 - cell()->textTrailingIndent()));

    // Lines typed into the notes make the row higher, on a later turn of the loop.
    double before = table()->rectOfRow(1).height();
    window->makeFirstResponder(cell()->fieldNotes()->_textView());
    cell()->fieldNotes()->_textView()->setString(u"One\nTwo\nThree\nFour\nFive\nSix");
    cell()->fieldNotes()->textDidChange(cell()->fieldNotes()->_textView());
    EXPECT_EQ(table()->rectOfRow(1).height(), before) << "not within the layout pass";
    Platform::RunLoop::main()->runUntil([] { return false; }, 0.05);
    table()->tile();
    EXPECT_GT(table()->rectOfRow(1).height(), before + 40);
    EXPECT_EQ(table()->rectOfRow(1).height(), cell()->fittingHeight());
}

TEST_F(TaskEditor, TheCheckBoxCommitsTypedTextThenQueuesOneCommandAndTheMenuItemFollowsTheTask)
{
    TaskWrapper* t = task(home, "Post the letter");
    task(home, "Buy stamps");
    ASSERT_TRUE(facade->commitChanges());
    openEditor(t);
    KitTest::typeText(window.get(), "Post the letters");
    auto item = ZFoundation::adopt(new Kit::MenuItem(u"", ActionSelectors::toggleCompletionFromMenu()));
    EXPECT_TRUE(cell()->validateMenuItem(item.get()));
    EXPECT_EQ(item->identifier(), "MenuItemMarkAsComplete");
    auto other = ZFoundation::adopt(new Kit::MenuItem(u"", Kit::Selector("copy:")));
    EXPECT_FALSE(cell()->validateMenuItem(other.get()));

    // The menu's item reaches the cell from the focused title along the responder chain.
    Kit::Responder* focused = cell()->fieldTitle()->_textView();
    EXPECT_EQ(Kit::Menu::targetForItem(item.get(), focused), cell());
    ASSERT_TRUE(Kit::Menu::performItem(item.get(), focused));
    QTest::qWait(200);
    update();
    EXPECT_EQ(row(t, "title, complete"), "Post the letters|1\n") << "the typed title went first";
    EXPECT_TRUE(ActionQueue::shared().isEmpty());
    EXPECT_TRUE(cell()->dueDateView()->isHidden()) << "a complete task hides its due date";
    EXPECT_TRUE(cell()->separatorDueDate()->isHidden());
    EXPECT_TRUE(cell()->validateMenuItem(item.get()));
    EXPECT_EQ(item->identifier(), "MenuItemMarkAsIncomplete");
}

TEST_F(TaskEditor, EveryFieldsTextStartsAtOneEdgeAndTheTitlesLineIsWhole)
{
    TaskWrapper* t = task(home, "Pay the electricity bill");
    ASSERT_TRUE(facade->commitChanges());
    openEditor(t);
    TaskEditingTableCellView* editor = cell();
    // Where each field's text (and placeholder) starts, in the row.
    auto textX = [&](Kit::View* field, Kit::View* text) {
        return field->convertRectToView(text->frame(), editor).minX();
    };
    double start = textX(editor->fieldTitle(), editor->fieldTitle()->_textView());
    EXPECT_EQ(textX(editor->fieldNotes(), editor->fieldNotes()->_textView()), start);
    for (TextualPickerView* field : {static_cast<TextualPickerView*>(editor->tagsControl()),
                                     static_cast<TextualPickerView*>(editor->delegatesControl()),
                                     static_cast<TextualPickerView*>(editor->locationsControl())}) {
        if (!field || field->isHidden())
            continue;
        SCOPED_TRACE(std::string(field->className()));
        EXPECT_EQ(textX(field, field->textView()), start);
        EXPECT_EQ(field->convertRectToView(field->bounds(), editor).minX(), start) << "the placeholder's edge";
    }
    // The title's text view holds its whole line, descenders included.
    AutoExpandingTextView* title = editor->fieldTitle();
    double line = zx_size(Kit::AttributedString(u"Pay", title->textFont())).height;
    EXPECT_GE(title->_textView()->frame().height(), line);
    EXPECT_EQ(title->_textView()->frame().minY(), title->_inset());
    EXPECT_EQ(title->frame().height(), title->intrinsicContentSize().height);
}

TEST_F(TaskEditor, PictureOfTheOpenEditor)
{
    TaskWrapper* t = task(home, "Pay the electricity bill");
    t->setNotes(u"The invoice is in the blue folder");
    t->setDueDate(std::floor(Platform::absoluteTimeNow() / 60) * 60 + 86400);
    t->setHasDueDate(true);
    ASSERT_TRUE(facade->commitChanges());
    TagWrapper* tag = facade->createNewTag();
    tag->setTitle(u"Home");
    ASSERT_TRUE(facade->commitChanges());
    t->addTag(tag);
    task(home, "Water the plants");
    task(home, "Find the invoice");
    ASSERT_TRUE(facade->commitChanges());
    show(ZFoundation::adopt(new ListContainerNode(home)).get());
    controller->view()->removeFromSuperview();
    for (Kit::Appearance appearance : {Kit::Appearance::Light, Kit::Appearance::Dark}) {
        // The editor takes the desktop's colours when it is made, as the program does at its start.
        KitTest::DesktopAppearance desktop(appearance);
        auto tab = ZFoundation::adopt(new TaskListViewController());
        tab->setDatabase(facade.get());
        tab->view()->setFrame(window->contentView()->bounds());
        window->contentView()->addSubview(tab->view());
        tab->setSource(node.get());
        update();
        tab->tableView()->selectRowIndexes({1}, false);
        tab->setEditedTask(t, false);
        window->layoutIfNeeded();
        tab->tableView()->tile();
        QCoreApplication::processEvents();
        // The window's own grab: the text editors are widgets over the views.
        QImage image = window->host()->grab(QRect(0, 0, 900, 320)).toImage();
        EXPECT_TRUE(KitTest::savePicture(image, std::string("pictures/list-editor-") + KitTest::appearanceName(appearance)));
        window->makeFirstResponder(nullptr);
        tab->setSource(nullptr);
        tab->view()->removeFromSuperview();
    }
    window->contentView()->addSubview(controller->view());
}

// The keyboard alone: Tab walks title, notes, tags, delegate, location, the due-date button
// (Space gives the date), the date field and the remove button.
TEST_F(TaskEditor, TheKeyboardWalksTheFieldsAndGivesADueDate)
{
    TaskWrapper* t = task(home, "Book the venue");
    ASSERT_TRUE(facade->commitChanges());
    openEditor(t);
    auto focusedName = [&]() -> std::string {
        Kit::Responder* r = window->firstResponder();
        if (r == cell()->fieldTitle()->_textView()) return "title";
        if (r == cell()->fieldNotes()->_textView()) return "notes";
        if (r == cell()->tagsControl()->textView()) return "tags";
        if (r == cell()->delegatesControl()->textView()) return "delegate";
        if (r == cell()->locationsControl()->textView()) return "location";
        if (r == cell()->buttonDueDate()) return "due date";
        if (r == cell()->dueTimePicker()) return "date field";
        if (r == cell()->buttonRemoveDueDate()) return "remove";
        return r ? r->className() : "nothing";
    };
    EXPECT_EQ(focusedName(), "title");
    std::vector<std::string> walked;
    for (int i = 0; i < 5; ++i) {
        KitTest::keyClick(window.get(), Qt::Key_Tab);
        // The notes typed on the way are committed as the keyboard leaves them;
        // the list's reload of that commit leaves the keyboard where it went.
        if (i == 0)
            KitTest::typeText(window.get(), "Ask for a quote");
        update();
        walked.push_back(focusedName());
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"notes", "tags", "delegate", "location", "due date"}));
    EXPECT_EQ(row(t, "notes"), "Ask for a quote\n");
    int before = commits->calls;
    KitTest::keyClick(window.get(), Qt::Key_Space);
    update();
    QTest::qWait(150);
    EXPECT_EQ(commits->calls, before + 1);
    EXPECT_TRUE(t->hasDueDate());
    double given = t->dueDate();
    KitTest::keyClick(window.get(), Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "date field");
    // The calendar closes as the button loses the keyboard; its fade leaves the keyboard in the field.
    QTest::qWait(int(OverlayEditorWindowController::fadeDuration * 1000) + 200);
    Platform::RunLoop::main()->runUntil([] { return false; }, 0.05);
    EXPECT_FALSE(editing()->dueDatePickerOverlay()->isVisible());
    EXPECT_TRUE(cell()->dueTimePicker()->widgetHasFocus());
    // The locale's first section (the day, or the month) steps with Up, or
    // with Down at its last value, committed at once.
    QDateTimeEdit* editor = cell()->dueTimePicker()->editor();
    QDateTime shown = QDateTime::fromSecsSinceEpoch(qint64(given + 978307200.0));
    QDate day = shown.date();
    bool byDay = editor->sectionAt(0) == QDateTimeEdit::DaySection;
    bool last = byDay ? day.day() == day.daysInMonth() : day.month() == 12;
    int step = last ? -1 : 1;
    QDateTime stepped = byDay ? shown.addDays(step) : shown.addMonths(step);
    KitTest::keyClick(window.get(), last ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(commits->calls, before + 2);
    EXPECT_DOUBLE_EQ(t->dueDate(), double(stepped.toSecsSinceEpoch()) - 978307200.0);
    int sections = cell()->dueTimePicker()->editor()->sectionCount();
    for (int i = 1; i < sections; ++i)
        KitTest::keyClick(window.get(), Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "date field") << "Tab moves through the sections first";
    EXPECT_EQ(cell()->dueTimePicker()->editor()->currentSectionIndex(), sections - 1);
    KitTest::keyClick(window.get(), Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "remove") << "then it leaves the field along the editor's loop";
    EXPECT_FALSE(cell()->dueTimePicker()->widgetHasFocus());
}

namespace {

// The program's locale for one test, named as the environment names it.
class ProgramLocaleEditor : public TaskEditor, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("LC_ALL");
        _saved = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("LC_ALL", GetParam(), 1);
        TaskEditor::SetUp();
    }
    void TearDown() override
    {
        TaskEditor::TearDown();
        if (_saved)
            setenv("LC_ALL", _saved->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }
    // Spaces of every width read as one kind.
    static std::string plain(const QString& text)
    {
        QString out = text;
        out.replace(QChar(0x202F), QChar(' ')).replace(QChar(0x00A0), QChar(' '));
        return out.toStdString();
    }

private:
    std::optional<std::string> _saved;
};

} // namespace

// The due-date button and the field beside it read one date the same way:
// the day, month and year in one order, with the program's month names.
TEST_P(ProgramLocaleEditor, TheDueDateButtonAndItsFieldFollowOneLocale)
{
    struct Expected {
        const char* locale;
        const char* button; // the start of the button's title
        const char* field;
    };
    const Expected table[] = {
        {"C", "Mar 5, 2031", "3/5/31 5:55 PM"},
        {"de_DE.UTF-8", "05.03.2031", "05.03.31 17:55"},
        {"en_GB.UTF-8", "5 Mar 2031", "05/03/2031 17:55"},
    };
    const Expected* expected = nullptr;
    for (const Expected& e : table)
        if (std::string(e.locale) == GetParam())
            expected = &e;
    ASSERT_TRUE(expected);
    TaskWrapper* t = task(home, "Renew the passport");
    // 2031-03-05 17:55 in the local zone: far from today, so no relative word.
    QDateTime local(QDate(2031, 3, 5), QTime(17, 55));
    t->setDueDate(double(local.toSecsSinceEpoch()) - 978307200.0);
    t->setHasDueDate(true);
    ASSERT_TRUE(facade->commitChanges());
    openEditor(t);
    std::optional<std::u16string> title = cell()->buttonDueDate()->title();
    ASSERT_TRUE(title);
    std::string button = plain(QString::fromStdU16String(*title));
    EXPECT_EQ(button.rfind(expected->button, 0), 0u) << button;
    EXPECT_EQ(plain(cell()->dueTimePicker()->editor()->text()), expected->field);
}

INSTANTIATE_TEST_SUITE_P(Locales, ProgramLocaleEditor, ::testing::Values("C", "de_DE.UTF-8", "en_GB.UTF-8"));
