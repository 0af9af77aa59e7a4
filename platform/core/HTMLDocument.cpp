/*
 * Parses HTML with libxml2's recovering parser and gives access to the tree through node handles.
 * A handle is made from a bare pointer into the tree, and the document frees the whole tree when
 * destroyed, so handles may be used only while their document lives. The body is found by a search
 * from the root, level by level.
 */
#include "platform/core/HTMLDocument.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/tree.h>

#include <climits>
#include <mutex>

namespace core {

namespace {

    xmlNodePtr node(void* n) { return static_cast<xmlNodePtr>(n); }

    // Takes over the string: it is copied and then released with xmlFree, so only strings libxml2
    // allocated for the caller may come in, not a node's own name. Null gives an empty string.
    std::string fromXmlString(xmlChar* text)
    {
        if (!text)
            return {};
        std::string result(reinterpret_cast<char const*>(text));
        xmlFree(text);
        return result;
    }

    void ignoreStructuredError(void*, xmlErrorPtr) { }

    std::optional<HTMLNode> findElement(std::optional<HTMLNode> from, std::string_view name);

}

std::string HTMLNode::name() const
{
    auto* n = node(m_node);
    return n->name ? reinterpret_cast<char const*>(n->name) : std::string();
}

bool HTMLNode::isText() const { return node(m_node)->type == XML_TEXT_NODE; }

bool HTMLNode::isElement() const { return node(m_node)->type == XML_ELEMENT_NODE; }

// For an element this is the joined text of everything below it, not just of its direct children.
std::string HTMLNode::content() const { return fromXmlString(xmlNodeGetContent(node(m_node))); }

std::optional<std::string> HTMLNode::attribute(std::string_view name) const
{
    auto* n = node(m_node);
    if (n->type != XML_ELEMENT_NODE)
        return std::nullopt;
    // A string_view need not end in a null byte, which xmlGetProp requires, hence the copy.
    std::string key(name);
    xmlChar* value = xmlGetProp(n, reinterpret_cast<xmlChar const*>(key.c_str()));
    // Null means the attribute is missing; one that is present but empty gives an empty string
    // instead.
    if (!value)
        return std::nullopt;
    return fromXmlString(value);
}

std::vector<HTMLNode> HTMLNode::children() const
{
    std::vector<HTMLNode> result;
    // Text and comment nodes are siblings of the elements here, so callers must expect them too.
    for (xmlNodePtr child = node(m_node)->children; child; child = child->next)
        result.push_back(HTMLNode(child));
    return result;
}

std::optional<HTMLNode> HTMLNode::previousSibling() const
{
    if (auto* p = node(m_node)->prev)
        return HTMLNode(p);
    return std::nullopt;
}

std::optional<HTMLNode> HTMLNode::nextSibling() const
{
    if (auto* n = node(m_node)->next)
        return HTMLNode(n);
    return std::nullopt;
}

std::optional<HTMLNode> HTMLNode::parent() const
{
    auto* p = node(m_node)->parent;
    // Above the root element sits the document node, which is not handed out, so climbing ends at
    // the root with nullopt.
    if (!p || p->type == XML_HTML_DOCUMENT_NODE || p->type == XML_DOCUMENT_NODE)
        return std::nullopt;
    return HTMLNode(p);
}

namespace {

    // Breadth-first, so the nearest element of that name is found first.
    std::optional<HTMLNode> findElement(std::optional<HTMLNode> from, std::string_view name)
    {
        if (!from)
            return std::nullopt;
        std::vector<HTMLNode> level { *from };
        while (!level.empty()) {
            std::vector<HTMLNode> next;
            for (auto const& n : level) {
                // Each level is kept in document order, so of several matches at the same depth
                // the first is returned.
                if (n.isElement() && n.name() == name)
                    return n;
                for (auto& child : n.children())
                    next.push_back(child);
            }
            level = std::move(next);
        }
        return std::nullopt;
    }

}

std::shared_ptr<HTMLDocument> HTMLDocument::parse(std::string_view utf8)
{
    static std::once_flag once;
    // libxml2's global set-up has to be finished before threads parse side by side; call_once
    // makes concurrent first callers wait for it.
    std::call_once(once, [] { xmlInitParser(); });
    // The parser takes the length as an int, so longer input is cut to INT_MAX bytes before the
    // cast.
    if (utf8.size() > static_cast<std::size_t>(INT_MAX))
        utf8 = utf8.substr(0, static_cast<std::size_t>(INT_MAX));
    htmlParserCtxtPtr ctxt = htmlNewParserCtxt();
    if (!ctxt)
        return nullptr;
    if (ctxt->sax)
        ctxt->sax->serror = ignoreStructuredError;
    htmlDocPtr document = htmlCtxtReadMemory(ctxt, utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8",
        HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    // Frees the parser's state only; the document lives on and belongs to this function until the
    // shared pointer takes it.
    htmlFreeParserCtxt(ctxt);
    // When the parser yields no tree, an empty document takes its place, and its root() is
    // nullopt.
    if (!document)
        document = htmlNewDocNoDtD(nullptr, nullptr);
    if (!document)
        return nullptr;
    return std::shared_ptr<HTMLDocument>(new HTMLDocument(document));
}

HTMLDocument::~HTMLDocument() { xmlFreeDoc(static_cast<xmlDocPtr>(m_document)); }

std::optional<HTMLNode> HTMLDocument::root() const
{
    if (auto* r = xmlDocGetRootElement(static_cast<xmlDocPtr>(m_document)))
        return HTMLNode(r);
    return std::nullopt;
}

std::optional<HTMLNode> HTMLDocument::body() const { return findElement(root(), "body"); }

}
