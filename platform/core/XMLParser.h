#pragma once

#include "platform/core/Error.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace core {

class XMLParser;

// The events of an event-driven parse, in document order. Character data may
// arrive in several pieces.
class XMLParserDelegate {
public:
    virtual ~XMLParserDelegate() = default;
    virtual void didStartElement(
        XMLParser&, std::string const& /*name*/, std::map<std::string, std::string> const& /*attributes*/)
    {
    }
    virtual void foundCharacters(XMLParser&, std::string_view /*characters*/) { }
    virtual void didEndElement(XMLParser&, std::string const& /*name*/) { }
    virtual void parseErrorOccurred(XMLParser&, Error const&) { }
};

// A SAX reader over bytes held in memory.
//
// Xml syntax is strict: the input must be well-formed, with one top-level
// element and only the XML entities; the first error stops the parse and no
// event follows it. Html syntax is the recovering HTML reader: it accepts
// what browsers accept (named HTML entities, stray "&", unclosed elements,
// several top-level elements), lower-cases element names, reports the
// implied "html" and "body" elements around the content, and reports no
// errors. Neither reads external entities or touches the network.
class XMLParser {
public:
    enum class Syntax { Xml, Html };

    static constexpr std::string_view errorDomain = "NSXMLParserErrorDomain";

    explicit XMLParser(std::string data, Syntax syntax = Syntax::Xml);
    XMLParser(XMLParser const&) = delete;
    XMLParser& operator=(XMLParser const&) = delete;

    void setDelegate(std::weak_ptr<XMLParserDelegate> delegate) { m_delegate = std::move(delegate); }
    std::weak_ptr<XMLParserDelegate> const& delegate() const { return m_delegate; }

    // Runs the parse to its end; true when the input was read without error.
    // One parse per parser.
    bool parse();
    // Stops the parse from inside a callback; parse() then returns false.
    void abortParsing();
    std::optional<Error> const& parserError() const { return m_error; }

    Syntax syntax() const { return m_syntax; }

    // The libxml2 callbacks reach the parser through these.
    struct Callbacks;

private:
    std::string m_data;
    Syntax m_syntax;
    std::weak_ptr<XMLParserDelegate> m_delegate;
    std::shared_ptr<XMLParserDelegate> m_activeDelegate; // held while parsing
    std::optional<Error> m_error;
    void* m_context = nullptr;
    bool m_parsed = false;
    bool m_aborted = false;
};

}
