// Any bytes through the keyed unarchiver, with classes of both decoding
// forms registered; whatever decodes must archive and decode again.
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <cstdint>
#include <cstdlib>

namespace {

class FuzzItem : public core::Coding {
public:
    explicit FuzzItem(core::KeyedUnarchiver& coder)
        : title(coder.decodeString("title"))
        , count(coder.decodeInt64("count"))
        , small(coder.decodeInt32("small"))
        , ratio(coder.decodeDouble("ratio"))
        , flag(coder.decodeBool("flag"))
        , date(coder.decodeDate("date"))
        , data(coder.decodeData("data"))
        , tags(coder.decodeStrings("tags"))
        , extra(coder.decodeValue("extra"))
        , items(coder.decodeObjects<FuzzItem>("items"))
        , peer(coder.decodeObject<core::Coding>("peer"))
    {
    }
    std::string_view archiveClassName() const override { return "FuzzItem"; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override
    {
        if (title)
            coder.encodeString("title", *title);
        coder.encodeInt64("count", count);
        coder.encodeInt32("small", small);
        coder.encodeDouble("ratio", ratio);
        coder.encodeBool("flag", flag);
        if (date)
            coder.encodeDate("date", *date);
        if (data)
            coder.encodeData("data", *data);
        coder.encodeStrings("tags", tags);
        coder.encodeValue("extra", extra);
        coder.encodeObjects("items", items);
        coder.encodeObject("peer", peer);
    }

    std::optional<std::string> title;
    std::int64_t count;
    std::int32_t small;
    double ratio;
    bool flag;
    std::optional<core::Date> date;
    std::optional<core::Data> data;
    std::vector<std::string> tags;
    core::Value extra;
    std::vector<std::shared_ptr<FuzzItem>> items;
    std::shared_ptr<core::Coding> peer;
};

// Two-phase, so archives may hold strong cycles through it; they are broken
// after each input so nothing leaks.
class FuzzPeer : public core::Coding, public std::enable_shared_from_this<FuzzPeer> {
public:
    void initWithCoder(core::KeyedUnarchiver& coder)
    {
        other = coder.decodeObject<core::Coding>("other");
        set = coder.decodeObjects<core::Coding>("set");
        made().push_back(weak_from_this());
    }
    std::string_view archiveClassName() const override { return "FuzzPeer"; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override
    {
        coder.encodeObject("other", other);
        coder.encodeObjectSet("set", set);
    }
    static std::vector<std::weak_ptr<FuzzPeer>>& made()
    {
        static std::vector<std::weak_ptr<FuzzPeer>> instances;
        return instances;
    }

    std::shared_ptr<core::Coding> other;
    std::vector<std::shared_ptr<core::Coding>> set;
};

void registerOnce()
{
    static bool done = [] {
        core::ArchiveClassRegistry::registerClass<FuzzItem>("FuzzItem");
        core::ArchiveClassRegistry::registerClass<FuzzPeer>("FuzzPeer");
        core::KeyedUnarchiver::setClassForClassName("_FuzzItem", "FuzzItem");
        return true;
    }();
    (void)done;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    registerOnce();
    std::string_view bytes(reinterpret_cast<char const*>(data), size);
    std::vector<std::shared_ptr<core::Coding>> keep;
    if (auto decoded = core::KeyedUnarchiver::unarchiveObject<core::Coding>(bytes); decoded.ok() && *decoded) {
        keep.push_back(*decoded);
        auto again = core::KeyedArchiver::archivedData(*decoded);
        if (again.ok()) {
            auto back = core::KeyedUnarchiver::unarchiveObject<core::Coding>(*again);
            if (!back.ok())
                std::abort();
            keep.push_back(*back);
        }
    }
    if (auto list = core::KeyedUnarchiver::unarchiveObjects<core::Coding>(bytes); list.ok())
        keep.insert(keep.end(), list->begin(), list->end());
    // Break the cycles the peers may have made, reachable or not.
    keep.clear();
    for (auto& weak : FuzzPeer::made()) {
        if (auto peer = weak.lock()) {
            peer->other.reset();
            peer->set.clear();
        }
    }
    FuzzPeer::made().clear();
    return 0;
}
