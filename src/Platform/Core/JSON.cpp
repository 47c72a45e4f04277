/*
 * Reading passes the events of nlohmann's SAX parser on to the caller's handler through an adapter
 * that counts nesting and refuses whole numbers outside int64_t; a false answer from either ends
 * the parse. Writing places each value in an ordered_json tree, at the innermost open container,
 * and text() serialises that tree. Misuse of the writer sets a flag that is never cleared, so it
 * surfaces in text() and not at the faulty call.
 */
#include "Platform/Core/JSON.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace Platform {

namespace {

using Json = nlohmann::ordered_json;

class SaxAdapter : public nlohmann::json_sax<Json> {
public:
    explicit SaxAdapter(JSONHandler& handler) : _handler(handler) {}

    bool null() override { return _handler.null(); }
    bool boolean(bool value) override { return _handler.boolean(value); }
    bool number_integer(number_integer_t value) override { return _handler.integer(value); }
    bool number_unsigned(number_unsigned_t value) override
    {
        // 9223372036854775807 passes and 9223372036854775808 is refused; without this test the
        // cast below would turn the latter negative.
        if (value > static_cast<number_unsigned_t>(INT64_MAX))
            return refuseWholeNumber(std::to_string(value));
        return _handler.integer(static_cast<int64_t>(value));
    }
    // nlohmann refuses numbers beyond double's range ("1e400") as a parse
    // error, and reads whole numbers beyond 64 bits either way as doubles.
    bool number_float(number_float_t value, const string_t& text) override
    {
        // A literal with neither point nor exponent comes here only when it did not fit 64 bits:
        // 18446744073709551616 is refused, while 1e3 goes on as the double 1000.
        if (text.find_first_of(".eE") == string_t::npos)
            return refuseWholeNumber(text);
        return _handler.number(value);
    }
    bool string(string_t& value) override { return _handler.string(std::move(value)); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return enter() && _handler.startObject(); }
    bool key(string_t& value) override { return _handler.key(std::move(value)); }
    bool end_object() override
    {
        // Balances enter(), so siblings do not add up: [[],[]] reaches depth 2, not 3.
        --_depth;
        return _handler.endObject();
    }
    bool start_array(std::size_t) override { return enter() && _handler.startArray(); }
    bool end_array() override
    {
        --_depth;
        return _handler.endArray();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // Counts before testing, so 512 nested containers pass and the 513th ends the parse before the
    // handler hears of it.
    bool enter() { return ++_depth <= JSONReader::kMaxDepth; }
    static bool refuseWholeNumber(const std::string& text)
    {
        std::fprintf(stderr, "JSON: the whole number %s is beyond the 64-bit range\n", text.c_str());
        return false;
    }

    JSONHandler& _handler;
    size_t _depth = 0;
};

} // namespace

bool JSONReader::read(std::string_view text, JSONHandler& handler)
{
    SaxAdapter adapter(handler);
    try {
        // The last two arguments make the parser strict, so text after the first value is an
        // error, and keep comments an error too.
        return Json::sax_parse(text.begin(), text.end(), &adapter, nlohmann::detail::input_format_t::json, true, false);
    } catch (const std::exception&) {
        return false;
    }
}

struct JSONWriter::State {
    Json root;
    // These point into root's own storage. They stay good because only the innermost container
    // grows; an outer one, whose growth could move its children, takes nothing until the inner one
    // is closed.
    std::vector<Json*> open; // containers not closed yet, innermost last
    std::string pendingKey;
    bool started = false;
    bool failed = false;

    // Places a value where the writer stands and answers it.
    Json* place(Json value)
    {
        if (open.empty()) {
            // The document has one top value. The null answer for a second keeps beginObject and
            // beginArray from opening it.
            if (started) {
                failed = true;
                return nullptr;
            }
            started = true;
            root = std::move(value);
            return &root;
        }
        Json* container = open.back();
        if (container->is_array()) {
            container->push_back(std::move(value));
            return &container->back();
        }
        // A key given twice in one object reuses its slot: the later value replaces the earlier
        // one, in the first one's position.
        Json& slot = (*container)[pendingKey];
        slot = std::move(value);
        return &slot;
    }
};

JSONWriter::JSONWriter() : _state(std::make_unique<State>()) {}
JSONWriter::~JSONWriter() = default;

void JSONWriter::beginObject()
{
    if (Json* j = _state->place(Json::object()))
        _state->open.push_back(j);
}

void JSONWriter::beginArray()
{
    if (Json* j = _state->place(Json::array()))
        _state->open.push_back(j);
}

void JSONWriter::endObject()
{
    // An end that does not match the innermost container fails the writer and leaves the open list
    // as it was.
    if (_state->open.empty() || !_state->open.back()->is_object())
        _state->failed = true;
    else
        _state->open.pop_back();
}

void JSONWriter::endArray()
{
    if (_state->open.empty() || !_state->open.back()->is_array())
        _state->failed = true;
    else
        _state->open.pop_back();
}

void JSONWriter::key(std::string_view utf8) { _state->pendingKey = utf8; }
void JSONWriter::string(std::string_view utf8) { _state->place(Json(std::string(utf8))); }
void JSONWriter::integer(int64_t value) { _state->place(Json(value)); }
void JSONWriter::number(double value) { _state->place(Json(value)); }
void JSONWriter::boolean(bool value) { _state->place(Json(value)); }
void JSONWriter::null() { _state->place(Json(nullptr)); }

std::optional<std::string> JSONWriter::text() const
{
    if (_state->failed || !_state->started || !_state->open.empty())
        return std::nullopt;
    try {
        // Text that is not UTF-8 is written with replacement characters.
        return _state->root.dump(-1, ' ', false, Json::error_handler_t::replace);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace Platform
