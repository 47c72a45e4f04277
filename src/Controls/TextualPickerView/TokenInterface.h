#pragma once
// What a token field needs of the objects it shows as chips: a title, a
// size and a drawing. Objects of the user interface adopt TokenInterface
// themselves; the model's tag, delegate and location wrappers, which know
// nothing of chips, are read through tokenTitleOf.

#include "Foundation/Object.h"
#include "Platform/Kit/Geometry.h"

#include <optional>
#include <string>

namespace Kit {
class GraphicsContext;
}

class TokenInterface {
public:
    virtual ~TokenInterface() = default;
    virtual std::u16string tokenTitle() const = 0;
};

// The chip's text of an object: its tokenTitle, a tag's title for the
// interface, a delegate's name, a location's title; nullopt otherwise.
std::optional<std::u16string> tokenTitleOf(const ZFoundation::Object* object);
inline bool isToken(const ZFoundation::Object* object) { return tokenTitleOf(object).has_value(); }

class TokenLayout {
public:
    virtual ~TokenLayout() = default;
    virtual Kit::Size sizeOfToken(const ZFoundation::Object* token) = 0;
};

class TokenRenderer {
public:
    virtual ~TokenRenderer() = default;
    // `modal`: nullopt while no chip's editor is open; else whether this
    // chip's editor is the open one.
    virtual void drawToken(Kit::GraphicsContext& context, const ZFoundation::Object* token, bool selected,
                           std::optional<bool> modal, const Kit::Rect& rect) = 0;
};
