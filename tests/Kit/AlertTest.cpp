// Alerts shown by the message-box presenter: a window-modal box over the
// window or over the sheet already there, buttons answering 1000 + index,
// identifiers as object names, and the sheet notifications around it.

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/Alert.h"
#include "Platform/Kit/Sheets.h"
#include "support/KitTestSupport.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

// Logs the sheet notifications of one window in the order they arrive. The callbacks capture this,
// so the object must stay where it is while they can still be called.
struct SheetNotes {
    std::vector<std::string> log;
    Platform::NotificationObservation begin, end;
    explicit SheetNotes(Window* window)
    {
        begin.observe(WindowWillBeginSheetNotification, window, [this](const std::string&, const void*) {
            log.push_back("begin");
        });
        end.observe(WindowDidEndSheetNotification, window, [this](const std::string&, const void*) {
            log.push_back("end");
        });
    }
};

// The order of the addButton calls decides the answers: Delete has index 0 and answers 1000,
// Cancel has index 1 and answers 1001.
ObjPtr<Alert> confirmation(const char16_t* message)
{
    auto alert = adopt(new Alert());
    alert->setMessageText(message);
    alert->setInformativeText(u"Details");
    alert->setAlertStyle(AlertStyle::Critical);
    alert->addButton(u"Delete", "ButtonDelete");
    alert->addButton(u"Cancel", "ButtonCancel");
    return alert;
}

// findChildren searches the whole tree below the parent, so this also finds a box whose parent is
// another box. The visibility check skips a box that is closed but not yet deleted, and the text
// tells stacked boxes apart. Returns null when none matches.
QMessageBox* box(QObject* parent, const char16_t* message)
{
    for (QMessageBox* b : parent->findChildren<QMessageBox*>())
        if (b->isVisible() && b->text() == QString::fromUtf16(message))
            return b;
    return nullptr;
}

// Passes a null box through as null, so the caller's assertion fails cleanly instead of crashing.
QAbstractButton* button(QMessageBox* b, const char* identifier)
{
    return b ? b->findChild<QAbstractButton*>(identifier) : nullptr;
}

} // namespace

TEST(Alert, EachButtonOfASheetAnswersItsResponseOnce)
{
    const std::pair<const char*, long> cases[] = {{"ButtonDelete", 1000}, {"ButtonCancel", 1001}};
    auto window = KitTest::shownWindow();
    for (auto& [identifier, expected] : cases) {
        SCOPED_TRACE(identifier);
        // Created anew for each button, so the log compared below holds one begin and one end for
        // this sheet alone.
        SheetNotes notes(window.get());
        std::vector<long> answers;
        {
            // The inner scope drops the test's reference while the sheet is up, so the click below
            // reaches an alert that nothing in the test keeps alive.
            auto alert = confirmation(u"Delete it?");
            alert->beginSheetModalForWindow(window.get(), [&](long r) { answers.push_back(r); });
            EXPECT_EQ(Alert::attachedSheet(window.get()), alert.get());
        }
        QMessageBox* b = box(window->host(), u"Delete it?");
        ASSERT_TRUE(b) << "the sheet keeps itself while shown";
        EXPECT_EQ(b->windowModality(), Qt::WindowModal);
        EXPECT_EQ(b->icon(), QMessageBox::Critical);
        ASSERT_TRUE(button(b, identifier));
        button(b, identifier)->click();
        // Lets work queued by the click run before the outcome is checked.
        QCoreApplication::processEvents();
        // Comparing the whole list catches a missing answer as well as a second one.
        EXPECT_EQ(answers, std::vector<long>{expected});
        EXPECT_EQ(Alert::attachedSheet(window.get()), nullptr);
        EXPECT_EQ(notes.log, (std::vector<std::string>{"begin", "end"}));
    }
}

TEST(Alert, ASecondSheetGoesOnTopOfTheFirst)
{
    auto window = KitTest::shownWindow();
    std::vector<std::string> answers;
    auto first = confirmation(u"First?");
    auto second = confirmation(u"Second?");
    first->beginSheetModalForWindow(window.get(), [&](long r) { answers.push_back("first " + std::to_string(r)); });
    // Begun on the same window while the first is still up. The second box therefore becomes a
    // child of the first box, and the window reports the second alert as its attached sheet.
    second->beginSheetModalForWindow(window.get(), [&](long r) { answers.push_back("second " + std::to_string(r)); });
    QMessageBox* firstBox = box(window->host(), u"First?");
    QMessageBox* secondBox = box(window->host(), u"Second?");
    ASSERT_TRUE(firstBox && secondBox);
    EXPECT_EQ(secondBox->parentWidget(), firstBox);
    EXPECT_EQ(Alert::attachedSheet(window.get()), second.get());

    // The upper sheet is answered first. The window must then fall back to the first alert and
    // must not report that it has no sheet.
    button(secondBox, "ButtonDelete")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Alert::attachedSheet(window.get()), first.get());
    EXPECT_TRUE(windowHasAttachedSheet(window.get())) << "the first is still up";
    button(firstBox, "ButtonCancel")->click();
    QCoreApplication::processEvents();
    // Each handler gets its own alert's response: Delete on the second gives 1000, Cancel on the
    // first gives 1001, in the order of the clicks.
    EXPECT_EQ(answers, (std::vector<std::string>{"second 1000", "first 1001"}));
    EXPECT_FALSE(windowHasAttachedSheet(window.get()));
}
