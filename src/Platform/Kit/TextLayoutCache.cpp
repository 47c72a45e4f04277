/*
 * Lays out attributed text at a given width and keeps the results, the most recently used first,
 * for later calls with equal input. A request is reduced to the stretches that matter for shaping,
 * hashed together with the text and the width, and looked up; a miss is laid out and stored, and
 * pushes out the oldest entry once the cache is over capacity. The index holds iterators into the
 * entry list, so the two have to change together. A change of the application's fonts or palette
 * empties both.
 */
#include "Platform/Kit/TextLayoutCache.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <functional>
#include <set>

namespace Kit {

namespace {

// One layout for the whole text: paragraph ends become line separators of
// the same length, and the line feed of a CR LF an invisible mark.
QString layoutText(const std::u16string& text)
{
    // Each unit is replaced by exactly one unit, because the format ranges count positions in the
    // original text: "a", CR, LF, "b" stays four units long, and "b" keeps position 3.
    QString s = QString::fromUtf16(text.data(), qsizetype(text.size()));
    for (qsizetype i = 0; i < s.size(); ++i) {
        char16_t c = s[i].unicode();
        if (c == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') {
            s[i] = QChar::LineSeparator;
            s[++i] = QChar(0x200B);
        } else if (c == u'\n' || c == u'\r' || c == u'\u2029') {
            s[i] = QChar::LineSeparator;
        }
    }
    return s;
}

// Empties the cache when the fonts or the palette of the application change.
class ChangeWatcher : public QObject {
public:
    explicit ChangeWatcher(std::function<void()> changed) : _changed(std::move(changed)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        QEvent::Type type = event->type();
        if (type == QEvent::ApplicationFontChange || type == QEvent::ApplicationPaletteChange)
            _changed();
        // The filter sits on the application object and so sees the events of other objects too;
        // false lets every one of them through.
        return false;
    }

private:
    std::function<void()> _changed;
};

// The shifted seed makes the result depend on the order of the values, not only on which they are.
void combine(size_t& seed, size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace

QTextCharFormat shapingFormat(const QFont& font, bool underline, double baselineOffset)
{
    QTextCharFormat format;
    format.setFont(font);
    if (underline)
        format.setFontUnderline(true);
    if (baselineOffset != 0) {
        // Qt counts the offset in percent of the font's height.
        double height = QFontMetricsF(font).height();
        // An offset of 5 in a font 20 high becomes 25 percent. A font without height gets no
        // offset, as the division would have no meaning.
        if (height > 0)
            format.setBaselineOffset(baselineOffset / height * 100);
    }
    return format;
}

std::shared_ptr<LaidOutText> layOutText(const std::u16string& text, const QFont& font,
                                        const QList<QTextLayout::FormatRange>& formats, double width)
{
    auto laid = std::make_shared<LaidOutText>();
    QTextLayout& layout = laid->layout;
    layout.setText(layoutText(text));
    layout.setFont(font);
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // Keeps the glyphs shaped for the lines: drawing would shape them again.
    layout.setCacheEnabled(true);
    // Qt does not stack the lines itself: each is placed at the bottom of the one before, and its
    // own bottom is recorded for shownHeight. Lines can only be created between beginLayout and
    // endLayout.
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition({0, y});
        y += line.height();
        laid->lineBottoms.push_back(y);
    }
    layout.endLayout();
    return laid;
}

// The bottom of the last line that fits whole, but at least the first line, cut to the height.
// With bottoms at 16, 32 and 48, a height of 40 gives 32 and a height of 10 gives 10. The small
// tolerance keeps a line that misses only by rounding.
double LaidOutText::shownHeight(double height) const
{
    double shown = 0;
    for (double bottom : lineBottoms)
        if (shown == 0 || bottom <= height + 0.01)
            shown = bottom;
    return std::min(shown, height);
}

TextLayoutCache& TextLayoutCache::shared()
{
    static TextLayoutCache* cache = new TextLayoutCache();
    return *cache;
}

TextLayoutCache::TextLayoutCache()
{
    // The watcher needs the application object, so the first use of the cache should come after
    // that has been made. As its child the watcher goes when the application does, and the font
    // connection goes with it.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        auto* watcher = new ChangeWatcher([this] { clear(); });
        watcher->setParent(app);
        app->installEventFilter(watcher);
        if (qobject_cast<QGuiApplication*>(app))
            QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, watcher, [this] { clear(); });
    }
}

// Layouts already handed out stay valid, because callers share their ownership.
void TextLayoutCache::clear()
{
    _index.clear();
    _entries.clear();
}

std::vector<TextLayoutCache::Shaping> TextLayoutCache::shapingOf(const AttributedString& text)
{
    // The set sorts the starts of both kinds of run and drops duplicates. A text of length 10 with
    // font runs at 0 and 4 and attribute runs at 0 and 6 is cut into 0-4, 4-6 and 6-10. An empty
    // text leaves a single cut and so no stretches.
    std::set<size_t> cuts{0, text.length()};
    for (const auto& run : text.runs())
        cuts.insert(run.start);
    for (const auto& run : text.attributeRuns())
        cuts.insert(run.start);
    std::vector<Shaping> runs;
    for (auto it = cuts.begin(); std::next(it) != cuts.end(); ++it) {
        size_t start = *it, end = *std::next(it);
        if (end <= start || end > text.length())
            continue;
        const TextAttributes& a = text.attributesAt(start);
        Shaping run{start, end - start, text.fontAt(start).qFont(), a.underline, a.baselineOffset};
        // Stretches that differ only in colour are one.
        if (!runs.empty() && runs.back().font == run.font && runs.back().underline == run.underline &&
            runs.back().baselineOffset == run.baselineOffset)
            runs.back().length += run.length;
        else
            runs.push_back(std::move(run));
    }
    return runs;
}

size_t TextLayoutCache::hashOf(const std::u16string& text, const std::vector<Shaping>& runs, double width)
{
    size_t seed = std::hash<std::u16string>()(text);
    combine(seed, std::hash<double>()(width));
    for (const Shaping& run : runs) {
        combine(seed, run.start);
        combine(seed, qHash(run.font));
        combine(seed, size_t(run.underline));
        combine(seed, std::hash<double>()(run.baselineOffset));
    }
    return seed;
}

std::shared_ptr<const LaidOutText> TextLayoutCache::layout(const AttributedString& text, double width)
{
    std::vector<Shaping> runs = shapingOf(text);
    size_t hash = hashOf(text.string(), runs, width);
    auto [from, to] = _index.equal_range(hash);
    for (auto it = from; it != to; ++it) {
        Entry& entry = *it->second;
        // Equal hashes do not prove equal input, so the whole key is compared.
        if (entry.key.width == width && entry.key.text == text.string() && entry.key.runs == runs) {
            // Splicing moves the entry to the front without copying it, and the iterator in the
            // index stays valid.
            _entries.splice(_entries.begin(), _entries, it->second);
            return entry.text;
        }
    }
    QList<QTextLayout::FormatRange> formats;
    for (const Shaping& run : runs)
        formats.append({int(run.start), int(run.length), shapingFormat(run.font, run.underline, run.baselineOffset)});
    // The base font is that of the first stretch; an empty text has none and takes the default
    // font. This has to come before the runs are moved into the key.
    std::shared_ptr<const LaidOutText> laid = layOutText(text.string(), runs.empty() ? QFont() : runs.front().font, formats, width);
    _entries.push_front({Key{text.string(), std::move(runs), width}, hash, laid});
    _index.emplace(hash, _entries.begin());
    if (_entries.size() > capacity) {
        auto last = std::prev(_entries.end());
        // Several entries may share the hash, so the one to drop is found by its iterator. It
        // leaves the index before the list, since pop_back makes that iterator invalid.
        auto [first, end] = _index.equal_range(last->hash);
        for (auto it = first; it != end; ++it)
            if (it->second == last) {
                _index.erase(it);
                break;
            }
        _entries.pop_back();
    }
    return laid;
}

} // namespace Kit
