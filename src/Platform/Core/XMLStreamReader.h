#pragma once
// An XML file read element by element over libxml2's pull parser, for files
// too large to hold as a whole: only the current element's subtree is kept,
// on request. Hardened as XMLDocument: no network, no DTD (a document type
// declaration is refused, and with it every entity), nesting bounded by
// XMLDocument::kMaxDepth.

#include "Platform/Core/XMLDocument.h"

#include <string>

namespace Platform {

class XMLStreamReader {
public:
    XMLStreamReader() = default;
    XMLStreamReader(const XMLStreamReader&) = delete;
    XMLStreamReader& operator=(const XMLStreamReader&) = delete;
    ~XMLStreamReader();

    // False with errorMessage() set when the file cannot be opened.
    bool open(const std::string& path);
    // Moves to the start of the next element in document order. False at the
    // end of the document, and on an error (then failed() and errorMessage()).
    bool nextElement();
    // Moves past the current element and all below it to the next element start.
    bool skipElement();
    // The current element's depth: 0 for the root.
    int depth() const;
    // The current element's name as written ("prefix:local" keeps its prefix).
    std::string name() const;
    // The current element with all below it, valid until the next move; null on an error.
    XMLDocument::Node expand();

    bool failed() const { return !_error.empty(); }
    // "<path>:<line>: <reason>" for the first problem met.
    const std::string& errorMessage() const { return _error; }

private:
    // Goes on from the reader's answer `rc` to the next element start.
    bool settle(int rc);
    void fail(const std::string& reason);
    static void onError(void* self, void* error);

    void* _reader = nullptr;
    std::string _path;
    std::string _error;
};

} // namespace Platform
