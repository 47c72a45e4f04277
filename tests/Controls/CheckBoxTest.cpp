/*
 * Plays mouse, keyboard, accessibility and outside changes against one check box and compares the
 * order of what follows from them. Drawing, action and announcement all write to one shared log,
 * so a test can tell both what happened and in which sequence. A mouse toggle is complete on
 * release, whereas the space key and the accessibility press start a timed press that ends later
 * from the event loop, so those tests wait for the pending state to clear. The box sits in a
 * canvas that receives its action and can switch hover tracking off. The last test goes through
 * the visual states and saves them as one picture.
 */
#include "Controls/CheckBox/CheckBox.h"
#include "Controls/Tracking/TrackingAreasDisabler.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/KitTestSupport.h"
#include "support/NoteLog.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFont>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

using QuilloryTest::note;

// A check box that notes the pictures it draws and its tracking updates.
class NotingCheckBox : public CheckBox {
public:
    using CheckBox::CheckBox;
    void drawRect(GraphicsContext& context, const Rect& dirty) override
    {
        // Noted before the base class draws, with the name that the current state selects, so the
        // log shows the look at the time of painting.
        note("drawn " + std::string(imageName()));
        CheckBox::drawRect(context, dirty);
    }
    void updateTrackingAreas() override
    {
        // Lets a test see whether the box still reacts to the canvas, even when no tracking area
        // changes.
        ++trackingUpdates;
        CheckBox::updateTrackingAreas();
    }
    int trackingUpdates = 0;
};

// The graph view's part: a container that switches hover tracking off below it.
class PanningView : public View, public TrackingAreasDisabler {
public:
    using View::View;
    bool trackingAreasDisabled() const override { return panning; }
    void setPanning(bool value)
    {
        panning = value;
        // Posted after the value is stored, because observers ask for trackingAreasDisabled()
        // while they handle the notification.
        Platform::NotificationCenter::defaultCenter().post(TrackingAreaDisablerDidChangeNotification);
    }
    bool panning = false;
};

// Searches only the direct children of the window's element. The box is found there although it
// lies inside the canvas, so the plain container does not appear as a level of its own. Gives null
// when the window has no element or no check box.
QAccessibleInterface* accessibleCheckBox(Window* window)
{
    QAccessibleInterface* windowElement = QAccessible::queryAccessibleInterface(window->host());
    for (int i = 0; windowElement && i < windowElement->childCount(); ++i)
        if (QAccessibleInterface* child = windowElement->child(i); child->role() == QAccessible::CheckBox)
            return child;
    return nullptr;
}

class CheckBoxTest : public ::testing::Test {
protected:
    std::vector<std::string> log;
    ObjPtr<Window> window;
    ObjPtr<PanningView> canvas;
    ObjPtr<NotingCheckBox> box;
    Selector toggled{"checkBoxToggled:"};

    void SetUp() override
    {
        // Comes first, as the views made below may already write notes while they are shown.
        QuilloryTest::noteLog() = &log;
        window = KitTest::shownWindow({100, 100, 200, 120});
        // Parks the pointer right of the canvas, which ends at x 160, so that no test starts with
        // the box hovered.
        KitTest::movePointer(window.get(), {190, 110});
        canvas = adopt(new PanningView({10, 10, 150, 100}));
        box = adopt(new NotingCheckBox({20, 20, 16, 16}));
        canvas->addSubview(box.get());
        window->contentView()->addSubview(canvas.get());
        // No target: the action climbs from the first responder to the canvas.
        box->setAction(toggled);
        // The type of the sender goes into the log, so an action sent on behalf of another object
        // shows up as a different entry.
        canvas->setActionHandler(toggled, [](ZFoundation::Object* sender) {
            note(std::string("action from ") + (dynamic_cast<CheckBox*>(sender) ? "box" : "?"));
        });
        // The search for a receiver starts at the first responder, so without this the action
        // could miss the canvas.
        window->makeFirstResponder(canvas.get());
        QCoreApplication::processEvents();
        setAccessibilityObserver([](View* view, AccessibilityNotification notification) {
            if (notification == AccessibilityNotification::ValueChanged)
                note("announced value " + QString::fromStdU16String(view->accessibilityValue()->description()).toStdString());
        });
        // Drops what showing the window has drawn, so that each test starts with an empty log.
        log.clear();
    }
    void TearDown() override
    {
        // The observer and the log pointer are global and would outlive the fixture. The log
        // vector goes away with it, so a later note would write to freed memory.
        setAccessibilityObserver(nullptr);
        QuilloryTest::noteLog() = nullptr;
    }
    // The log without the drawing entries.
    std::vector<std::string> events() const
    {
        // How often the box is painted depends on the event loop, so exact comparisons leave those
        // entries out and drew() asks for them separately.
        std::vector<std::string> out;
        for (const auto& e : log)
            if (e.rfind("drawn ", 0) != 0)
                out.push_back(e);
        return out;
    }
    bool drew(const std::string& picture) const
    {
        return std::find(log.begin(), log.end(), "drawn " + picture) != log.end();
    }
};

} // namespace

TEST_F(CheckBoxTest, AClickInACornerOutsideTheCircleDoesNothing)
{
    // The box is 16 wide with its centre at (8, 8). The point (1, 1) is about 9.9 away from it,
    // more than any circle that fits the box can reach.
    KitTest::press(box.get(), {1, 1});
    EXPECT_FALSE(box->isHighlighted());
    KitTest::release(box.get(), {1, 1});
    EXPECT_FALSE(box->isComplete());
    EXPECT_TRUE(events().empty());
}

TEST_F(CheckBoxTest, ASingleClickInsideTogglesAndSendsTheActionWithoutAnAnnouncement)
{
    KitTest::press(box.get(), {8, 8});
    EXPECT_TRUE(box->isHighlighted());
    KitTest::release(box.get(), {8, 8});
    EXPECT_FALSE(box->isHighlighted());
    EXPECT_TRUE(box->isComplete());
    // Comparing the whole list also shows that a mouse click makes no announcement, unlike the
    // space key and the accessibility press.
    EXPECT_EQ(events(), std::vector<std::string>{"action from box"});
}

TEST_F(CheckBoxTest, ADoubleClickTogglesOnce)
{
    // Two clicks in quick succession: if both toggled, the box would end up incomplete again.
    QTest::mouseDClick(KitTest::qtWindow(window.get()), Qt::LeftButton, {}, KitTest::qtCenter(box.get()));
    EXPECT_TRUE(box->isComplete());
    EXPECT_EQ(events(), std::vector<std::string>{"action from box"});
}

TEST_F(CheckBoxTest, PressingInsideDraggingOutAndReleasingDoesNotToggle)
{
    KitTest::press(box.get(), {8, 8});
    EXPECT_TRUE(box->isHighlighted());
    KitTest::drag(box.get(), {15, 15}); // still in the bounds, outside the circle
    EXPECT_FALSE(box->isHighlighted());
    // The highlight follows the pointer while the button is down. Only the place of the release
    // decides about the toggle.
    KitTest::drag(box.get(), {9, 8});
    EXPECT_TRUE(box->isHighlighted()) << "back inside";
    KitTest::drag(box.get(), {40, 8});
    KitTest::release(box.get(), {40, 8});
    EXPECT_FALSE(box->isHighlighted());
    EXPECT_FALSE(box->isComplete());
    EXPECT_TRUE(events().empty());
}

TEST_F(CheckBoxTest, SpaceShowsThePressedPictureThenTogglesSendsAndAnnounces)
{
    window->makeFirstResponder(box.get());
    bool highlightedMidway = false;
    // Set up before the key press and due well within it, so it looks at the box halfway through.
    QTimer::singleShot(50, [&] {
        highlightedMidway = box->isHighlighted();
        note("midway");
    });
    KitTest::keyClick(window.get(), Qt::Key_Space);
    EXPECT_TRUE(box->isHighlighted()) << "the press is still on: no nested loop";
    EXPECT_FALSE(box->isComplete());
    // Runs the event loop until the press has ended, or gives up after two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box->isTogglePending(); }, 2000));
    EXPECT_TRUE(highlightedMidway);
    EXPECT_TRUE(box->isComplete());
    EXPECT_FALSE(box->isHighlighted());
    // The action goes out before the announcement, so whoever handles the action acts before
    // assistive technology hears the new value.
    EXPECT_EQ(events(),
              (std::vector<std::string>{"midway", "action from box", "announced value 1"}));
    auto midway = std::find(log.begin(), log.end(), "midway");
    // Looks only at entries before "midway". In that range std::find returns its end, midway
    // itself, when nothing matches.
    EXPECT_NE(std::find(log.begin(), midway, "drawn checkbox-normal-highlighted"), midway)
        << "the pressed picture was drawn during the press";
}

TEST_F(CheckBoxTest, PressesDuringAPressNeverRunInsideItNorTurnItAround)
{
    window->makeFirstResponder(box.get());
    // Sent directly, because the test has to choose the auto-repeat flag. Delivery is immediate
    // and runs no event loop, so the timed press cannot end between two of these calls.
    auto sendSpace = [&](QEvent::Type type, bool autoRepeat) {
        QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, " ", autoRepeat);
        QCoreApplication::sendEvent(window->host(), &event);
    };
    // A held key: the first press and Qt's repeats (a release and a press each), then the release.
    sendSpace(QEvent::KeyPress, false);
    for (int i = 0; i < 3; ++i) {
        sendSpace(QEvent::KeyRelease, true);
        sendSpace(QEvent::KeyPress, true);
    }
    sendSpace(QEvent::KeyRelease, false);
    // Still the first press: the repeats have neither ended it nor queued others.
    EXPECT_TRUE(box->isTogglePending());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box->isTogglePending(); }, 2000));
    // A repeat may arrive after the toggle is over. It must not start a new one, and the wait that
    // follows gives a wrongly started press time to show.
    sendSpace(QEvent::KeyPress, true); // a late repeat of the same key
    QTest::qWait(150);
    EXPECT_TRUE(box->isComplete());
    EXPECT_EQ(events(), (std::vector<std::string>{"action from box", "announced value 1"})) << "one toggle";

    // A commit that lands during a press does not turn the toggle around.
    log.clear();
    // The box is complete here, so this press aims for incomplete. The next line sets that value
    // early; flipping whatever is current at the end would make the box complete again.
    box->performToggle();
    box->setIsComplete(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box->isTogglePending(); }, 2000));
    EXPECT_FALSE(box->isComplete()) << "the press asked for the value opposite to the one shown when it began";
    // The action and the announcement are still sent, even though the value was already there.
    EXPECT_EQ(events(), (std::vector<std::string>{"action from box", "announced value 0"}));

    // A second press during the first ends the first, then runs its own.
    log.clear();
    // Starting from incomplete, the first press aims for complete. The second call finishes it on
    // the spot and then aims for incomplete, so both toggles happen, in order, each with its own
    // action and announcement.
    box->performToggle();
    box->performToggle();
    EXPECT_TRUE(box->isComplete()) << "the first ended at once";
    EXPECT_TRUE(box->isHighlighted());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box->isTogglePending(); }, 2000));
    EXPECT_FALSE(box->isComplete());
    EXPECT_FALSE(box->isHighlighted());
    EXPECT_EQ(events(), (std::vector<std::string>{"action from box", "announced value 1", "action from box",
                                                  "announced value 0"}));
}

TEST_F(CheckBoxTest, TabAndShiftTabLeaveTheBoxAlongTheKeyViewLoop)
{
    // Accepts the focus so that Tab has somewhere to stop on either side of the box.
    class Focusable : public View {
    public:
        using View::View;
        bool acceptsFirstResponder() const override { return true; }
    };
    auto before = adopt<View>(new Focusable({0, 0, 5, 5}));
    auto after = adopt<View>(new Focusable({0, 0, 5, 5}));
    // Added to the canvas after the box, so it follows the box in the loop. With the reordering
    // below the stops are before, box, after, and the canvas itself is passed over.
    canvas->addSubview(after.get());
    window->contentView()->addSubview(before.get());
    window->contentView()->addSubview(canvas.get()); // moves the canvas after `before`
    window->makeFirstResponder(box.get());
    KitTest::keyClick(window.get(), Qt::Key_Tab);
    EXPECT_EQ(window->firstResponder(), after.get());
    // The first Tab has moved the focus on, so the way back is tried from the box again.
    window->makeFirstResponder(box.get());
    KitTest::keyClick(window.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window->firstResponder(), before.get());
}

TEST_F(CheckBoxTest, TheAccessibilityPressTogglesSendsAndAnnounces)
{
    QAccessibleInterface* element = accessibleCheckBox(window.get());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Name), "Completed") << "from the English table";
    EXPECT_EQ(element->text(QAccessible::Value), "0");
    EXPECT_TRUE(element->state().checkable);
    EXPECT_FALSE(element->state().checked);
    EXPECT_FALSE(element->state().disabled);
    QAccessibleActionInterface* actions = element->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));

    // Starts a timed press just like the space key, so the result has to be waited for.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box->isTogglePending(); }, 2000));
    EXPECT_TRUE(box->isComplete());
    // The element taken before the press is still good and reports the new state.
    EXPECT_EQ(element->text(QAccessible::Value), "1");
    EXPECT_TRUE(element->state().checked);
    // Either name will do: both are pressed pictures, one for each value of the box.
    EXPECT_TRUE(drew("checkbox-selected-highlighted") || drew("checkbox-normal-highlighted"));
    EXPECT_EQ(events(), (std::vector<std::string>{"action from box", "announced value 1"}));
    // Qt expects screen coordinates, so the box's corner is mapped out of the host widget; the
    // size is that of the box.
    EXPECT_EQ(element->rect(), QRect(window->host()->mapToGlobal(KitTest::qtPoint(box.get(), {0, 0})), QSize(16, 16)));
}

TEST_F(CheckBoxTest, SettingTheValueFromOutsideRedrawsButNeitherSendsNorAnnounces)
{
    box->setIsComplete(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(drew("checkbox-selected-normal"));
    // A change that did not come from the user must not be sent back as an action, or it would
    // look like a fresh toggle to its receiver.
    EXPECT_TRUE(events().empty());
}

TEST_F(CheckBoxTest, WithoutAnActionTheBoxStillTogglesAndRedraws)
{
    // An empty selector means that there is nothing to send.
    box->setAction(Selector());
    KitTest::click(box.get(), {8, 8});
    QCoreApplication::processEvents();
    EXPECT_TRUE(box->isComplete());
    // Whether the pointer counts as resting over the box after the click is left open; both
    // pictures show a complete box.
    EXPECT_TRUE(drew("checkbox-selected-normal") || drew("checkbox-selected-over"));
    EXPECT_TRUE(events().empty());
}

TEST_F(CheckBoxTest, NoHoverWhileTheCanvasPansAndHoverAtOnceWhenItStops)
{
    KitTest::movePointerTo(box.get(), {8, 8});
    EXPECT_TRUE(box->isOver());
    canvas->setPanning(true);
    // Checked without running the event loop: the notification itself makes the box drop its area.
    EXPECT_FALSE(box->isOver()) << "the removed area sent an exit";
    EXPECT_TRUE(box->trackingAreas().empty());
    // Two moves within the box give a leftover area the chance to report. The pointer ends inside,
    // which the last step relies on.
    KitTest::movePointerTo(box.get(), {9, 9});
    KitTest::movePointerTo(box.get(), {8, 8});
    EXPECT_FALSE(box->isOver());
    EXPECT_EQ(box->imageName(), "checkbox-normal-normal");
    canvas->setPanning(false);
    EXPECT_TRUE(box->isOver()) << "the new area sent an entry under the resting pointer";
    EXPECT_EQ(box->imageName(), "checkbox-normal-over");
}

TEST_F(CheckBoxTest, LeavingTheWindowClearsItsLookAndStopsObserving)
{
    KitTest::movePointerTo(box.get(), {8, 8});
    // Hover, press and edit mode are all on at once, so the removal has three states to clear.
    box->setIsInEditMode(true);
    KitTest::press(box.get(), {8, 8});
    ASSERT_TRUE(box->isOver() && box->isHighlighted());
    box->removeFromSuperview();
    EXPECT_FALSE(box->isOver());
    EXPECT_FALSE(box->isHighlighted());
    EXPECT_FALSE(box->isInEditMode());
    // Read after the removal, so that updates caused by leaving are not counted.
    int updates = box->trackingUpdates;
    canvas->setPanning(true);
    EXPECT_EQ(box->trackingUpdates, updates);
    // Ends the press that the removed box can no longer receive, so the button is not left down
    // for the steps that follow.
    KitTest::release(canvas.get(), {0, 0});
    canvas->addSubview(box.get());
    canvas->setPanning(false);
    // Going back in and the notification together add one update. A box registered twice would add
    // more.
    EXPECT_EQ(box->trackingUpdates, updates + 1);
}

TEST_F(CheckBoxTest, TheNineStatesShowTheirPicturesWrittenToAPng)
{
    // A press puts the pointer over the box, so pressed states are hovered too.
    struct State {
        // Edit mode changes the picture only for a complete box, which then uses the
        // "checked-selected" names; an incomplete one keeps its "normal" names.
        bool complete, highlighted, editMode, over;
        const char* picture;
    } states[] = {
        {false, true, false, true, "checkbox-normal-highlighted"},
        {false, false, true, true, "checkbox-normal-over"},
        {false, false, true, false, "checkbox-normal-normal"},
        {true, true, false, true, "checkbox-selected-highlighted"},
        {true, true, true, true, "checkbox-checked-selected-highlighted"},
        {true, false, false, true, "checkbox-selected-over"},
        {true, false, false, false, "checkbox-selected-normal"},
        {true, false, true, true, "checkbox-checked-selected-over"},
        {true, false, true, false, "checkbox-checked-selected-normal"},
    };
    // One row on a light window, one on a dark one: the pictures are the same on both.
    const int cell = 120, scale = 4, row = cell + 40;
    // Nine columns of 120 and two rows of 160 make a sheet of 1080 by 320 pixels.
    QImage sheet(cell * 9, 2 * row, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0xF4, 0xF4, 0xF6));
    QPainter painter(&sheet);
    painter.fillRect(0, row, sheet.width(), row, QColor(50, 50, 50));
    painter.setFont(QFont("DejaVu Sans", 7));
    int column = 0;
    for (const State& s : states) {
        SCOPED_TRACE(s.picture);
        box->setIsComplete(s.complete);
        box->setIsInEditMode(s.editMode);
        // The point (40, 8) is outside the 16 wide box, which ends any hover left over from the
        // state before.
        KitTest::movePointerTo(box.get(), s.over ? Point{8, 8} : Point{40, 8});
        if (s.highlighted)
            KitTest::press(box.get(), {8, 8});
        EXPECT_EQ(box->isOver(), s.over);
        EXPECT_EQ(box->imageName(), s.picture);
        QImage picture = renderView(box.get(), scale);
        // At scale 4 the picture is 64 pixels wide, so these are its centre and a spot near the
        // top rim. One of the two is enough, as a picture may be clear in the middle.
        EXPECT_GT(picture.pixelColor(32, 32).alpha() + picture.pixelColor(32, 3).alpha(), 0) << "something drawn";
        for (int r = 0; r < 2; ++r) {
            painter.setPen(r ? QColor(240, 240, 240) : QColor(0, 0, 0));
            // The 64 pixel picture is centred in its 120 pixel cell with (120 - 64) / 2 = 28 on
            // each side.
            painter.drawImage(column * cell + (cell - 16 * scale) / 2, r * row + 20, picture);
            // The label leaves out the first nine characters, the "checkbox-" that all the names
            // share.
            painter.drawText(QRect(column * cell, r * row + cell - 10, cell, 40), Qt::AlignHCenter | Qt::TextWordWrap,
                             QString(s.picture).mid(9));
        }
        // A release inside would toggle the box and log an action. In the corner it just ends the
        // press, leaving the value to the next round.
        if (s.highlighted)
            KitTest::release(box.get(), {1, 1}); // outside the circle: no toggle
        ++column;
    }
    // The painter has to let go of the image before it is saved.
    painter.end();
    EXPECT_TRUE(KitTest::savePicture(sheet, "checkbox-states"));
}
