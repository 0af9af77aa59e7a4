/*
 * Feeds a document held in memory to libxml2's push parser as one chunk and turns the SAX
 * callbacks into delegate calls. parse() picks the XML or HTML reader and stores itself in the
 * context's _private field, which leads the static callbacks back to the parser. The callbacks
 * share m_aborted and m_activeDelegate with it and drop their events once the first is set or the
 * second is empty. An error is settled after the reader has finished and reaches the delegate as
 * the last event.
 */
#include "platform/core/XMLParser.h"

#include <fmt/format.h>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <mutex>

namespace core {

namespace {

    // libxml2 wants its global state set up before parsers run on several threads; call_once makes
    // racing first parses wait for that.
    void initialiseLibxml()
    {
        static std::once_flag once;
        std::call_once(once, [] { xmlInitParser(); });
    }

    // libxml2 would print its messages on stderr; the parser reports the first
    // error itself.
    void ignoreStructuredError(void*, xmlErrorPtr) { }

}

struct XMLParser::Callbacks {
    static XMLParser& parser(void* context)
    {
        // The readers are created with null user data, for which libxml2 passes the context itself
        // to the callbacks. _private must therefore be set before the first chunk is parsed.
        auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
        return *static_cast<XMLParser*>(ctxt->_private);
    }

    static void startElement(void* context, xmlChar const* name, xmlChar const** attributes)
    {
        auto& self = parser(context);
        if (self.m_aborted || !self.m_activeDelegate)
            return;
        std::map<std::string, std::string> dictionary;
        if (attributes) {
            // Names and values alternate up to a null name. A value is null for an HTML attribute
            // written without one, such as "disabled", and is reported as empty.
            for (std::size_t i = 0; attributes[i]; i += 2) {
                char const* value = attributes[i + 1] ? reinterpret_cast<char const*>(attributes[i + 1]) : "";
                // The first of duplicated attributes wins, as the platform's dictionary keeps it.
                dictionary.emplace(reinterpret_cast<char const*>(attributes[i]), value);
            }
        }
        self.m_activeDelegate->didStartElement(self, reinterpret_cast<char const*>(name), dictionary);
    }

    // Joins the name as it was written: prefix "a" and local name "b" give "a:b". The namespace
    // URI is not passed on.
    static std::string qualifiedName(xmlChar const* localName, xmlChar const* prefix)
    {
        std::string name;
        if (prefix) {
            name = reinterpret_cast<char const*>(prefix);
            name += ':';
        }
        if (localName)
            name += reinterpret_cast<char const*>(localName);
        return name;
    }

    // The XML reader's element events (its SAX2 form).
    static void startElementNs(void* context, xmlChar const* localName, xmlChar const* prefix, xmlChar const*, int,
        xmlChar const**, int attributeCount, int, xmlChar const** attributes)
    {
        auto& self = parser(context);
        if (self.m_aborted || !self.m_activeDelegate)
            return;
        std::map<std::string, std::string> dictionary;
        for (int i = 0; attributes && i < attributeCount; ++i) {
            // Five pointers describe an attribute: local name, prefix, namespace URI, start and
            // end of the value. The value has no terminating NUL, so its length comes from the
            // last two.
            xmlChar const** attribute = attributes + 5 * i;
            std::string value(
                reinterpret_cast<char const*>(attribute[3]), static_cast<std::size_t>(attribute[4] - attribute[3]));
            // Without entity substitution the reader hands an escaped
            // ampersand on as "&#38;"; every one of them stands for "&".
            for (std::size_t at = value.find("&#38;"); at != std::string::npos; at = value.find("&#38;", at + 1))
                value.replace(at, 5, "&");
            dictionary.emplace(qualifiedName(attribute[0], attribute[1]), std::move(value));
        }
        self.m_activeDelegate->didStartElement(self, qualifiedName(localName, prefix), dictionary);
    }

    static void endElementNs(void* context, xmlChar const* localName, xmlChar const* prefix, xmlChar const*)
    {
        auto& self = parser(context);
        if (self.m_aborted || !self.m_activeDelegate)
            return;
        self.m_activeDelegate->didEndElement(self, qualifiedName(localName, prefix));
    }

    static void endElement(void* context, xmlChar const* name)
    {
        auto& self = parser(context);
        if (self.m_aborted || !self.m_activeDelegate)
            return;
        self.m_activeDelegate->didEndElement(self, reinterpret_cast<char const*>(name));
    }

    static void characters(void* context, xmlChar const* text, int length)
    {
        auto& self = parser(context);
        if (self.m_aborted || !self.m_activeDelegate || length <= 0)
            return;
        // The view points into libxml2's buffer without a terminating NUL; a delegate that keeps
        // the text must copy it.
        self.m_activeDelegate->foundCharacters(
            self, std::string_view(reinterpret_cast<char const*>(text), static_cast<std::size_t>(length)));
    }

    // Character data of CDATA sections and of HTML script and style
    // elements is no text of the document's own.
    static void cdataBlock(void*, xmlChar const*, int) { }
};

XMLParser::XMLParser(std::string data, Syntax syntax)
    : m_data(std::move(data))
    , m_syntax(syntax)
{
}

void XMLParser::abortParsing()
{
    // The flag mutes later callbacks and makes parse() fail. m_context is set only while a reader
    // runs, so a call at another time just sets the flag.
    m_aborted = true;
    if (m_context)
        xmlStopParser(static_cast<xmlParserCtxtPtr>(m_context));
}

bool XMLParser::parse()
{
    // A second call reads nothing and repeats the outcome of the first.
    if (m_parsed)
        return !m_error;
    m_parsed = true;
    initialiseLibxml();
    // The strong reference keeps the delegate alive between callbacks. Without a delegate the
    // parse still runs and yields just its result.
    m_activeDelegate = m_delegate.lock();

    // The chunk functions take an int length, so a larger size must be refused before the casts
    // below.
    if (m_data.size() > static_cast<std::size_t>(INT_MAX)) {
        m_error = Error(std::string(errorDomain), 1, "The document is too large.");
        if (m_activeDelegate)
            m_activeDelegate->parseErrorOccurred(*this, *m_error);
        m_activeDelegate.reset();
        return false;
    }

    // Callbacks left null are skipped, so no document tree is built.
    xmlSAXHandler handler {};
    handler.initialized = XML_SAX2_MAGIC;
    // The HTML reader calls the plain element callbacks, the XML reader the namespaced ones.
    handler.startElement = Callbacks::startElement;
    handler.endElement = Callbacks::endElement;
    handler.startElementNs = Callbacks::startElementNs;
    handler.endElementNs = Callbacks::endElementNs;
    handler.characters = Callbacks::characters;
    // White space that the reader deems ignorable still reaches the delegate as text.
    handler.ignorableWhitespace = Callbacks::characters;
    handler.cdataBlock = Callbacks::cdataBlock;
    handler.serror = ignoreStructuredError;

    bool wellFormed = false;
    int errorCode = 0;
    std::string message;
    if (m_syntax == Syntax::Xml) {
        xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr);
        if (!ctxt) {
            m_error = Error(std::string(errorDomain), 1, "The parser could not be created.");
        } else {
            ctxt->_private = this;
            m_context = ctxt;
            xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
            // The final 1 marks the end of input, so an element still open becomes an error
            // instead of a wait for more data.
            xmlParseChunk(ctxt, m_data.data(), static_cast<int>(m_data.size()), 1);
            wellFormed = ctxt->wellFormed && ctxt->errNo == XML_ERR_OK;
            if (!wellFormed) {
                errorCode = ctxt->errNo ? ctxt->errNo : 1;
                // The error record belongs to the context, so its message is copied before the
                // context is freed.
                xmlErrorPtr last = xmlCtxtGetLastError(ctxt);
                if (last && last->message)
                    message = last->message;
            }
            // Cleared before the context is freed, so that a later abortParsing() cannot reach a
            // dead context.
            m_context = nullptr;
            xmlFreeParserCtxt(ctxt);
        }
    } else {
        htmlParserCtxtPtr ctxt
            = htmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
        if (!ctxt) {
            m_error = Error(std::string(errorDomain), 1, "The parser could not be created.");
        } else {
            ctxt->_private = this;
            m_context = ctxt;
            htmlCtxtUseOptions(ctxt, HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
            htmlParseChunk(ctxt, m_data.data(), static_cast<int>(m_data.size()), 1);
            wellFormed = true; // the recovering reader has no errors to report
            m_context = nullptr;
            htmlFreeParserCtxt(ctxt);
        }
    }
    if (m_aborted) {
        wellFormed = false;
        if (!errorCode)
            errorCode = 512; // the platform's "delegate aborted parse"
        message = "The parse was stopped.";
    }
    // An error set when the reader could not be created is kept. Messages from libxml2 usually end
    // in a line feed, which is trimmed.
    if (!wellFormed && !m_error) {
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        m_error = Error(std::string(errorDomain), errorCode,
            message.empty() ? std::string("The document is not well-formed.") : message);
    }
    if (m_error && m_activeDelegate)
        m_activeDelegate->parseErrorOccurred(*this, *m_error);
    m_activeDelegate.reset();
    return !m_error;
}

}
