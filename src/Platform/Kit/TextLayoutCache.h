#pragma once
// Styled text laid out for drawing, kept to be drawn again: the same text
// in the same fonts, underlines and baseline offsets at the same width is
// shaped and broken into lines once. Colours, backgrounds and shadows are
// not part of a layout; the drawing applies them. Holds at most `capacity`
// layouts, dropping the least recently used, and drops them all when the
// application's fonts, palette or appearance change. Main thread only.

#include "Platform/Kit/AttributedString.h"

#include <QTextLayout>

#include <cstddef>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Kit {

// Lines laid out from the top left, y down, each `width` wide.
struct LaidOutText {
    QTextLayout layout;
    // Where each line ends, from the top.
    std::vector<double> lineBottoms;

    // The height of the lines shown in a box that high: the first line
    // always, later ones while they end inside the box; at most `height`.
    double shownHeight(double height) const;
};

// What of a stretch of text goes into its layout: the font, underline and
// baseline offset (points above the baseline).
QTextCharFormat shapingFormat(const QFont& font, bool underline, double baselineOffset);
// The text laid out in `font`, with `formats` over its ranges, in lines of
// that width; paragraph ends break lines.
std::shared_ptr<LaidOutText> layOutText(const std::u16string& text, const QFont& font,
                                        const QList<QTextLayout::FormatRange>& formats, double width);

class TextLayoutCache {
public:
    static constexpr size_t capacity = 2048;

    static TextLayoutCache& shared();

    // The text's layout at that width (positive), made when not kept.
    std::shared_ptr<const LaidOutText> layout(const AttributedString& text, double width);

    void clear();
    size_t count() const { return _entries.size(); }

private:
    TextLayoutCache();

    // A stretch of the text over which what shapes it stays the same.
    struct Shaping {
        size_t start;
        size_t length;
        QFont font;
        bool underline;
        double baselineOffset;
        bool operator==(const Shaping&) const = default;
    };
    struct Key {
        std::u16string text;
        std::vector<Shaping> runs;
        double width;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        size_t hash;
        std::shared_ptr<const LaidOutText> text;
    };

    static std::vector<Shaping> shapingOf(const AttributedString& text);
    static size_t hashOf(const std::u16string& text, const std::vector<Shaping>& runs, double width);

    // Most recently used first.
    std::list<Entry> _entries;
    std::unordered_multimap<size_t, std::list<Entry>::iterator> _index;
};

} // namespace Kit
