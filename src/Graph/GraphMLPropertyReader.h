#pragma once
// The properties of one GraphML node read from the stream, as its direct
// child elements give them: each child element with a "key" attribute and
// some content gives its key, its "type" attribute and its text, which is
// that of its first child that is not a comment: a text or CDATA section,
// a processing instruction's content, or a child element's own text (its
// text and CDATA children joined, nothing deeper). Only those texts are
// held, one at a time, so a node costs no more memory than its largest text.

#include "Platform/Core/XMLStreamReader.h"

#include <string>
#include <string_view>

namespace ZDatabase {

struct GraphMLProperty {
    std::string_view key;
    // The "type" attribute; null when there is none.
    const char* type = nullptr;
    std::string_view text;
};

class GraphMLPropertyReader {
public:
    // Reads the node element the reader stands at to its end, calling `use`
    // with each property in document order (valid during the call). False
    // when the reader failed.
    template <class Use>
    bool read(Platform::XMLStreamReader& reader, Use&& use);

private:
    std::string _key;
    std::string _type;
    bool _hasType = false;
    std::string _text;
};

template <class Use>
bool GraphMLPropertyReader::read(Platform::XMLStreamReader& reader, Use&& use)
{
    using Type = Platform::XMLStreamReader::NodeType;
    if (reader.isEmptyElement())
        return true;
    // Waiting for a property's first child, or joining a child element's own text.
    enum class Phase { None, FirstChild, OwnText } phase = Phase::None;
    auto give = [&](std::string_view text) {
        use(GraphMLProperty{_key, _hasType ? _type.c_str() : nullptr, text});
        phase = Phase::None;
    };
    const int node = reader.depth();
    while (reader.nextNode()) {
        const int depth = reader.depth();
        const Type type = reader.nodeType();
        if (depth == node)
            return true;
        if (depth == node + 1) {
            phase = Phase::None;
            const char* key = type == Type::Element ? reader.attribute("key") : nullptr;
            if (key && !reader.isEmptyElement()) {
                _key = key;
                const char* typeWord = reader.attribute("type");
                _hasType = typeWord != nullptr;
                _type = typeWord ? typeWord : "";
                phase = Phase::FirstChild;
            }
        } else if (phase == Phase::FirstChild && depth == node + 2) {
            if (type == Type::Text || type == Type::ProcessingInstruction) {
                give(reader.value());
            } else if (type == Type::Element && reader.isEmptyElement()) {
                give({});
            } else if (type == Type::Element) {
                _text.clear();
                phase = Phase::OwnText;
            }
        } else if (phase == Phase::OwnText) {
            if (depth == node + 3 && type == Type::Text)
                _text += reader.value();
            else if (depth == node + 2 && type == Type::End)
                give(_text);
        }
    }
    return false;
}

} // namespace ZDatabase
