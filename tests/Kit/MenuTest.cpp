// Menus validate their items along the responder chain and send the chosen
// item's action to the responder that validated it.

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/Menu.h"
#include "support/KitTestSupport.h"
#include "support/RecordingView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

// A view that takes "edit:" and "remove:" but disables "remove:", and
// retitles what it validates.
class EditingView : public View {
public:
    // The handlers keep the raw log pointer, so the log must outlive the view.
    explicit EditingView(std::vector<std::string>* log) : View({0, 0, 100, 100})
    {
        for (const char* name : {"edit:", "remove:"})
            setActionHandler(Selector(name), [log, name](ZFoundation::Object* sender) {
                // An entry names the item when the sender is one, as in "edit: from ItemEdit"; for
                // another sender, or none, it is just "edit:".
                auto* item = dynamic_cast<MenuItem*>(sender);
                log->push_back(std::string(name) + (item ? " from " + item->identifier() : ""));
            });
    }
    bool validateMenuItem(MenuItem* item) override
    {
        // Each validation adds the prefix once more, so a title of exactly "Validated Edit" shows
        // that the item was validated once.
        item->setTitle(u"Validated " + item->title());
        return item->action() != Selector("remove:");
    }
};

struct Fixture {
    // Declared first and therefore destroyed last, after the view whose handlers write to it.
    std::vector<std::string> log;
    ObjPtr<Window> window = KitTest::shownWindow();
    ObjPtr<EditingView> view = adopt(new EditingView(&log));
    ObjPtr<Menu> menu = adopt(new Menu());
    Fixture()
    {
        window->contentView()->addSubview(view.get());
        menu->setIdentifier("TestMenu");
        menu->addItem(u"Edit", Selector("edit:"))->setIdentifier("ItemEdit");
        // The separator counts as an item: Edit is at index 0, Remove at 2 and Nobody at 3.
        menu->addSeparator();
        menu->addItem(u"Remove", Selector("remove:"))->setIdentifier("ItemRemove");
        menu->addItem(u"Nobody", Selector("nobody:"))->setIdentifier("ItemNobody");
    }
};

} // namespace

TEST(Menu, ValidationFollowsTheChainFromTheGivenResponderOrTheKeyWindowsFirstResponder)
{
    Fixture f;
    struct Case {
        const char* name;
        Responder* first;
        bool makeFirstResponder;
        bool editEnabled;
    };
    // A null first means the key window's first responder. The second row starts at the window,
    // which lies above the view in the chain, so the view is never asked and Edit is disabled.
    const Case cases[] = {
        {"from the clicked view", f.view.get(), false, true},
        {"from the window only", f.window.get(), false, false},
        {"from the key window's first responder", nullptr, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows that name a responder clear the first responder, so that Edit cannot be enabled by
        // way of the key window.
        f.window->makeFirstResponder(c.makeFirstResponder ? f.view.get() : nullptr);
        f.menu->update(c.first);
        EXPECT_EQ(f.menu->itemAtIndex(0)->isEnabled(), c.editEnabled);
        // Remove is disabled in each row: the view refuses it when asked, and otherwise nobody
        // takes it.
        EXPECT_FALSE(f.menu->itemAtIndex(2)->isEnabled());
        EXPECT_FALSE(f.menu->itemAtIndex(3)->isEnabled()) << "no responder takes it";
    }
}

TEST(Menu, TheQtMenuCarriesIdentifiersAndSendsTheChosenAction)
{
    Fixture f;
    // The items are validated while the Qt menu is built, as no opening signal is sent here before
    // the titles and states are checked.
    QMenu* qmenu = f.menu->makeQMenu(f.window->host(), f.view.get());
    EXPECT_EQ(qmenu->objectName(), "TestMenu");
    QList<QAction*> actions = qmenu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[0]->objectName(), "ItemEdit");
    EXPECT_EQ(actions[0]->text(), "Validated Edit");
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_FALSE(actions[2]->isEnabled());
    actions[0]->trigger();
    actions[2]->trigger(); // disabled: Qt sends nothing
    EXPECT_EQ(f.log, std::vector<std::string>{"edit: from ItemEdit"});
    // The caller deletes the menu, here while the host widget it was made for still exists.
    delete qmenu;
}

TEST(Menu, APopUpPostsTheTrackingNotificationsAroundItself)
{
    Fixture f;
    std::vector<std::string> notes;
    // Declared after notes, so both observers are destroyed before the vector they write to.
    Platform::NotificationObservation begin, end;
    begin.observe(MenuDidBeginTrackingNotification, f.menu.get(), [&](const std::string&, const void*) {
        notes.push_back("begin");
        // popUpContextMenu returns only once the menu has closed, so the close must come from
        // inside its event loop. The notification arrives before the menu is up; the zero timer
        // delays the close until that loop runs.
        QTimer::singleShot(0, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
    });
    end.observe(MenuDidEndTrackingNotification, f.menu.get(),
                [&](const std::string&, const void*) { notes.push_back("end"); });
    Event click = Event::mouseEvent(EventType::LeftMouseDown, {20, 20}, 0, 0, f.window.get(), 1, 1);
    Menu::popUpContextMenu(f.menu.get(), click, f.view.get());
    EXPECT_EQ(notes, (std::vector<std::string>{"begin", "end"}));
}
