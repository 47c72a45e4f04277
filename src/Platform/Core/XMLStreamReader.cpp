#include "Platform/Core/XMLStreamReader.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <mutex>

namespace Platform {

namespace {
xmlTextReaderPtr readerOf(void* reader) { return static_cast<xmlTextReaderPtr>(reader); }
} // namespace

XMLStreamReader::~XMLStreamReader()
{
    if (_reader)
        xmlFreeTextReader(readerOf(_reader));
}

bool XMLStreamReader::open(const std::string& path)
{
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { xmlInitParser(); });
    _path = path;
    _error.clear();
    if (_reader)
        xmlFreeTextReader(readerOf(_reader));
    // Blanks and CDATA kept; entities not substituted, no DTD read, no network.
    _reader = xmlReaderForFile(path.c_str(), nullptr, XML_PARSE_NONET);
    if (!_reader) {
        _error = path + ": cannot be read";
        return false;
    }
    xmlTextReaderSetStructuredErrorHandler(
        readerOf(_reader), [](void* self, xmlErrorPtr error) { onError(self, error); }, this);
    return true;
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
    if (!failed())
        _error = _path + ":" + std::to_string(xmlTextReaderGetParserLineNumber(readerOf(_reader))) + ": " + reason;
}

bool XMLStreamReader::settle(int rc)
{
    for (; rc == 1; rc = xmlTextReaderRead(readerOf(_reader))) {
        switch (xmlTextReaderNodeType(readerOf(_reader))) {
        case XML_READER_TYPE_DOCUMENT_TYPE:
            fail("document type declarations are not accepted");
            return false;
        case XML_READER_TYPE_ENTITY_REFERENCE:
            fail("entity references are not accepted");
            return false;
        case XML_READER_TYPE_ELEMENT:
            if (depth() >= XMLDocument::kMaxDepth) {
                fail("elements are nested more than " + std::to_string(XMLDocument::kMaxDepth) + " deep");
                return false;
            }
            return !failed();
        default:
            break;
        }
    }
    if (rc < 0 && !failed())
        fail("not a well-formed XML document");
    return false;
}

bool XMLStreamReader::nextElement() { return _reader && !failed() && settle(xmlTextReaderRead(readerOf(_reader))); }

bool XMLStreamReader::skipElement() { return _reader && !failed() && settle(xmlTextReaderNext(readerOf(_reader))); }

int XMLStreamReader::depth() const { return _reader ? xmlTextReaderDepth(readerOf(_reader)) : -1; }

std::string XMLStreamReader::name() const
{
    const xmlChar* name = _reader ? xmlTextReaderConstName(readerOf(_reader)) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : std::string();
}

XMLDocument::Node XMLStreamReader::expand()
{
    xmlNodePtr node = _reader && !failed() ? xmlTextReaderExpand(readerOf(_reader)) : nullptr;
    if (!node || failed()) {
        fail("not a well-formed XML document");
        return XMLDocument::Node();
    }
    return XMLDocument::Node(node);
}

} // namespace Platform
