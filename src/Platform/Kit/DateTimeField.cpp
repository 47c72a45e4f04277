#include "Platform/Kit/DateTimeField.h"

#include "Platform/Core/Clock.h"
#include "Platform/Kit/SystemColor.h"

#include <QDateTimeEdit>
#include <QLocale>

#include <cmath>

namespace Kit {

ZF_DEFINE_CLASS(DateTimeField, Kit::DateControl)

namespace {
QDateTimeEdit* makeDateTimeEditor()
{
    auto* editor = new QDateTimeEdit;
    // A due time has no seconds.
    QString time = QLocale().timeFormat(QLocale::ShortFormat);
    time.remove(QStringLiteral(":ss"));
    editor->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat) + QStringLiteral(" ") + time);
    editor->setFrame(false);
    editor->setButtonSymbols(QAbstractSpinBox::NoButtons);
    editor->setKeyboardTracking(false);
    editor->setAttribute(Qt::WA_TranslucentBackground);
    return editor;
}
} // namespace

DateTimeField::DateTimeField(const Rect& frame)
    : DateControl(frame, makeDateTimeEditor()), _textColor(SystemColor::controlText()),
      _font(Font::systemFont(13))
{
    _editor = static_cast<QDateTimeEdit*>(widget());
    setWidgetLook(_editor, _font, _textColor, nullptr);
    setDateValue(Platform::absoluteTimeNow());
    QObject::connect(_editor, &QDateTimeEdit::dateTimeChanged, _editor, [this] { userChanged(); });
}

void DateTimeField::setTextColor(const Color& color)
{
    _textColor = color;
    setWidgetLook(_editor, _font, _textColor, nullptr);
}

void DateTimeField::setFont(const Font& font)
{
    _font = font;
    setWidgetLook(_editor, _font, _textColor, nullptr);
}

double DateTimeField::dateValue() const
{
    return double(_editor->dateTime().toSecsSinceEpoch()) - Platform::kSecondsFrom1970To2001;
}

void DateTimeField::setDateValue(double secondsSince2001)
{
    QDateTime local = QDateTime::fromSecsSinceEpoch(qint64(std::floor(secondsSince2001 + Platform::kSecondsFrom1970To2001)));
    // The field shows minutes: a date with seconds would never read back as itself.
    local = local.addSecs(-local.time().second());
    setFromCode([&] { _editor->setDateTime(local); });
}

} // namespace Kit
