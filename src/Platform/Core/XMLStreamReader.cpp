/*
 * Reads an XML file node by node over libxml2's text reader, so the whole tree need not be in
 * memory. Opening clears the former state and start() attaches the error handler. Every move then
 * goes through accept(), which notes the node's type and refuses document types, entity
 * references, deep nesting and too many bytes. The first error is kept, and after it the moves
 * return false until a file is opened again. Nodes and text views belong to the reader and last
 * only until the next move.
 */
#include "Platform/Core/XMLStreamReader.h"

#include "Platform/Core/RegularFile.h"
#include "Platform/Core/XMLDocument.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <fcntl.h>
#include <unistd.h>

#include <mutex>

namespace Platform {

namespace {
xmlTextReaderPtr readerOf(void* reader) { return static_cast<xmlTextReaderPtr>(reader); }
} // namespace

XMLStreamReader::~XMLStreamReader() { close(); }

void XMLStreamReader::close()
{
    // The reader goes first because it reads from _fd. It does not close a descriptor it was
    // given, so that is done here.
    if (_reader)
        xmlFreeTextReader(readerOf(_reader));
    _reader = nullptr;
    if (_fd >= 0)
        ::close(_fd);
    _fd = -1;
}

void XMLStreamReader::reset(const std::string& path, size_t maxBytes)
{
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { xmlInitParser(); });
    close();
    _path = path;
    _error.clear();
    _type = 0;
    // SIZE_MAX means no limit, and accept() then skips the size check.
    _maxBytes = maxBytes;
}

bool XMLStreamReader::start(void* reader)
{
    _reader = reader;
    if (!_reader) {
        _error = _path + ": cannot be read";
        return false;
    }
    // The handler is given `this`, so the object must stay at its address while the reader is
    // open.
    xmlTextReaderSetStructuredErrorHandler(
        readerOf(_reader), [](void* self, xmlErrorPtr error) { onError(self, error); }, this);
    return true;
}

bool XMLStreamReader::open(const std::string& path)
{
    reset(path, SIZE_MAX);
    // Blanks and CDATA kept; entities not substituted, no DTD read, no network.
    return start(xmlReaderForFile(path.c_str(), nullptr, XML_PARSE_NONET));
}

bool XMLStreamReader::openRegularFile(const std::string& path, size_t maxBytes)
{
    reset(path, maxBytes);
    // The qualifier is needed, as the member of the same name hides the free function. From here
    // close() has the descriptor to close, also when start() fails.
    if (FileRead opened = Platform::openRegularFile(path, maxBytes, _fd); !opened) {
        _error = opened.message;
        return false;
    }
    // Read as any file from here on: a regular file never blocks.
    ::fcntl(_fd, F_SETFL, ::fcntl(_fd, F_GETFL) & ~O_NONBLOCK);
    return start(xmlReaderForFd(_fd, path.c_str(), nullptr, XML_PARSE_NONET));
}

void XMLStreamReader::onError(void* self, void* error)
{
    auto* reader = static_cast<XMLStreamReader*>(self);
    auto* e = static_cast<xmlErrorPtr>(error);
    if (!e || e->level < XML_ERR_ERROR || reader->failed())
        return;
    reader->_error = reader->_path + ":" + std::to_string(e->line) + ": " + XMLDocument::parserMessage(e->message);
}

void XMLStreamReader::fail(const std::string& reason)
{
    // Asks the reader for its line, so it is called only while one is open.
    if (!failed())
        _error = _path + ":" + std::to_string(xmlTextReaderGetParserLineNumber(readerOf(_reader))) + ": " + reason;
}

// Takes libxml2's result: 1 for a node, 0 for the end, negative for an error. The end returns
// false without an error, so callers tell it from a failure by failed().
bool XMLStreamReader::accept(int rc)
{
    _type = rc == 1 ? xmlTextReaderNodeType(readerOf(_reader)) : XML_READER_TYPE_NONE;
    // Only a bounded file asks how far the parser is: the answer costs more
    // for files in other encodings than UTF-8.
    if (rc == 1 && _maxBytes != SIZE_MAX && bytesRead() > _maxBytes) {
        fail("is larger than " + std::to_string(_maxBytes) + " bytes");
        return false;
    }
    if (rc == 1) {
        switch (_type) {
        case XML_READER_TYPE_DOCUMENT_TYPE:
            fail("document type declarations are not accepted");
            return false;
        case XML_READER_TYPE_ENTITY_REFERENCE:
            fail("entity references are not accepted");
            return false;
        case XML_READER_TYPE_ELEMENT:
            // The root has depth 0 here, so depth 255 is the 256th level and passes while 256 is
            // refused. This is the same limit as in problemIn(), which counts from 1.
            if (depth() >= XMLDocument::kMaxDepth) {
                fail("elements are nested more than " + std::to_string(XMLDocument::kMaxDepth) + " deep");
                return false;
            }
            break;
        default:
            break;
        }
        // The handler may have recorded an error although the read itself gave a node.
        return !failed();
    }
    // Used only when the handler has not already given a more exact reason.
    if (rc < 0 && !failed())
        fail("not a well-formed XML document");
    return false;
}

// Passes over text, comments and end tags up to the next element, each of them checked by
// accept().
bool XMLStreamReader::settle(int rc)
{
    for (; accept(rc); rc = xmlTextReaderRead(readerOf(_reader)))
        if (_type == XML_READER_TYPE_ELEMENT)
            return true;
    return false;
}

bool XMLStreamReader::nextElement() { return _reader && !failed() && settle(xmlTextReaderRead(readerOf(_reader))); }

// Leaves out everything below the current element. In <a><b><c/></b><d/></a>, standing on b, this
// goes to d while nextElement() goes to c.
bool XMLStreamReader::skipElement() { return _reader && !failed() && settle(xmlTextReaderNext(readerOf(_reader))); }

// Unlike skipElement(), stops at whatever follows the subtree, which may be text or the parent's
// end tag.
bool XMLStreamReader::skipNode() { return _reader && !failed() && accept(xmlTextReaderNext(readerOf(_reader))); }

bool XMLStreamReader::nextNode() { return _reader && !failed() && accept(xmlTextReaderRead(readerOf(_reader))); }

XMLStreamReader::NodeType XMLStreamReader::nodeType() const
{
    switch (_type) {
    case XML_READER_TYPE_ELEMENT: return NodeType::Element;
    case XML_READER_TYPE_END_ELEMENT: return NodeType::End;
    case XML_READER_TYPE_TEXT:
    case XML_READER_TYPE_CDATA:
    // Whitespace between elements counts as text, so callers of nextNode() meet it as nodes of its
    // own.
    case XML_READER_TYPE_WHITESPACE:
    case XML_READER_TYPE_SIGNIFICANT_WHITESPACE: return NodeType::Text;
    case XML_READER_TYPE_PROCESSING_INSTRUCTION: return NodeType::ProcessingInstruction;
    case XML_READER_TYPE_COMMENT: return NodeType::Comment;
    default: return NodeType::Other;
    }
}

XMLDocument::Node XMLStreamReader::expand()
{
    if (!_reader || failed() || (nodeType() != NodeType::Element && nodeType() != NodeType::ProcessingInstruction))
        return {};
    const int here = depth();
    // Reads the rest of the subtree ahead without moving the reader, so a following nextNode()
    // still enters it; skipNode() or skipElement() goes past it.
    xmlNodePtr node = xmlTextReaderExpand(readerOf(_reader));
    if (!node) {
        fail("not a well-formed XML document");
        return {};
    }
    // The reader counts depth from 0 and problemIn() from 1, hence here + 1. Nodes read ahead have
    // not been through accept(), so they are checked here.
    if (std::string problem = XMLDocument::problemIn(XMLDocument::Node(node), here + 1, _path); !problem.empty()) {
        if (!failed())
            _error = problem;
        return {};
    }
    // An error met while reading ahead makes the node unusable even though libxml2 returned one.
    return failed() ? XMLDocument::Node() : XMLDocument::Node(node);
}

uint64_t XMLStreamReader::bytesRead() const
{
    long consumed = _reader ? xmlTextReaderByteConsumed(readerOf(_reader)) : 0;
    // libxml2 gives a negative count when it cannot tell, which reads as 0 here.
    return consumed > 0 ? static_cast<uint64_t>(consumed) : 0;
}

int XMLStreamReader::depth() const { return _reader ? xmlTextReaderDepth(readerOf(_reader)) : -1; }

std::string XMLStreamReader::name() const
{
    const xmlChar* name = _reader ? xmlTextReaderConstName(readerOf(_reader)) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : std::string();
}

// An element written <a/> has no End node after it, so callers that pair starts with ends must ask
// this.
bool XMLStreamReader::isEmptyElement() const { return _reader && xmlTextReaderIsEmptyElement(readerOf(_reader)) == 1; }

// Null means the attribute is absent, "" that it is empty. The pointer leads into the current node
// or into _joined, so copy the text before the next move or the next call of this method.
const char* XMLStreamReader::attribute(const char* name)
{
    if (nodeType() != NodeType::Element)
        return nullptr;
    xmlNodePtr node = xmlTextReaderCurrentNode(readerOf(_reader));
    for (xmlAttrPtr a = node ? node->properties : nullptr; a; a = a->next) {
        // Attributes with a namespace are passed over: asking for "id" does not find "xml:id".
        if (a->ns || !xmlStrEqual(a->name, reinterpret_cast<const xmlChar*>(name)))
            continue;
        xmlNodePtr text = a->children;
        // Mostly one text node: its content as it is.
        if (text && !text->next && text->type == XML_TEXT_NODE)
            return text->content ? reinterpret_cast<const char*>(text->content) : "";
        // Reached when the value has several pieces or none; with none the result is null and
        // becomes "".
        xmlChar* joined = xmlNodeListGetString(node->doc, text, 1);
        _joined = joined ? reinterpret_cast<const char*>(joined) : "";
        xmlFree(joined);
        return _joined.c_str();
    }
    return nullptr;
}

// A view into the reader's own text, not a copy; it is empty for elements, comments and end tags.
std::string_view XMLStreamReader::value() const
{
    NodeType type = nodeType();
    const xmlChar* value = type == NodeType::Text || type == NodeType::ProcessingInstruction
                               ? xmlTextReaderConstValue(readerOf(_reader))
                               : nullptr;
    return value ? std::string_view(reinterpret_cast<const char*>(value)) : std::string_view();
}

} // namespace Platform
