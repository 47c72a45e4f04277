#pragma once
// JSON text over nlohmann-json, streamed: a reader that reports events to a
// handler (so nothing deeper than a limit is ever built) and a writer that
// takes values in document order. Integers, doubles and booleans stay apart.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

class JSONHandler {
public:
    virtual ~JSONHandler() = default;
    // Each answers false to stop the reading.
    virtual bool null() = 0;
    virtual bool boolean(bool value) = 0;
    virtual bool integer(int64_t value) = 0;
    virtual bool number(double value) = 0;
    virtual bool string(std::string&& utf8) = 0;
    virtual bool startObject() = 0;
    virtual bool key(std::string&& utf8) = 0;
    virtual bool endObject() = 0;
    virtual bool startArray() = 0;
    virtual bool endArray() = 0;
};

class JSONReader {
public:
    static constexpr size_t kMaxDepth = 512;
    // False when the text is not JSON (RFC 8259, UTF-8), holds a number
    // beyond double's range or a whole number beyond the signed 64-bit
    // range (told on standard error), nests deeper than kMaxDepth, or the
    // handler stopped.
    static bool read(std::string_view text, JSONHandler& handler);
};

// Compact JSON text; an object's members are written in the order given.
class JSONWriter {
public:
    JSONWriter();
    ~JSONWriter();

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // Names the next value inside an object.
    void key(std::string_view utf8);
    void string(std::string_view utf8);
    void integer(int64_t value);
    // Written with the fewest digits that read back as the same double;
    // callers keep NaN and infinities out.
    void number(double value);
    void boolean(bool value);
    void null();

    // The text once every container is closed; nullopt otherwise.
    std::optional<std::string> text() const;

private:
    struct State;
    std::unique_ptr<State> _state;
};

} // namespace Platform
