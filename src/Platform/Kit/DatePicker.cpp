#include "Platform/Kit/DatePicker.h"

#include "Platform/Core/Clock.h"
#include "Platform/Kit/ProgramLocale.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QTextCharFormat>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

namespace Kit {

ZF_DEFINE_CLASS(DatePicker, Kit::DateControl)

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
    // Hours and minutes in the order of the program's locale; a due time has no seconds.
    QLocale locale = programLocale();
    calendar->setLocale(locale);
    time->setLocale(locale);
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(QStringLiteral(":ss"));
    time->setDisplayFormat(format);
    layout->addWidget(calendar);
    layout->addWidget(time);
    box->setAttribute(Qt::WA_TranslucentBackground);
    return box;
}
} // namespace

DatePicker::DatePicker(const Rect& frame) : DateControl(frame, makeDatePickerWidget(_calendar, _time))
{
    setDateValue(Platform::absoluteTimeNow());
    QObject::connect(_calendar, &QCalendarWidget::selectionChanged, widget(), [this] { userChanged(); });
    QObject::connect(_time, &QTimeEdit::timeChanged, widget(), [this] { userChanged(); });
}

double DatePicker::dateValue() const
{
    QDateTime local(_calendar->selectedDate(), _time->time());
    return double(local.toSecsSinceEpoch()) - Platform::kSecondsFrom1970To2001;
}

void DatePicker::setDateValue(double secondsSince2001)
{
    QDateTime local = QDateTime::fromSecsSinceEpoch(qint64(std::floor(secondsSince2001 + Platform::kSecondsFrom1970To2001)));
    setFromCode([&] {
        _calendar->setSelectedDate(local.date());
        _time->setTime(local.time());
    });
}

} // namespace Kit
