#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// A node of an HTML tree: an element or a piece of text. Nodes are owned by
// their document; keep the document alive while using them.
class HTMLNode {
public:
    // The element's name in lower case; "text" for text nodes.
    std::string name() const;
    bool isText() const;
    bool isElement() const;
    // The text of a text node, or all the text inside an element.
    std::string content() const;
    std::optional<std::string> attribute(std::string_view name) const;
    std::vector<HTMLNode> children() const;
    std::optional<HTMLNode> previousSibling() const;
    std::optional<HTMLNode> nextSibling() const;
    std::optional<HTMLNode> parent() const;

    bool operator==(HTMLNode const& other) const { return m_node == other.m_node; }

private:
    friend class HTMLDocument;
    explicit HTMLNode(void* node)
        : m_node(node)
    {
    }
    void* m_node;
};

// libxml2's HTML reader over UTF-8 text: recovering, with errors and
// warnings off and no network, so any bytes give a tree.
class HTMLDocument {
public:
    static std::shared_ptr<HTMLDocument> parse(std::string_view utf8);
    ~HTMLDocument();
    HTMLDocument(HTMLDocument const&) = delete;
    HTMLDocument& operator=(HTMLDocument const&) = delete;

    // The top element ("html"), or none for a document without elements.
    std::optional<HTMLNode> root() const;
    // The "body" element, or none.
    std::optional<HTMLNode> body() const;

private:
    explicit HTMLDocument(void* document)
        : m_document(document)
    {
    }
    void* m_document;
};

}
