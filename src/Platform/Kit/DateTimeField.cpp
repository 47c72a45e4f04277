#include "Platform/Kit/DateTimeField.h"

#include "Platform/Core/Clock.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/Window.h"

#include <QDateTimeEdit>
#include "Platform/Kit/ProgramLocale.h"

#include <QLocale>

#include <cmath>
#include <functional>

namespace Kit {

ZF_DEFINE_CLASS(DateTimeField, Kit::DateControl)

namespace {
// Tab and Shift-Tab step through the date's sections, then leave the field
// along the window's key-view loop rather than Qt's own focus chain.
class SectionedDateTimeEdit : public QDateTimeEdit {
public:
    std::function<void(bool next)> leave;

protected:
    bool focusNextPrevChild(bool next) override
    {
        int section = currentSectionIndex();
        bool inside = next ? section + 1 < sectionCount() : section > 0;
        if (inside || !leave)
            return QDateTimeEdit::focusNextPrevChild(next);
        leave(next);
        return true;
    }
};

SectionedDateTimeEdit* makeDateTimeEditor()
{
    auto* editor = new SectionedDateTimeEdit;
    // The program's locale, as the date texts beside it; a due time has no seconds.
    QLocale locale = programLocale();
    editor->setLocale(locale);
    QString time = locale.timeFormat(QLocale::ShortFormat);
    time.remove(QStringLiteral(":ss"));
    editor->setDisplayFormat(locale.dateFormat(QLocale::ShortFormat) + QStringLiteral(" ") + time);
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
    auto* editor = static_cast<SectionedDateTimeEdit*>(widget());
    _editor = editor;
    editor->leave = [this](bool next) {
        if (Window* w = window())
            next ? w->selectNextKeyView(this) : w->selectPreviousKeyView(this);
    };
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

// Entered from the key-view loop: the first section, selected, takes the keys.
bool DateTimeField::becomeFirstResponder()
{
    if (!DateControl::becomeFirstResponder())
        return false;
    _editor->setCurrentSectionIndex(0);
    _editor->setSelectedSection(_editor->sectionAt(0));
    return true;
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
