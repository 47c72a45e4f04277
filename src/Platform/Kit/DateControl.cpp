#include "Platform/Kit/DateControl.h"

#include "Platform/Kit/Application.h"

namespace Kit {

ZF_DEFINE_ABSTRACT_CLASS(DateControl, Kit::HostedWidgetView)

Size DateControl::intrinsicContentSize() const
{
    QSize hint = widget()->sizeHint();
    return {double(hint.width()), double(hint.height())};
}

void DateControl::setFromCode(const std::function<void()>& set)
{
    _settingFromCode = true;
    set();
    _settingFromCode = false;
    _lastSent = dateValue();
}

void DateControl::userChanged()
{
    if (_settingFromCode)
        return;
    double now = dateValue();
    // Qt may signal a change that lands on the same moment; that is no change.
    if (now == _lastSent)
        return;
    _lastSent = now;
    if (_action) {
        ZFoundation::ObjPtr<DateControl> keep(this);
        Application::shared()->sendAction(_action, _target.get(), this);
    }
}

} // namespace Kit
