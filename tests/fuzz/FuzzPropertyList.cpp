// Any bytes through the property-list reader (binary by its header, else
// XML); what reads must write and read back in both formats.
#include "platform/core/PropertyList.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <unordered_map>
#include <utility>

namespace {

// Both walks visit each shared array or dictionary once: a small input whose
// levels share their parts would be exponential walked as a tree. The binary
// form keeps the sharing, so the pairs compared are as many as the parts.
class Comparison {
public:
    // Values our writers cannot carry exactly: NaN never equals itself, and
    // the XML form keeps whole seconds of dates.
    bool comparable(core::Value const& value)
    {
        switch (value.type()) {
        case core::Value::Type::Number:
            return !std::isnan(value.doubleValue());
        case core::Value::Type::Date:
            return false;
        case core::Value::Type::Array:
        case core::Value::Type::Dictionary: {
            auto identity = container(value);
            if (auto found = m_comparable.find(identity); found != m_comparable.end())
                return found->second;
            bool result = true;
            if (auto const* array = value.asArray()) {
                for (auto const& item : *array)
                    result = result && comparable(item);
            } else {
                for (auto const& [key, item] : *value.asDictionary())
                    result = result && comparable(item);
            }
            m_comparable.emplace(identity, result);
            return result;
        }
        default:
            return true;
        }
    }

    bool equal(core::Value const& a, core::Value const& b)
    {
        if (a.type() != b.type())
            return false;
        if (!a.isArray() && !a.isDictionary())
            return a == b;
        if (a.size() != b.size())
            return false;
        std::pair key { container(a), container(b) };
        if (m_equal.contains(key))
            return true;
        if (auto const* array = a.asArray()) {
            for (std::size_t i = 0; i < array->size(); ++i)
                if (!equal((*array)[i], b[i]))
                    return false;
        } else {
            for (auto const& [name, item] : *a.asDictionary()) {
                auto const* other = b.asDictionary()->find(name);
                if (!other || !equal(item, *other))
                    return false;
            }
        }
        m_equal.insert(key);
        return true;
    }

private:
    static void const* container(core::Value const& value)
    {
        if (auto const* array = value.asArray())
            return array;
        return value.asDictionary();
    }

    std::unordered_map<void const*, bool> m_comparable;
    std::set<std::pair<void const*, void const*>> m_equal;
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<char const*>(data), size);
    auto parsed = core::PropertyList::read(bytes);
    if (!parsed.ok())
        return 0;
    Comparison comparison;
    bool exact = comparison.comparable(*parsed);
    for (auto format : { core::PropertyListFormat::Binary, core::PropertyListFormat::Xml }) {
        auto written = core::PropertyList::write(*parsed, format);
        if (!written.ok())
            continue; // XML cannot carry NUL and other control characters, nor repeat a part endlessly
        auto again = core::PropertyList::read(*written);
        if (!again.ok())
            std::abort();
        if (!exact)
            continue;
        if (format == core::PropertyListFormat::Xml) {
            // XML writes every shared part out again, so what it read back is
            // a tree up to the writer's limit: walking it beside the shared
            // original would cost as much. Written again it must give the
            // same text, which costs what writing it did.
            auto rewritten = core::PropertyList::write(*again, format);
            if (!rewritten.ok() || *rewritten != *written)
                std::abort();
        } else if (!comparison.equal(*again, *parsed)) {
            std::abort();
        }
    }
    return 0;
}
