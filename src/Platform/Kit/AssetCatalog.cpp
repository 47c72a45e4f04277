/*
 * Reads the colour table once, when the catalogue is made, and loads images on first request.
 * Lookups by name then come from the two maps; the image map grows as names are asked for.
 */
#include "Platform/Kit/AssetCatalog.h"

#include "Platform/Core/Paths.h"

#include <QFile>

#include <nlohmann/json.hpp>

#include <cstdio>

namespace Kit {

AssetCatalog& AssetCatalog::shared()
{
    static AssetCatalog* catalog = new AssetCatalog(Platform::bundleResourceDirectory() + "/Assets");
    return *catalog;
}

AssetCatalog::AssetCatalog(std::string directory) : _directory(std::move(directory))
{
    QFile file(QString::fromStdString(_directory + "/Colors.json"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = file.readAll();
    // The last argument turns exceptions off: malformed text gives a discarded value, which the
    // object check below rejects.
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!json.is_object()) {
        std::fprintf(stderr, "Colors.json in %s is not a JSON object\n", _directory.c_str());
        return;
    }
    for (auto& [name, entry] : json.items()) {
        if (!entry.is_object() || !entry.contains("light") || !entry["light"].is_string())
            continue;
        auto light = Color::parseHex(entry["light"].get<std::string>());
        // Without a dark string the light colour serves both appearances. A dark string that does
        // not parse drops the whole entry.
        std::optional<RGBA> dark = light;
        if (entry.contains("dark") && entry["dark"].is_string())
            dark = Color::parseHex(entry["dark"].get<std::string>());
        if (light && dark)
            _colors.emplace(name, Color(*light, *dark));
    }
}

std::optional<Color> AssetCatalog::colorNamed(std::string_view name) const
{
    auto it = _colors.find(name);
    if (it == _colors.end())
        return std::nullopt;
    return it->second;
}

ZFoundation::ObjPtr<Image> AssetCatalog::imageNamed(std::string_view name)
{
    auto it = _images.find(name);
    if (it != _images.end())
        return it->second;
    ZFoundation::ObjPtr<Image> image;
    // Names are plain words; anything that could leave the folder finds nothing.
    if (!name.empty() && name.find('/') == std::string_view::npos && name.find("..") == std::string_view::npos)
        image = Image::fromFile(_directory + "/Images/" + std::string(name) + ".png");
    // A null result is stored too, so a name that found nothing is not looked up on disk again.
    _images.emplace(std::string(name), image);
    return image;
}

} // namespace Kit
