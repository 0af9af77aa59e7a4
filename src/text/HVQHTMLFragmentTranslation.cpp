/*
 * Parses a fragment into a libxml2 tree, finds its body and walks down from there, joining the
 * styled text of the nodes in document order. Bold, italic and link elements end the walk: their
 * whole content becomes one run. Other elements add only their children's text, and for some a
 * line break before it. Fonts, colour and spacing come from the provider, which is asked again at
 * each node.
 */
#include "text/HVQHTMLFragmentTranslation.h"

#include "platform/core/Strings.h"
#include "platform/core/URL.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <limits>
#include <memory>
#include <string>

namespace HVQHTMLFragmentTranslation {

namespace {

    std::string nodeName(xmlNode const* node)
    {
        return node && node->name ? reinterpret_cast<char const*>(node->name) : "";
    }

    // xmlNodeGetContent returns a new buffer with the text of the node and its descendants, which
    // must go back through xmlFree; hence the copy into a string first.
    std::string allText(xmlNode const* node)
    {
        if (!node)
            return {};
        xmlChar* content = xmlNodeGetContent(node);
        if (!content)
            return {};
        std::string text(reinterpret_cast<char const*>(content));
        xmlFree(content);
        return text;
    }

    // Depth first, through the siblings and their children, so the first body in document order
    // wins. A null start gives null.
    xmlNode const* findBody(xmlNode const* node)
    {
        for (; node; node = node->next) {
            if (node->type == XML_ELEMENT_NODE && nodeName(node) == "body")
                return node;
            if (auto const* found = findBody(node->children))
                return found;
        }
        return nullptr;
    }

    bool is(std::string const& name, std::initializer_list<char const*> names)
    {
        for (char const* n : names)
            if (name == n)
                return true;
        return false;
    }

}

text::ParagraphStyle paragraphStyleWithStyleProvider(HVQHTMLTranslationStyling const& provider)
{
    text::ParagraphStyle style;
    style.setLineSpacing(provider.lineSpacing());
    long alignment = provider.textAlignment();
    // The provider's number is cast to an enum, so one outside 0 to 4 is skipped and the default
    // alignment stays.
    if (alignment >= 0 && alignment <= 4)
        style.setAlignment(static_cast<text::TextAlignment>(alignment));
    style.setParagraphSpacing(provider.paragraphSpacing());
    return style;
}

text::Attributes attributesDictionary(
    std::shared_ptr<text::Font const> font, std::optional<gfx::Color> color, text::ParagraphStyle const& style)
{
    text::Attributes attributes;
    attributes.insert_or_assign(std::string(text::attr::ParagraphStyle), text::AttributeValue(style));
    // A missing font or colour leaves its key out, rather than storing an empty value.
    if (font)
        attributes.insert_or_assign(std::string(text::attr::Font), text::AttributeValue(std::move(font)));
    if (color)
        attributes.insert_or_assign(std::string(text::attr::ForegroundColor), text::AttributeValue(*color));
    return attributes;
}

text::AttributedString attributedStringForHTMLNode(xmlNode const* node, HVQHTMLTranslationStyling const& provider)
{
    if (!node)
        return {};
    text::ParagraphStyle style = paragraphStyleWithStyleProvider(provider);
    std::string name = node->type == XML_ELEMENT_NODE ? nodeName(node) : "text";
    // Taking all the text at once flattens what is nested: "<b>x <i>y</i></b>" gives "x y", all in
    // bold.
    if (node->type == XML_ELEMENT_NODE && is(name, { "strong", "b" }))
        return text::AttributedString(
            allText(node), attributesDictionary(provider.boldFont(), provider.color(), style));
    if (node->type == XML_ELEMENT_NODE && is(name, { "i", "em" }))
        return text::AttributedString(
            allText(node), attributesDictionary(provider.italicFont(), provider.color(), style));
    // A link run carries just the font and the address, without the provider's colour or paragraph
    // style. If the address doesn't parse, the text stays but has no link attribute.
    if (node->type == XML_ELEMENT_NODE && name == "a") {
        text::Attributes link;
        if (auto font = provider.font())
            link.insert_or_assign(std::string(text::attr::Font), text::AttributeValue(font));
        // xmlGetProp hands over a copy, or null without the attribute. It is freed after the
        // parse, whether or not that succeeded.
        xmlChar* href = xmlGetProp(node, reinterpret_cast<xmlChar const*>("href"));
        if (href) {
            if (auto url = core::URL::parse(reinterpret_cast<char const*>(href)))
                link.insert_or_assign(std::string(text::attr::Link), text::AttributeValue(*url));
            xmlFree(href);
        }
        return text::AttributedString(allText(node), link);
    }
    std::string text = allText(node);
    // Leaves with text end the recursion here. An empty leaf such as "br" goes on, so that it can
    // add its line break below.
    if (!node->children && !text.empty())
        return text::AttributedString(text, attributesDictionary(provider.font(), provider.color(), style));

    text::AttributedString result;
    // The break goes before the element, and only if the sibling just before has text:
    // "<p>a</p><p>b</p>" gives "a\nb", with none in front of "a". In "a<br><br>b" the second "br"
    // follows an empty one and adds nothing.
    if (node->type == XML_ELEMENT_NODE && is(name, { "p", "br" }) && !allText(node->prev).empty())
        result.append(text::AttributedString(std::u16string(u"\n")));
    for (xmlNode const* child = node->children; child; child = child->next)
        result.append(attributedStringForHTMLNode(child, provider));
    return result;
}

text::AttributedString attributedStringWithHTMLString(std::string_view html, HVQHTMLTranslationStyling const& provider)
{
    // The parser takes its length as an int, so longer input is refused before the cast could
    // change the number.
    if (html.empty() || html.size() > std::size_t(std::numeric_limits<int>::max()))
        return {};
    // The document owns every node, so it must outlive the walk; the pointer frees it on each way
    // out. The options accept broken markup, keep the parser quiet and forbid network access.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        htmlReadMemory(html.data(), int(html.size()), nullptr, "UTF-8",
            HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
        &xmlFreeDoc);
    if (!document)
        return {};
    // libxml2 adds the html and body elements that a bare fragment lacks, so plain text is found
    // here too.
    xmlNode const* body = findBody(xmlDocGetRootElement(document.get()));
    if (!body)
        return {};
    return attributedStringForHTMLNode(body, provider);
}

}
