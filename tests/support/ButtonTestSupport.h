#pragma once
// Pictures and action receivers for tests of the push button.

#include "Platform/Kit/Image.h"
#include "Platform/Kit/Responder.h"

#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

namespace KitTest {

// An image of that size in points, one bitmap at 1x: a filled square, or a
// filled disc on transparent pixels.
inline ZFoundation::ObjPtr<Kit::Image> solidImage(Kit::Size size, QColor color, bool disc = false)
{
    QImage bitmap(int(size.width), int(size.height), QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(disc ? QColor(Qt::transparent) : color);
    if (disc) {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(bitmap.rect());
    }
    return Kit::Image::withBitmaps(size, {bitmap});
}

// A responder that writes "<name> <selector>" into a log for each action it takes.
class ActionReceiver : public Kit::Responder {
public:
    ActionReceiver(std::string name, std::vector<std::string>* log) : _name(std::move(name)), _log(log) {}
    void accept(Kit::Selector action)
    {
        setActionHandler(action, [this, action](ZFoundation::Object*) {
            _log->push_back(_name + " " + std::string(action.name()));
        });
    }

private:
    std::string _name;
    std::vector<std::string>* _log;
};

} // namespace KitTest
