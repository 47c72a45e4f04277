#include "Platform/Kit/Font.h"

#include <QFontDatabase>

namespace Kit {

Font Font::systemFont(double pointSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(pointSize);
    return Font(font);
}

Font Font::boldSystemFont(double pointSize)
{
    Font font = systemFont(pointSize);
    font._font.setBold(true);
    return font;
}

Font Font::named(const std::string& family, double pointSize)
{
    QFont font(QString::fromStdString(family));
    font.setPointSizeF(pointSize);
    return Font(font);
}

} // namespace Kit
