// Any bytes through the keyed unarchiver, with classes of both decoding
// forms registered; whatever decodes must archive and decode again. What
// the classes hold strongly is decoded as owned, so no archive can tie a
// cycle: run with leak detection on.
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The one-phase form: the whole object is read in its constructor's initialisers, so nothing can
// point to it until decoding ends. The keys and types in encodeWithCoder must match those
// initialisers, or the second decode reads something else.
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
        , items(coder.decodeOwnedObjects<FuzzItem>("items"))
        , peer(coder.decodeOwnedObject<core::Coding>("peer"))
    {
    }
    // Must equal the name given at registration, since this is how archived bytes find their way
    // back to the class.
    std::string_view archiveClassName() const override { return "FuzzItem"; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override
    {
        // An unset optional is left out rather than written as an empty value, so absent and empty
        // stay distinct in the archive.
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
    // Strong links, like peer below, hence the owned decoding calls; a plain decodeObject here
    // could let an archive close a cycle of shared pointers that is never freed.
    std::vector<std::shared_ptr<FuzzItem>> items;
    std::shared_ptr<core::Coding> peer;
};

// Two-phase, so an object still being decoded can be reached through it:
// its owned links refuse such an object, its weak one keeps it.
class FuzzPeer : public core::Coding {
public:
    // Runs on an object that already exists, so something nested inside it can name it while its
    // fields are still being filled.
    void initWithCoder(core::KeyedUnarchiver& coder)
    {
        other = coder.decodeOwnedObject<core::Coding>("other");
        set = coder.decodeOwnedObjects<core::Coding>("set");
        // The plain call is right here because the field is weak. If A's set holds B and B's owner
        // is A, only the link from A to B counts as a reference, and both are freed.
        owner = coder.decodeObject<core::Coding>("owner");
    }
    std::string_view archiveClassName() const override { return "FuzzPeer"; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override
    {
        coder.encodeObject("other", other);
        // Held as a vector but written through the set call, so the archiver's set form is covered
        // besides the array form FuzzItem uses.
        coder.encodeObjectSet("set", set);
        // lock gives a null pointer once the owner is gone, so encodeObject must be ready for null
        // here, as for an unset other.
        coder.encodeObject("owner", owner.lock());
    }

    std::shared_ptr<core::Coding> other;
    std::vector<std::shared_ptr<core::Coding>> set;
    std::weak_ptr<core::Coding> owner;
};

void registerOnce()
{
    static bool done = [] {
        core::ArchiveClassRegistry::registerClass<FuzzItem>("FuzzItem");
        core::ArchiveClassRegistry::registerClass<FuzzPeer>("FuzzPeer");
        // Ties a second name, with no class registered under it, to FuzzItem, so decoding by a
        // mapped name is reached too. It follows the registration of FuzzItem itself.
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
    // Holds the roots of every pass until return, so the graphs exist side by side and are torn
    // down together.
    std::vector<std::shared_ptr<core::Coding>> keep;
    // Success may still carry a null pointer, so both are tested before the object is archived.
    if (auto decoded = core::KeyedUnarchiver::unarchiveObject<core::Coding>(bytes); decoded.ok() && *decoded) {
        keep.push_back(*decoded);
        auto again = core::KeyedArchiver::archivedData(*decoded);
        // Archiving may fail without complaint, but once it succeeds the result must decode, or
        // the run aborts. The two graphs are not compared.
        if (again.ok()) {
            auto back = core::KeyedUnarchiver::unarchiveObject<core::Coding>(*again);
            if (!back.ok())
                std::abort();
            keep.push_back(*back);
        }
    }
    // Reads the same bytes again as a list of roots, whether or not the single-object read
    // succeeded.
    if (auto list = core::KeyedUnarchiver::unarchiveObjects<core::Coding>(bytes); list.ok())
        keep.insert(keep.end(), list->begin(), list->end());
    return 0;
}
