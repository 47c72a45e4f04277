/*
 * Parses a whole XML text into a libxml2 tree and hands it out as borrowed nodes. During a parse
 * the callbacks share one ParseState, where the first problem recorded is kept and refuses the
 * document. A tree that passes this is still walked by problemIn() for undeclared entities and
 * nesting. A failure leaves no tree and a message in _error. Each new parse frees the former tree,
 * so nodes taken from it must not be used afterwards.
 */
#include "Platform/Core/XMLDocument.h"

#include "Platform/Core/RegularFile.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace Platform {

namespace {

// Lives on the stack of parse() for one run; `source` points at the document's own _source.
struct ParseState {
    const std::string* source;
    std::string error;
};

// Works only for callbacks that are given the parser context, and only once parse() has set
// _private.
ParseState* stateOf(void* ctx) { return static_cast<ParseState*>(static_cast<xmlParserCtxtPtr>(ctx)->_private); }

std::string where(const ParseState* state, int line)
{
    return *state->source + ":" + std::to_string(line) + ": ";
}

void refuse(void* ctx, const std::string& reason)
{
    auto ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    ParseState* state = stateOf(ctx);
    // A reason recorded earlier is kept, as it is the one that explains the refusal.
    if (state->error.empty())
        state->error = where(state, xmlSAX2GetLineNumber(ctx)) + reason;
    xmlStopParser(ctxt);
}

// Entity declarations are where expansion bombs and external entities start;
// the files we read never need them.
void onEntityDecl(void* ctx, const xmlChar* name, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    refuse(ctx, std::string("entity declarations are not accepted (") + reinterpret_cast<const char*>(name) + ")");
}

// Entities declared with NDATA arrive through a callback of their own, so both must be set to
// refuse them all.
void onUnparsedEntityDecl(void* ctx, const xmlChar* name, const xmlChar*, const xmlChar*, const xmlChar*)
{
    onEntityDecl(ctx, name, 0, nullptr, nullptr, nullptr);
}

void onStructuredError(void* ctx, xmlErrorPtr error)
{
    // Warnings do not make a document unacceptable.
    if (!error || error->level < XML_ERR_ERROR)
        return;
    ParseState* state = stateOf(ctx);
    if (!state->error.empty())
        return;
    state->error = where(state, error->line) + XMLDocument::parserMessage(error->message);
}

// Errors raised without a parser context (encoding conversion) go to the
// thread's generic handler; keep the first instead of printing it.
void onGenericError(void* ctx, const char* format, ...)
{
    // Here ctx is the ParseState itself, as given to xmlSetGenericErrorFunc, not a parser context;
    // stateOf() would misread it.
    auto* state = static_cast<ParseState*>(ctx);
    if (!state->error.empty())
        return;
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::string message = buffer;
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    state->error = *state->source + ": " + message;
}

// A default namespace has no prefix, so its elements keep their plain name, while a prefixed one
// gives "svg:path".
std::string qualifiedName(const xmlNs* ns, const xmlChar* name)
{
    std::string result;
    if (ns && ns->prefix) {
        result = reinterpret_cast<const char*>(ns->prefix);
        result += ':';
    }
    if (name)
        result += reinterpret_cast<const char*>(name);
    return result;
}

// An attribute's value is a flat list of text and reference nodes, so looking along the siblings
// is enough.
bool holdsEntityReference(const xmlNode* list)
{
    for (const xmlNode* n = list; n; n = n->next)
        if (n->type == XML_ENTITY_REF_NODE)
            return true;
    return false;
}

} // namespace

std::string XMLDocument::parserMessage(const char* text)
{
    std::string message = text ? text : "parse error";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    // rfind from position 0 is a starts-with test, so whatever libxml2 puts after these words does
    // not matter.
    if (message.rfind("Excessive depth", 0) == 0)
        message = "elements are nested more than " + std::to_string(kMaxDepth) + " deep";
    return message;
}

XMLDocument::~XMLDocument() { clear(); }

void XMLDocument::clear()
{
    if (_doc)
        xmlFreeDoc(static_cast<xmlDocPtr>(_doc));
    // Lets clear() run again without freeing twice, as the destructor does after a failed parse.
    _doc = nullptr;
}

bool XMLDocument::parse(const char* data, size_t length)
{
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { xmlInitParser(); });

    clear();
    _error.clear();
    // libxml2 takes the length as an int; a larger one would not survive the cast below.
    if (length > static_cast<size_t>(INT32_MAX)) {
        _error = _source + ": the document is too large";
        return false;
    }

    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        _error = _source + ": out of memory";
        return false;
    }
    ParseState state{&_source, {}};
    // Must be set before reading starts, since the handlers reach the state through it. The
    // handler table belongs to this context, so other parsers keep theirs.
    ctxt->_private = &state;
    ctxt->sax->entityDecl = onEntityDecl;
    ctxt->sax->unparsedEntityDecl = onUnparsedEntityDecl;
    ctxt->sax->serror = onStructuredError;
    // The thread's handler is put back after the parse: `state` is a local, and a handler left in
    // place would point at a dead object.
    xmlGenericErrorFunc previousHandler = xmlGenericError;
    void* previousContext = xmlGenericErrorContext;
    xmlSetGenericErrorFunc(&state, onGenericError);

    // Blanks and CDATA are kept by leaving NOBLANKS and NOCDATA out; leaving
    // out NOENT, DTDLOAD and DTDATTR keeps entities and external subsets unread.
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, data, static_cast<int>(length), nullptr, nullptr, XML_PARSE_NONET);
    // A returned tree alone is not enough, as a handler may have recorded an error beside it.
    bool ok = doc && ctxt->wellFormed && state.error.empty();
    if (!ok && state.error.empty())
        state.error = _source + ": not a well-formed XML document";
    // Frees the context but not the tree, which must be freed or handed to _doc from here on.
    xmlFreeParserCtxt(ctxt);
    xmlSetGenericErrorFunc(previousContext, previousHandler);

    if (!ok) {
        if (doc)
            xmlFreeDoc(doc);
        _error = std::move(state.error);
        return false;
    }
    // Handed over before the last checks, as checkTree() starts from rootElement(), and clear()
    // can then free the tree on failure. clear() leaves _error alone, so the message survives.
    _doc = doc;
    if (!xmlDocGetRootElement(doc)) {
        _error = _source + ": the document has no root element";
        clear();
        return false;
    }
    if (!checkTree()) {
        clear();
        return false;
    }
    return true;
}

bool XMLDocument::parseFile(const std::string& path, size_t maxBytes)
{
    // Set before reading so that the messages of parse() name this file.
    _source = path;
    std::string bytes;
    if (FileRead read = readRegularFile(path, bytes, maxBytes); !read) {
        clear();
        _error = read.message;
        return false;
    }
    return parse(bytes.data(), bytes.size());
}

bool XMLDocument::checkTree()
{
    // The root counts as level 1, so 256 nested elements pass and a 257th is refused.
    _error = problemIn(rootElement(), 1, _source);
    return _error.empty();
}

// Walks the tree without recursion: refuses references to entities that were
// never declared (possible beside an unread external subset) and nesting
// deeper than kMaxDepth.
std::string XMLDocument::problemIn(const Node& top, int topDepth, const std::string& source)
{
    auto node = static_cast<xmlNodePtr>(top._node);
    int depth = topDepth;
    while (node) {
        // Captures `node` by reference, so the line reported is that of the node being looked at.
        auto fail = [&](const std::string& reason) { return source + ":" + std::to_string(xmlGetLineNo(node)) + ": " + reason; };
        if (node->type == XML_ENTITY_REF_NODE)
            return fail(std::string("reference to an undeclared entity &") +
                        reinterpret_cast<const char*>(node->name) + ";");
        if (node->type == XML_ELEMENT_NODE) {
            if (depth > kMaxDepth)
                return fail("elements are nested more than " + std::to_string(kMaxDepth) + " deep");
            // Attributes hang off `properties`, not among the children, so the walk itself would
            // miss them.
            for (xmlAttrPtr a = node->properties; a; a = a->next)
                if (holdsEntityReference(a->children))
                    return fail("reference to an undeclared entity in attribute " + qualifiedName(a->ns, a->name));
            if (node->children) {
                node = node->children;
                ++depth;
                continue;
            }
        }
        // Climbs until a node has a next sibling, but not above the top, whose own siblings are
        // not part of the question. In a root holding one element with one text, depth goes 3, 2,
        // 1 and the walk ends.
        while (node && !node->next && depth > topDepth) {
            node = node->parent;
            --depth;
        }
        node = (node && depth > topDepth) ? node->next : nullptr;
    }
    return {};
}

XMLDocument::Node XMLDocument::rootElement() const
{
    return _doc ? Node(xmlDocGetRootElement(static_cast<xmlDocPtr>(_doc))) : Node();
}

// Reads through the pointer, as do the other accessors of Node below, so callers test isNull()
// first.
XMLDocument::Kind XMLDocument::Node::kind() const
{
    switch (static_cast<xmlNodePtr>(_node)->type) {
    case XML_ELEMENT_NODE:
        return Kind::Element;
    case XML_TEXT_NODE:
        return Kind::Text;
    case XML_CDATA_SECTION_NODE:
        return Kind::CDATA;
    case XML_PI_NODE:
        return Kind::ProcessingInstruction;
    case XML_COMMENT_NODE:
        return Kind::Comment;
    default:
        return Kind::Other;
    }
}

std::string XMLDocument::Node::name() const
{
    auto node = static_cast<xmlNodePtr>(_node);
    switch (node->type) {
    case XML_ELEMENT_NODE:
        return qualifiedName(node->ns, node->name);
    case XML_PI_NODE:
        return qualifiedName(nullptr, node->name);
    default:
        return {};
    }
}

std::string XMLDocument::Node::content() const
{
    auto node = static_cast<xmlNodePtr>(_node);
    if (node->type == XML_ELEMENT_NODE || !node->content)
        return {};
    return reinterpret_cast<const char*>(node->content);
}

std::vector<std::pair<std::string, std::string>> XMLDocument::Node::attributes() const
{
    std::vector<std::pair<std::string, std::string>> result;
    auto node = static_cast<xmlNodePtr>(_node);
    if (node->type != XML_ELEMENT_NODE)
        return result;
    for (xmlAttrPtr a = node->properties; a; a = a->next) {
        // Joins the pieces of the value into a new string that must be freed here. An attribute
        // with an empty value can give null, which becomes "".
        xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
        result.emplace_back(qualifiedName(a->ns, a->name), value ? reinterpret_cast<const char*>(value) : "");
        xmlFree(value);
    }
    return result;
}

XMLDocument::Node XMLDocument::Node::firstChild() const
{
    auto node = static_cast<xmlNodePtr>(_node);
    // Children are followed below elements only; for other types the null Node ends a caller's
    // loop at once.
    return Node(node->type == XML_ELEMENT_NODE ? node->children : nullptr);
}

XMLDocument::Node XMLDocument::Node::nextSibling() const { return Node(static_cast<xmlNodePtr>(_node)->next); }

} // namespace Platform
