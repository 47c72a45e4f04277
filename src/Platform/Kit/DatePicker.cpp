#include "Platform/Kit/DatePicker.h"

#include "Platform/Core/Clock.h"
#include "Platform/Kit/Application.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QTextCharFormat>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

namespace Kit {

ZF_DEFINE_CLASS(DatePicker, Kit::HostedWidgetView)

namespace {
QWidget* makeDatePickerWidget(QCalendarWidget*& calendar, QTimeEdit*& time)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    calendar = new QCalendarWidget(box);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The weekday row in the text colour of the desktop, on no fill of its
    // own: Qt's default fill stays light on a dark desktop.
    QTextCharFormat header;
    header.setForeground(calendar->palette().color(QPalette::Text));
    header.setBackground(calendar->palette().color(QPalette::Base));
    calendar->setHeaderTextFormat(header);
    time = new QTimeEdit(box);
    // Hours and minutes in the user's order; a due time has no seconds.
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    format.remove(QStringLiteral(":ss"));
    time->setDisplayFormat(format);
    layout->addWidget(calendar);
    layout->addWidget(time);
    box->setAttribute(Qt::WA_TranslucentBackground);
    return box;
}
} // namespace

DatePicker::DatePicker(const Rect& frame) : HostedWidgetView(frame, makeDatePickerWidget(_calendar, _time))
{
    setDateValue(Platform::absoluteTimeNow());
    QObject::connect(_calendar, &QCalendarWidget::selectionChanged, widget(), [this] { userChanged(); });
    QObject::connect(_time, &QTimeEdit::timeChanged, widget(), [this] { userChanged(); });
}

Size DatePicker::intrinsicContentSize() const
{
    QSize hint = widget()->sizeHint();
    return {double(hint.width()), double(hint.height())};
}

double DatePicker::dateValue() const
{
    QDateTime local(_calendar->selectedDate(), _time->time());
    return double(local.toSecsSinceEpoch()) - Platform::kSecondsFrom1970To2001;
}

void DatePicker::setDateValue(double secondsSince2001)
{
    QDateTime local = QDateTime::fromSecsSinceEpoch(qint64(std::floor(secondsSince2001 + Platform::kSecondsFrom1970To2001)));
    _settingFromCode = true;
    _calendar->setSelectedDate(local.date());
    _time->setTime(local.time());
    _settingFromCode = false;
    _lastSent = dateValue();
}

void DatePicker::userChanged()
{
    if (_settingFromCode)
        return;
    double now = dateValue();
    // Qt may signal a change that lands on the same moment; that is no change.
    if (now == _lastSent)
        return;
    _lastSent = now;
    if (_action) {
        ZFoundation::ObjPtr<DatePicker> keep(this);
        Application::shared()->sendAction(_action, _target.get(), this);
    }
}

} // namespace Kit
