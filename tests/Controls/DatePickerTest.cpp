// The due-date picker in a floating layer: the delegate's date on every
// showing, one report per change the user makes, silence without a
// delegate or when the date is set from code; the picker in light and dark
// is written to build/date-picker-light.png and -dark.png.

#include "Components/MainWindow/GlobalConstants.h"
#include "Controls/PickerControl/DatePickerViewController.h"
#include "Platform/Core/Clock.h"
#include "Platform/Kit/FloatingLayer.h"
#include "support/AppearanceSupport.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTime>
#include <QPainter>
#include <QTableView>
#include <QTimeEdit>

#include <memory>

using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

// Seconds since 2001 of a local date and time: the picker shows local
// time, so the tests hold in whatever zone the others pinned.
double datePickerMoment(int year, int month, int day, int hour, int minute)
{
    // A QDateTime built without a zone is local time. Taking off the offset between the two epochs
    // gives seconds since 2001, the unit the picker and its delegate use.
    return double(QDateTime(QDate(year, month, day), QTime(hour, minute)).toSecsSinceEpoch()) -
           Platform::kSecondsFrom1970To2001;
}

// Answers with whatever date the test has set and records each report in order, so tests can check
// both the number of reports and their values.
class RecordingDateDelegate : public DatePickerViewControllerDelegate {
public:
    double date = 0;
    std::vector<double> changes;
    double dateForDatePicker() override { return date; }
    void datePickerDidChangeDate(double changed) override { changes.push_back(changed); }
};

class DatePickerTest : public ::testing::Test {
protected:
    ObjPtr<Kit::Window> window;
    ObjPtr<DatePickerViewController> controller;
    ObjPtr<Kit::FloatingLayer> layer;
    // Held by a unique_ptr so that a test can destroy it while the controller lives on. As the
    // last member it is also the first to go at teardown, before the controller that refers to it.
    std::unique_ptr<RecordingDateDelegate> delegate = std::make_unique<RecordingDateDelegate>();

    void SetUp() override
    {
        window = KitTest::shownWindow({100, 100, 420, 360});
        controller = adopt(new DatePickerViewController);
        controller->setDelegate(delegate.get());
        layer = adopt(new Kit::FloatingLayer);
    }
    void show()
    {
        Kit::View* view = controller->view();
        Kit::Size size = view->frame().size;
        // Window coordinates run upwards, so this leaves 20 points between the layer's top edge
        // and the top of the 360-point window.
        layer->setFrame({20, 360 - 20 - size.height, size.width, size.height});
        layer->setContentView(view);
        layer->orderFront(window.get());
        // The tests send keys to the picker's widgets, so the layer has to take the keyboard.
        layer->makeKeyLayer();
        QCoreApplication::processEvents();
        // Called after the events have run, so that the calendar and time editor can be compared
        // with the picker's date straight away.
        controller->datePicker()->syncWidget();
    }
    void hide()
    {
        layer->orderOut();
        QCoreApplication::processEvents();
    }
    // The table is a child that QCalendarWidget makes for itself, found by type. findChild answers
    // null if there is none, so check the result before sending keys.
    QWidget* calendarTable() { return controller->datePicker()->calendar()->findChild<QTableView*>(); }
};

} // namespace

TEST_F(DatePickerTest, EachShowingShowsTheDelegatesDateOfThatMoment)
{
    delegate->date = datePickerMoment(2026, 3, 14, 9, 30);
    show();
    EXPECT_EQ(controller->datePicker()->dateValue(), delegate->date);
    EXPECT_EQ(controller->datePicker()->calendar()->selectedDate(), QDate(2026, 3, 14));
    hide();
    // Changed while the layer is hidden and without telling the controller: the new date can only
    // arrive if the next showing asks for it.
    delegate->date = datePickerMoment(2027, 1, 2, 17, 5); // another task
    show();
    EXPECT_EQ(controller->datePicker()->dateValue(), delegate->date);
    EXPECT_EQ(controller->datePicker()->timeEditor()->time(), QTime(17, 5));
    EXPECT_TRUE(delegate->changes.empty()) << "showing a date is no change";
}

TEST_F(DatePickerTest, EveryChangeByTheUserIsReportedOnceAtOnce)
{
    delegate->date = datePickerMoment(2026, 3, 14, 9, 30);
    show();
    QWidget* table = calendarTable();
    ASSERT_NE(table, nullptr);
    table->setFocus();
    // Keys go to the table itself, as a user's would. Right moves one day, from the 14th to the
    // 15th, and Down below moves one week, to the 22nd; both must keep 9:30.
    QTest::keyClick(table, Qt::Key_Right);
    ASSERT_EQ(delegate->changes.size(), 1u);
    EXPECT_EQ(delegate->changes[0], datePickerMoment(2026, 3, 15, 9, 30)) << "the next day, the same time";
    QTest::keyClick(table, Qt::Key_Down);
    ASSERT_EQ(delegate->changes.size(), 2u);
    EXPECT_EQ(delegate->changes[1], datePickerMoment(2026, 3, 22, 9, 30));

    QTimeEdit* time = controller->datePicker()->timeEditor();
    time->setFocus();
    // Up steps the section that is current, so the hour is chosen first: 9:30 becomes 10:30 and
    // the day stays the 22nd.
    time->setCurrentSection(QDateTimeEdit::HourSection);
    QTest::keyClick(time, Qt::Key_Up);
    ASSERT_EQ(delegate->changes.size(), 3u);
    EXPECT_EQ(delegate->changes[2], datePickerMoment(2026, 3, 22, 10, 30));
    EXPECT_TRUE(layer->isVisible()) << "reported while the picker is still open";
}

TEST_F(DatePickerTest, WithoutTheDelegateNothingIsRefreshedNorReported)
{
    delegate->date = datePickerMoment(2026, 3, 14, 9, 30);
    show();
    hide();
    // Nobody calls setDelegate(nullptr): the controller is expected to notice that its delegate is
    // gone and answer null by itself.
    delegate.reset();
    EXPECT_EQ(controller->delegate(), nullptr);
    // With no delegate to ask, this showing has to keep the date left from the first one.
    show();
    EXPECT_EQ(controller->datePicker()->dateValue(), datePickerMoment(2026, 3, 14, 9, 30)) << "the old date stays";
    QWidget* table = calendarTable();
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Right); // nobody to tell: no crash
    // The picker still works for the user: the selection moves a day although no one hears of it.
    EXPECT_EQ(controller->datePicker()->calendar()->selectedDate(), QDate(2026, 3, 15));
}

TEST_F(DatePickerTest, DatesSetFromCodeSendNothing)
{
    // The delegate's date is left at 0, since only the absence of reports matters here.
    show();
    controller->datePicker()->setDateValue(datePickerMoment(2030, 6, 1, 8, 0));
    EXPECT_TRUE(delegate->changes.empty());
}

namespace {
class DatePickerPicture : public ::testing::TestWithParam<Kit::Appearance> {
protected:
    // Set up with the fixture, so the appearance is in force before the test body creates its
    // window and picker.
    KitTest::DesktopAppearance desktop{GetParam()};
};
} // namespace

TEST_P(DatePickerPicture, TheOpenPicker)
{
    ObjPtr<Kit::Window> window = KitTest::shownWindow({100, 100, 360, 340});
    // Declared before the controller, so it is destroyed after it.
    RecordingDateDelegate delegate;
    delegate.date = datePickerMoment(2026, 12, 19, 14, 45);
    auto controller = adopt(new DatePickerViewController);
    controller->setDelegate(&delegate);
    auto layer = adopt(new Kit::FloatingLayer);
    Kit::View* view = controller->view();
    Kit::Size size = view->frame().size;
    layer->setFrame({10, 340 - 10 - size.height, size.width, size.height});
    layer->setContentView(view);
    layer->orderFront(window.get());
    QCoreApplication::processEvents();
    controller->datePicker()->syncWidget();
    QImage picture = window->host()->grab().toImage();
    // The background's corner shows the picker colour.
    QColor background = GlobalConstants::pickerBackgroundColor().qColor();
    // Two pixels inside the left edge, at half the view's height. Picture rows count downwards,
    // but the 10-point gap lies at the top, so the layer starts at row 10.
    QPoint inside(10 + 2, 10 + int(view->frame().height()) / 2);
    EXPECT_TRUE(KitTest::pixelIs(picture, inside.x(), inside.y(), background)) << KitTest::describePixel(picture, inside.x(), inside.y());
    QWidget* editor = controller->datePicker()->widget();
    // A widget narrower or lower than its size hint would clip its contents, which the single
    // pixel checked above would not reveal.
    EXPECT_GE(editor->width(), editor->sizeHint().width()) << "the calendar and the time are not cut off";
    EXPECT_GE(editor->height(), editor->sizeHint().height());
    EXPECT_TRUE(KitTest::savePicture(picture, std::string("date-picker-") + KitTest::appearanceName(GetParam())));
}

// Each appearance is a test of its own, and the name it gives the picture keeps one from
// overwriting the other.
INSTANTIATE_TEST_SUITE_P(LightAndDark, DatePickerPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
