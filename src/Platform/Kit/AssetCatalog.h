#pragma once
// Named colours and images of the application's resources: Colors.json
// ({"name": {"light": "#RRGGBBAA", "dark": "#RRGGBBAA"}}) and Images/<name>.png
// (with <name>@2x.png) in the folder "Assets".

#include "Foundation/Object.h"
#include "Platform/Kit/Color.h"
#include "Platform/Kit/Image.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Kit {

class AssetCatalog {
public:
    // The catalogue of the bundle resources.
    static AssetCatalog& shared();

    explicit AssetCatalog(std::string directory);
    std::optional<Color> colorNamed(std::string_view name) const;
    ZFoundation::ObjPtr<Image> imageNamed(std::string_view name);

private:
    std::string _directory;
    std::map<std::string, Color, std::less<>> _colors;
    std::map<std::string, ZFoundation::ObjPtr<Image>, std::less<>> _images;
};

} // namespace Kit
