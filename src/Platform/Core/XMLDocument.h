#pragma once
// A parsed XML document over libxml2, read through light node handles.
// Parsing is hardened for untrusted files: no network, no DTD loading, no
// entity expansion; a document that declares entities or refers to an
// undeclared one is refused, and so is nesting deeper than kMaxDepth.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

class XMLDocument {
public:
    static constexpr int kMaxDepth = 256;

    enum class Kind { Element, Text, CDATA, ProcessingInstruction, Comment, Other };

    // A borrowed view of one node, valid while its document lives.
    class Node {
    public:
        Node() = default;
        bool isNull() const { return _node == nullptr; }
        Kind kind() const;
        // The name as written ("prefix:local" keeps its prefix); empty for text.
        std::string name() const;
        // Text, CDATA and processing-instruction content; empty for elements.
        std::string content() const;
        // Attribute names (as written) and values with references resolved,
        // in document order; namespace declarations are not among them.
        std::vector<std::pair<std::string, std::string>> attributes() const;
        Node firstChild() const;
        Node nextSibling() const;

    private:
        friend class XMLDocument;
        friend class XMLStreamReader;
        explicit Node(void* node) : _node(node) {}
        void* _node = nullptr;
    };

    XMLDocument() = default;
    XMLDocument(const XMLDocument&) = delete;
    XMLDocument& operator=(const XMLDocument&) = delete;
    ~XMLDocument();

    // False with errorMessage() set when the text is not an acceptable document.
    bool parse(const char* data, size_t length);
    // Reads the whole file (a regular file of at most `maxBytes`), then parses it.
    bool parseFile(const std::string& path, size_t maxBytes = SIZE_MAX);

    Node rootElement() const;
    // "<where>:<line>: <reason>" for the first problem met.
    const std::string& errorMessage() const { return _error; }
    // libxml2's message made fit for one line, its depth limit said in our words.
    static std::string parserMessage(const char* text);
    // What makes the node and all below it unacceptable ("<source>:<line>:
    // <reason>": a reference to an undeclared entity, nesting deeper than
    // kMaxDepth counting `depth` for the node itself); empty when nothing does.
    static std::string problemIn(const Node& node, int depth, const std::string& source);

private:
    void clear();
    bool checkTree();

    void* _doc = nullptr;
    std::string _error;
    std::string _source = "<memory>";
};

} // namespace Platform
