#pragma once

#include "platform/core/XMLParser.h"

#include <map>
#include <string>
#include <string_view>

// Hands a parser's element and character events to a reader that has the
// three matching members, so readers need not derive from the delegate.
template<typename Reader> class HVQXMLEvents : public core::XMLParserDelegate {
public:
    explicit HVQXMLEvents(Reader& reader)
        : m_reader(reader)
    {
    }
    void didStartElement(
        core::XMLParser&, std::string const& name, std::map<std::string, std::string> const& attributes) override
    {
        m_reader.didStartElement(name, attributes);
    }
    void foundCharacters(core::XMLParser&, std::string_view characters) override
    {
        m_reader.foundCharacters(characters);
    }
    void didEndElement(core::XMLParser&, std::string const& name) override { m_reader.didEndElement(name); }

private:
    Reader& m_reader;
};
