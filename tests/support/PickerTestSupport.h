#pragma once
// Small stand-ins for the token fields' collaborators: chips with a title,
// an in-memory list of chips that counts its commits and tells its
// observers after each, chip sizes by title, and a renderer that records
// what it was asked to draw and draws a plain rounded chip.

#include "Controls/PickerControl/PickerContainerInterface.h"
#include "Controls/TextualPickerView/TokenInterface.h"
#include "Foundation/FoundationClass.h"
#include "Platform/Kit/AttributedStringDrawing.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/Color.h"
#include "Platform/Kit/Font.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/SystemColor.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace PickerTest {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

class TitledToken : public ZFoundation::Object, public TokenInterface {
public:
    explicit TitledToken(std::u16string title) : _title(std::move(title)) {}
    const ZFoundation::FoundationClass* getClass() const override
    {
        static ZFoundation::AbstractClass cls("PickerTestTitledToken", nullptr);
        return &cls;
    }
    std::u16string tokenTitle() const override { return _title; }

private:
    std::u16string _title;
};

inline ObjPtr<TitledToken> token(const char16_t* title) { return adopt(new TitledToken(title)); }

// Objects in one section; removing and adding change the list at once,
// commit tells the observers.
class TokenList : public ZFoundation::Object, public PickerContainerMutableInterface {
public:
    const ZFoundation::FoundationClass* getClass() const override
    {
        static ZFoundation::AbstractClass cls("PickerTestTokenList", nullptr);
        return &cls;
    }
    static ObjPtr<TokenList> of(std::initializer_list<const char16_t*> titles)
    {
        auto list = adopt(new TokenList);
        for (const char16_t* t : titles)
            list->objects.push_back(token(t));
        return list;
    }
    std::vector<std::u16string> titles() const
    {
        std::vector<std::u16string> out;
        for (auto& o : objects)
            out.push_back(*tokenTitleOf(o.get()));
        return out;
    }

    void addObserver(ZFoundation::Object* observer, ObserverProxyTable::Action action) override
    {
        removeObserver(observer);
        observers.emplace_back(observer, action);
    }
    void removeObserver(ZFoundation::Object* observer) override
    {
        std::erase_if(observers, [&](auto& o) { return o.first == observer; });
    }
    bool isEmpty() const override { return objects.empty(); }
    uint64_t objectsCount() const override { return objects.size(); }
    ObjPtr<ZFoundation::Object> objectAtIndex(uint64_t index) const override
    {
        return index < objects.size() ? ObjPtr<ZFoundation::Object>(objects[index]) : nullptr;
    }
    ObjPtr<ZFoundation::Object> objectAtIndexPath(const Kit::IndexPath& path) const override
    {
        return path.item < 0 ? nullptr : objectAtIndex(uint64_t(path.item));
    }
    int64_t indexOfObject(const ZFoundation::Object* object) const override
    {
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i].get() == object)
                return int64_t(i);
        return NotFound;
    }
    int64_t indexForIndexPath(const Kit::IndexPath& path) const override { return path.item; }
    Kit::IndexPath indexPathForIndex(uint64_t index) const override { return {0, int(index)}; }
    int64_t sectionsCount() const override { return 1; }
    std::pair<uint64_t, uint64_t> rangeForSection(uint64_t) const override { return {0, objects.size()}; }
    std::u16string sectionTitle(uint64_t) const override { return {}; }
    void lockUI() override { ++locks; }
    void unlockUI() override { --locks; }
    std::optional<std::set<Kit::IndexPath>> rowsToInsert() const override { return std::nullopt; }
    std::optional<std::set<Kit::IndexPath>> rowsToRemove() const override { return std::nullopt; }
    void setQuery(const std::optional<std::u16string>& q) override { query = q; }

    ObjPtr<ZFoundation::Object> addObject(ZFoundation::Object* object) override
    {
        objects.push_back(ObjPtr<ZFoundation::Object>(object));
        return ObjPtr<ZFoundation::Object>(object);
    }
    ObjPtr<ZFoundation::Object> addObjectWithTitle(const std::u16string& title) override
    {
        auto made = adopt(new TitledToken(title));
        objects.push_back(made);
        return made;
    }
    void removeObject(ZFoundation::Object* object) override
    {
        std::erase_if(objects, [&](auto& o) { return o.get() == object; });
    }
    void commit() override
    {
        ++commits;
        for (auto [observer, action] : std::vector(observers))
            action(observer);
    }

    std::vector<ObjPtr<ZFoundation::Object>> objects;
    std::vector<std::pair<ZFoundation::Object*, ObserverProxyTable::Action>> observers;
    std::optional<std::u16string> query;
    int commits = 0;
    int locks = 0;
};

// Chips of a fixed size unless their title is given its own.
class FixedTokenLayout : public TokenLayout {
public:
    explicit FixedTokenLayout(Kit::Size size = {40, 21}) : defaultSize(size) {}
    Kit::Size sizeOfToken(const ZFoundation::Object* token) override
    {
        auto it = sizes.find(tokenTitleOf(token).value_or(u""));
        return it == sizes.end() ? defaultSize : it->second;
    }
    Kit::Size defaultSize;
    std::map<std::u16string, Kit::Size> sizes;
};

struct DrawnToken {
    std::u16string title;
    bool selected = false;
    std::optional<bool> modal;
    Kit::Rect rect;
};

class RecordingRenderer : public TokenRenderer {
public:
    void drawToken(Kit::GraphicsContext& context, const ZFoundation::Object* token, bool selected,
                   std::optional<bool> modal, const Kit::Rect& rect) override
    {
        std::u16string title = tokenTitleOf(token).value_or(u"?");
        drawn.push_back({title, selected, modal, rect});
        Kit::Color fill = selected ? Kit::SystemColor::selectedContentBackground()
                                   : Kit::Color(Kit::RGBA{0.85, 0.87, 0.9, 1}, Kit::RGBA{0.3, 0.32, 0.36, 1});
        if (modal == false)
            fill = fill.withAlphaComponent(0.4);
        context.setFillColor(fill);
        Kit::BezierPath::roundedRect(rect, 3, 3).fill(context);
        Kit::TextAttributes look;
        look.foreground = selected ? Kit::Color(1, 1, 1) : Kit::SystemColor::label();
        Kit::drawAttributedString(context, Kit::AttributedString(title, Kit::Font::systemFont(12), look),
                                  rect.insetBy(3, 2));
    }
    std::vector<DrawnToken> drawn;
};

} // namespace PickerTest
