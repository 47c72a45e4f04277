#pragma once
// An XML file read node by node over libxml2's pull parser, for files too
// large to hold as a whole: nothing but the current node is kept. Hardened
// as XMLDocument: no network, no DTD (a document type declaration is
// refused, and with it every entity), nesting bounded by
// XMLDocument::kMaxDepth.

#include "Platform/Core/XMLDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

class XMLStreamReader {
public:
    // What the reader stands at. Text holds CDATA and white space too; an
    // element written empty ("<a/>") has no End.
    enum class NodeType { Element, End, Text, ProcessingInstruction, Comment, Other };

    XMLStreamReader() = default;
    XMLStreamReader(const XMLStreamReader&) = delete;
    XMLStreamReader& operator=(const XMLStreamReader&) = delete;
    ~XMLStreamReader();

    // False with errorMessage() set when the file cannot be opened.
    bool open(const std::string& path);
    // The same for a regular file of at most `maxBytes` only, opened without
    // blocking (a FIFO or a folder is refused with the message of
    // Platform::readRegularFile); reading past `maxBytes` fails.
    bool openRegularFile(const std::string& path, size_t maxBytes);
    // Moves to the start of the next element in document order. False at the
    // end of the document, and on an error (then failed() and errorMessage()).
    bool nextElement();
    // Moves past the current element and all below it to the next element start.
    bool skipElement();
    // Moves past the current node and all below it to the next node of any
    // type; false at the end of the document and on an error.
    bool skipNode();
    // Moves to the next node of any type in document order; false at the
    // end of the document and on an error.
    bool nextNode();
    NodeType nodeType() const;
    // The current node's depth: 0 for the root element.
    int depth() const;
    // The current element's name as written ("prefix:local" keeps its prefix).
    std::string name() const;
    // Whether the current element was written empty: it has no children and no End.
    bool isEmptyElement() const;
    // The value of the current element's attribute of that name (one without
    // a prefix) in UTF-8, references resolved; null when it has none. Valid
    // until the next move.
    const char* attribute(const char* name);
    // The content of the current text or processing instruction in UTF-8
    // (empty for other nodes). Valid until the next move.
    std::string_view value() const;
    // The current element (or processing instruction) with everything below
    // it, read ahead and checked as XMLDocument checks a tree; a null node on
    // an error. Valid until the next move (skipNode() goes past it).
    XMLDocument::Node expand();
    // Bytes of the file the parser has taken so far.
    uint64_t bytesRead() const;

    bool failed() const { return !_error.empty(); }
    // "<path>:<line>: <reason>" for the first problem met.
    const std::string& errorMessage() const { return _error; }

private:
    // Whether the reader's answer `rc` left it at a node it may stand at
    // (no document type, no entity reference, no element too deep).
    bool accept(int rc);
    void close();
    // Ready to read `path` afresh.
    void reset(const std::string& path, size_t maxBytes);
    // Takes libxml2's new reader (null when it could not be made).
    bool start(void* reader);
    // Goes on from the reader's answer `rc` to the next element start.
    bool settle(int rc);
    void fail(const std::string& reason);
    static void onError(void* self, void* error);

    void* _reader = nullptr;
    // The file openRegularFile() opened, closed with the reader.
    int _fd = -1;
    size_t _maxBytes = SIZE_MAX;
    // libxml2's type of the node the reader stands at.
    int _type = 0;
    // An attribute value libxml2 keeps in pieces, joined.
    std::string _joined;
    std::string _path;
    std::string _error;
};

} // namespace Platform
