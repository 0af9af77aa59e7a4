/*
 * Checks that object graphs written as keyed archives come back with the same values, sharing and
 * links, and that damaged or oversized archives end in an error. Small test classes encode
 * themselves under string keys and are rebuilt either in a constructor or in a second phase, which
 * decides what happens to cycles. Good input mostly goes through one round-trip helper; bad input
 * is assembled by hand from an array of objects in which a position is also the reference number.
 * The format is also read back with libplist and with the plain property list reader, so the
 * archiver isn't judged by its own decoder alone. Class registrations and name mappings are global
 * state, set up before each test and reset after it.
 */
#include "platform/core/KeyedArchiver.h"
#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Strings.h"
#include "support/TempContainer.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cmath>

using core::KeyedArchiver;
using core::KeyedUnarchiver;
using core::Value;

namespace {

// A tree node decoded by its constructor; the parent link is weak, as
// back references are in the app.
class Node : public core::Coding {
public:
    // Needed because the decoding constructor below suppresses the implicit default one, and the
    // tests build their nodes empty and fill them in afterwards.
    Node() = default;
    // Members are initialised in declaration order, so the children are decoded in full before the
    // link is read. This happens while the node is still being constructed: no shared_ptr to it
    // exists yet, so a descendant that refers back to it can't be given one. A missing name
    // becomes an empty string.
    explicit Node(core::KeyedUnarchiver& coder)
        : name(coder.decodeString("name").value_or(""))
        , children(coder.decodeObjects<Node>("children"))
        , link(coder.decodeObject<Node>("link"))
    {
        for (auto& child : children)
            child->parent = weak;
    }
    std::string_view archiveClassName() const override { return "HVQNode"; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override
    {
        coder.encodeString("name", name);
        coder.encodeObjects("children", children);
        // A node without a link writes no key at all, and the decoder reads an absent key as a
        // null link.
        if (link)
            coder.encodeObject("link", link);
    }

    std::string name;
    std::vector<std::shared_ptr<Node>> children;
    std::shared_ptr<Node> link;
    std::weak_ptr<Node> parent;
    std::weak_ptr<Node> weak;
};

// Decoded in two phases, so strong cycles come back whole.
class Person : public core::Coding {
public:
    // Runs on a Person that is already constructed and owned, so a reference back to it met while
    // decoding "friend" can be answered with the same object. A class decoded by its constructor
    // can't offer that.
    void initWithCoder(core::KeyedUnarchiver& coder)
    {
        name = coder.decodeString("name").value_or("");
        friendOf = coder.decodeObject<Person>("friend");
    }
    std::string_view archiveClassName() const override { return "HVQPerson"; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override
    {
        coder.encodeString("name", name);
        // friendOf may be null here. The key is then still written, unlike Node's link, which is
        // skipped.
        coder.encodeObject("friend", friendOf);
    }
    std::string name;
    std::shared_ptr<Person> friendOf;
};

// The same, holding its friend as owned and its first admirer weakly.
class Keeper : public core::Coding {
public:
    void initWithCoder(core::KeyedUnarchiver& coder)
    {
        name = coder.decodeString("name").value_or("");
        // The owned form gives null for an object whose own decoding hasn't finished, so strong
        // pointers can't close a ring. The owned list drops such members instead of keeping null
        // slots.
        friendOf = coder.decodeOwnedObject<Keeper>("friend");
        crowd = coder.decodeOwnedObjects<Keeper>("crowd");
        // The plain form may return an object still being decoded. That is fine here because the
        // result goes into a weak_ptr, which adds no owner; the object lives on only if something
        // else holds it.
        admirer = coder.decodeObject<Keeper>("admirer");
    }
    std::string_view archiveClassName() const override { return "HVQKeeper"; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override
    {
        coder.encodeString("name", name);
        coder.encodeObject("friend", friendOf);
        coder.encodeObjects("crowd", crowd);
        // lock() gives null when the admirer is unset or already gone, so an expired link is
        // archived as a null object.
        coder.encodeObject("admirer", admirer.lock());
    }
    std::string name;
    std::shared_ptr<Keeper> friendOf;
    std::vector<std::shared_ptr<Keeper>> crowd;
    std::weak_ptr<Keeper> admirer;
};

// Every scalar and value kind, under keys the test chooses.
class Record : public core::Coding {
public:
    Record() = default;
    // The optional fields tell a missing or mistyped entry from a real value, while numbers and
    // the flag fall back to 0 and false. Wrong types are absorbed here field by field; they don't
    // fail the archive.
    explicit Record(core::KeyedUnarchiver& coder)
        : text(coder.decodeString("text"))
        , strings(coder.decodeStrings("strings"))
        , int64(coder.decodeInt64("int64"))
        , int32(coder.decodeInt32("int32"))
        , real(coder.decodeDouble("real"))
        , flag(coder.decodeBool("flag"))
        , date(coder.decodeDate("date"))
        , data(coder.decodeData("data"))
        , value(coder.decodeValue("value"))
        , dollar(coder.decodeString("$class"))
        , hasText(coder.containsValue("text"))
    {
    }
    // The view points into className, so it is valid only while the record lives and the string is
    // left unchanged.
    std::string_view archiveClassName() const override { return className; }
    // Lists the class itself first and then its ancestors, here with one level more than Node's
    // two names.
    std::vector<std::string> archiveClassHierarchy() const override { return { className, "HVQBase", "NSObject" }; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override
    {
        // An unset optional writes no key, so that it reads back as unset and not as an empty
        // string. The date, the data and the "$class" text below follow the same rule.
        if (text)
            coder.encodeString("text", *text);
        coder.encodeStrings("strings", strings);
        coder.encodeInt64("int64", int64);
        coder.encodeInt32("int32", int32);
        coder.encodeDouble("real", real);
        coder.encodeBool("flag", flag);
        if (date)
            coder.encodeDate("date", *date);
        if (data)
            coder.encodeData("data", *data);
        coder.encodeValue("value", value);
        // "$class" is also the key under which the archive keeps an object's class reference.
        // Writing user text under the same name checks that the two don't overwrite each other.
        if (dollar)
            coder.encodeString("$class", *dollar);
    }

    std::string className = "HVQRecord";
    std::optional<std::string> text;
    std::vector<std::string> strings;
    std::int64_t int64 = 0;
    std::int32_t int32 = 0;
    double real = 0;
    bool flag = false;
    std::optional<core::Date> date;
    std::optional<core::Data> data;
    Value value;
    std::optional<std::string> dollar;
    // Filled from containsValue when decoding and never encoded. Together with text it separates
    // "key absent" from "key present but not a string".
    bool hasText = false;
};

// Writes whatever a test puts in: for archives with wrong types under keys.
class Raw : public core::Coding {
public:
    // Uses Record's class name, so whatever the callback writes is decoded as a Record unless a
    // test registers another class under that name.
    std::string_view archiveClassName() const override { return "HVQRecord"; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override { write(coder); }
    // Must be set before archiving: calling an empty std::function throws std::bad_function_call.
    std::function<void(core::KeyedArchiver&)> write;
};

// The registry and the decoder's name map are static and outlive a test. Tests may register
// further classes or replace these, since TearDown clears both.
class KeyedArchiverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The decoder picks the C++ type from the class name stored in the archive, so each name
        // here must equal what archiveClassName returns. An unregistered name makes decoding fail.
        core::ArchiveClassRegistry::registerClass<Node>("HVQNode");
        core::ArchiveClassRegistry::registerClass<Person>("HVQPerson");
        core::ArchiveClassRegistry::registerClass<Keeper>("HVQKeeper");
        core::ArchiveClassRegistry::registerClass<Record>("HVQRecord");
    }
    void TearDown() override
    {
        core::ArchiveClassRegistry::resetForTesting();
        KeyedUnarchiver::resetForTesting();
    }
};

// Archives the root and decodes the bytes as T. Failures are recorded with EXPECT and reported as
// a null result, because gtest's ASSERT macros return void and can't be used in a function that
// returns a value. Callers therefore assert on the result before using it.
template<typename T> std::shared_ptr<T> roundTrip(std::shared_ptr<core::Coding const> const& root)
{
    auto bytes = KeyedArchiver::archivedData(root);
    EXPECT_TRUE(bytes);
    if (!bytes)
        return nullptr;
    // T is the type the caller wants, not a hint for decoding: the object is built from the class
    // name in the archive and then has to fit T.
    auto decoded = KeyedUnarchiver::unarchiveObject<T>(*bytes);
    EXPECT_TRUE(decoded) << decoded.error().localizedDescription();
    return decoded ? *decoded : nullptr;
}

// Builds a node in memory. The parent links stay empty, since only the decoding constructor
// touches them.
std::shared_ptr<Node> node(std::string name, std::vector<std::shared_ptr<Node>> children = {})
{
    auto made = std::make_shared<Node>();
    made->name = std::move(name);
    made->children = std::move(children);
    return made;
}

// Fills each field of Record with a value that a careless conversion would change, then compares
// them one by one.
TEST_F(KeyedArchiverTest, ScalarsStringsDataDatesAndValuesRoundTrip)
{
    auto record = std::make_shared<Record>();
    record->text = "caf\u00e9 \u201cquoted\u201d";
    // An empty string and a repeated "a" check that nothing is dropped or merged: four entries go
    // in and four must come back in the same order.
    record->strings = { "a", "", "a", "b" };
    // This is -(2^53 + 1), the first negative integer a double can't hold. Going through a double
    // anywhere would give -9007199254740992.
    record->int64 = -9007199254740993;
    // The smallest 32-bit integer, written as a subtraction because 2147483648 doesn't fit an int
    // before the minus sign is applied.
    record->int32 = -2147483647 - 1;
    // 0.1 has no exact binary form, so the exact comparison below passes only if the same bits
    // come back.
    record->real = 0.1;
    record->flag = true;
    record->date = core::Date::fromTimeIntervalSince1970(1500000000.25);
    record->data = core::Data { 0, 1, 2, 255 };
    // One nested value covering numbers, a boolean, text, bytes, dates, an empty array and a null,
    // so that each kind is also tested as a member of a collection.
    record->value = Value::dictionary({
        { "list", Value::array({ 1, 2.5, true, "x", Value(core::Data { 7 }) }) },
        { "when", Value(core::Date::fromTimeIntervalSinceReferenceDate(-1)) },
        // Fractions of a second on either side of the reference date read back the same.
        { "epoch", Value(core::Date::fromTimeIntervalSince1970(0.1)) },
        { "tenth", Value(core::Date::fromTimeIntervalSinceReferenceDate(0.1)) },
        { "nested", Value::dictionary({ { "empty", Value(core::Array {}) } }) },
        { "nothing", Value() },
    });
    record->dollar = "not the class";

    auto decoded = roundTrip<Record>(record);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->text, record->text);
    EXPECT_TRUE(decoded->hasText);
    EXPECT_EQ(decoded->strings, record->strings);
    EXPECT_EQ(decoded->int64, record->int64);
    EXPECT_EQ(decoded->int32, record->int32);
    EXPECT_EQ(decoded->real, record->real);
    EXPECT_TRUE(decoded->flag);
    EXPECT_EQ(decoded->date, record->date);
    EXPECT_EQ(decoded->data, record->data);
    EXPECT_EQ(decoded->value, record->value);
    // Checks the kind and not just the value: true must stay a boolean and not come back as the
    // integer 1.
    EXPECT_TRUE(decoded->value["list"][2].isBoolean());
    EXPECT_EQ(decoded->dollar, record->dollar);
}

// One node is reachable by three paths: as first's child 0, as second's child 1 and as the root's
// link. Comparing shared_ptrs compares addresses, so equal copies would not pass.
TEST_F(KeyedArchiverTest, AnObjectArchivedTwiceIsOneObjectAfterDecoding)
{
    auto shared = node("shared");
    auto first = node("first", { shared, node("only in first") });
    auto second = node("second", { node("only in second"), shared });
    auto root = node("root", { first, second });
    root->link = shared;

    auto decoded = roundTrip<Node>(root);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->children.size(), 2u);
    auto decodedFirst = decoded->children[0];
    auto decodedSecond = decoded->children[1];
    ASSERT_EQ(decodedFirst->children.size(), 2u);
    ASSERT_EQ(decodedSecond->children.size(), 2u);
    EXPECT_EQ(decodedFirst->children[0], decodedSecond->children[1]);
    EXPECT_EQ(decoded->link, decodedFirst->children[0]);
    EXPECT_EQ(decoded->link->name, "shared");
    // The counterpart: nodes that were separate before archiving must not be merged.
    EXPECT_NE(decodedFirst->children[1], decodedSecond->children[0]);
}

// The decoder meets a reference to Alice while it is still filling her in, on the path Alice, Bob,
// Alice, and has to hand out the object it has already created.
TEST_F(KeyedArchiverTest, CyclesComeBackWholeForTwoPhaseClasses)
{
    auto alice = std::make_shared<Person>();
    auto bob = std::make_shared<Person>();
    alice->name = "Alice";
    bob->name = "Bob";
    alice->friendOf = bob;
    bob->friendOf = alice;
    auto decoded = roundTrip<Person>(alice);
    ASSERT_TRUE(decoded);
    ASSERT_TRUE(decoded->friendOf);
    EXPECT_EQ(decoded->friendOf->name, "Bob");
    // Two hops from the root must end at the root itself, not at a second Alice.
    EXPECT_EQ(decoded->friendOf->friendOf, decoded);
    // The test made the cycles; break them so nothing leaks.
    alice->friendOf.reset();
    // Clearing Bob's pointer is enough: the decoded root then owns Bob, and Bob owns nobody.
    decoded->friendOf->friendOf.reset();

    // The shortest possible cycle: the object refers to itself while its own fields are being
    // decoded.
    auto narcissus = std::make_shared<Person>();
    narcissus->friendOf = narcissus;
    auto self = roundTrip<Person>(narcissus);
    ASSERT_TRUE(self);
    EXPECT_EQ(self->friendOf, self);
    narcissus->friendOf.reset();
    self->friendOf.reset();
}

// Owned links refuse an object still being decoded, so an archive that
// ties owners into a cycle comes back as a tree that is freed; a weak link
// keeps its owner.
TEST_F(KeyedArchiverTest, OwnedLinksBreakCyclesAndWeakOnesKeepTheirOwner)
{
    auto alice = std::make_shared<Keeper>();
    auto bob = std::make_shared<Keeper>();
    alice->name = "Alice";
    bob->name = "Bob";
    alice->friendOf = bob;
    bob->friendOf = alice;
    // Both members are unfinished when Bob's crowd is read: Alice because she is the root that led
    // here, and Bob because it is his own list.
    bob->crowd = { alice, bob };
    bob->admirer = alice;
    auto decoded = roundTrip<Keeper>(alice);
    // The source cycle is broken before the first ASSERT, since a failing ASSERT returns from the
    // test at once and would leave the objects owning each other.
    alice->friendOf.reset();
    bob->friendOf.reset();
    bob->crowd.clear();
    ASSERT_TRUE(decoded);
    // Weak observers show at the end whether the decoded objects are really freed; they must not
    // keep anything alive themselves.
    std::weak_ptr<Keeper> decodedAlice = decoded;
    std::weak_ptr<Keeper> decodedBob = decoded->friendOf;
    // Not expired means that Alice did receive Bob: her link to him is accepted, and only his link
    // back is refused.
    ASSERT_FALSE(decodedBob.expired());
    EXPECT_EQ(decodedBob.lock()->name, "Bob");
    EXPECT_EQ(decodedBob.lock()->friendOf, nullptr) << "back to Alice, still being decoded";
    EXPECT_TRUE(decodedBob.lock()->crowd.empty()) << "both are still being decoded";
    EXPECT_EQ(decodedBob.lock()->admirer.lock(), decoded) << "a weak link keeps its owner";
    // The root was the last outside owner. Alice should go with it and then Bob, whom only Alice
    // owns; a hidden strong cycle would keep both observers valid.
    decoded.reset();
    EXPECT_TRUE(decodedAlice.expired());
    EXPECT_TRUE(decodedBob.expired());
}

// Same shape of cycle as for Person, but Node is decoded by its constructor. The child's link is
// read while the root is still being constructed, so it comes back null and the rest of the tree
// survives.
TEST_F(KeyedArchiverTest, ACycleThroughAConstructorReadsAsMissing)
{
    auto root = node("root");
    auto child = node("child");
    root->children = { child };
    child->link = root; // strong cycle in memory
    auto decoded = roundTrip<Node>(root);
    // Root owns child through its children and child owns root through its link, so one side has
    // to let go.
    child->link.reset();
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->children.size(), 1u);
    EXPECT_EQ(decoded->children[0]->name, "child");
    EXPECT_EQ(decoded->children[0]->link, nullptr);
}

// A key that is absent or holds the wrong type is no error: the field takes its default and the
// object still decodes. Contrast this with damaged structure further down, which fails the whole
// archive.
TEST_F(KeyedArchiverTest, MissingKeysAndWrongTypesGiveTheDefaults)
{
    // write fills a Raw object with entries, and check inspects the Record that is decoded from
    // them.
    struct Case {
        char const* what;
        std::function<void(core::KeyedArchiver&)> write;
        std::function<void(Record const&)> check;
    };
    std::vector<Case> cases = {
        { "nothing at all", [](auto&) {},
            [](Record const& r) {
                EXPECT_FALSE(r.text);
                EXPECT_FALSE(r.hasText);
                EXPECT_TRUE(r.strings.empty());
                EXPECT_EQ(r.int64, 0);
                EXPECT_EQ(r.real, 0.0);
                EXPECT_FALSE(r.flag);
                EXPECT_FALSE(r.date);
                EXPECT_FALSE(r.data);
                EXPECT_TRUE(r.value.isNull());
            } },
        { "a number where a string belongs", [](auto& c) { c.encodeInt64("text", 5); },
            [](Record const& r) {
                EXPECT_FALSE(r.text);
                // The key counts as present even though its value is no string.
                EXPECT_TRUE(r.hasText);
            } },
        { "strings where numbers belong",
            [](auto& c) {
                // Text is not parsed into numbers: "12" reads as 0 and not as 12, and "YES" reads
                // as false.
                c.encodeString("int64", "12");
                c.encodeString("real", "1.5");
                c.encodeString("flag", "YES");
            },
            [](Record const& r) {
                EXPECT_EQ(r.int64, 0);
                EXPECT_EQ(r.real, 0.0);
                EXPECT_FALSE(r.flag);
            } },
        { "a real where an integer belongs and back",
            [](auto& c) {
                // Numbers do convert between kinds. A real loses its fraction, so 41.9 becomes 41
                // and not 42, and any integer other than zero, such as the 2 below, reads as true.
                c.encodeDouble("int64", 41.9);
                c.encodeInt64("real", 3);
                c.encodeInt64("flag", 2);
            },
            [](Record const& r) {
                EXPECT_EQ(r.int64, 41);
                EXPECT_EQ(r.real, 3.0);
                EXPECT_TRUE(r.flag);
            } },
        { "an integer beyond 32 bits", [](auto& c) { c.encodeInt64("int32", 1ll << 40); },
            [](Record const& r) { EXPECT_EQ(r.int32, 0); } },
        { "a string where a date and data belong",
            [](auto& c) {
                c.encodeString("date", "2001-01-01");
                c.encodeString("data", "bytes");
            },
            [](Record const& r) {
                EXPECT_FALSE(r.date);
                EXPECT_FALSE(r.data);
            } },
        { "an object where strings belong", [](auto& c) { c.encodeObject("strings", node("n")); },
            [](Record const& r) { EXPECT_TRUE(r.strings.empty()); } },
        { "a null object", [](auto& c) { c.encodeObject("text", nullptr); },
            [](Record const& r) {
                EXPECT_FALSE(r.text);
                // A null written on purpose still leaves its key in the archive.
                EXPECT_TRUE(r.hasText);
            } },
        { "mixed strings keep the strings",
            [](auto& c) {
                // The number and the inner array are dropped and the order of the rest is kept:
                // four members give { "a", "b" }.
                c.encodeValue("strings", Value::array({ "a", 1, "b", Value::array({}) }));
            },
            [](Record const& r) {
                EXPECT_EQ(r.strings, (std::vector<std::string> { "a", "b" }));
            } },
    };
    for (auto const& c : cases) {
        // Adds the case's name to any failure inside the loop, including those recorded in
        // roundTrip.
        SCOPED_TRACE(c.what);
        auto raw = std::make_shared<Raw>();
        raw->write = c.write;
        auto decoded = roundTrip<Record>(raw);
        // Stops the whole test, not just this case, because check needs a valid reference.
        ASSERT_TRUE(decoded);
        c.check(*decoded);
    }
}

// Inside an object, a member of an unsuitable class is skipped in a list and reads as null in a
// single link. As the root, it would be an error instead.
TEST_F(KeyedArchiverTest, ObjectsOfAnotherClassAreLeftOut)
{
    auto person = std::make_shared<Person>();
    auto holder = std::make_shared<Raw>();
    // Captures person by reference. That is valid because the callback runs inside roundTrip,
    // while person is still in scope.
    holder->write = [&](core::KeyedArchiver& c) {
        // The element type is the common base, since a vector of Node pointers couldn't hold the
        // Person in the middle.
        c.encodeObjects("children", std::vector<std::shared_ptr<core::Coding const>> { node("a"), person, node("b") });
        c.encodeObject("link", person);
        c.encodeObject("name", person);
    };
    // Replaces Record's registration under this name for the rest of the test; TearDown clears it.
    core::ArchiveClassRegistry::registerClass<Node>("HVQRecord"); // read the holder as a Node
    auto decoded = roundTrip<Node>(holder);
    ASSERT_TRUE(decoded);
    // Three objects were written and the middle one is left out without a null in its place, so
    // "b" moves from index 2 to index 1.
    ASSERT_EQ(decoded->children.size(), 2u);
    EXPECT_EQ(decoded->children[0]->name, "a");
    EXPECT_EQ(decoded->children[1]->name, "b");
    EXPECT_EQ(decoded->link, nullptr);
}

// A Node in all but the name it is archived under, which yields archives that carry a class name
// nobody has registered.
class OldArticle : public Node {
public:
    std::string_view archiveClassName() const override { return "_HVQNode"; }
};

TEST_F(KeyedArchiverTest, LegacyClassNamesDecodeIntoTodaysClass)
{
    auto old = std::make_shared<OldArticle>();
    old->name = "from an earlier version";
    auto bytes = KeyedArchiver::archivedData(old).value();

    // Without a mapping the name is unknown and decoding fails. The message includes the name,
    // which is what someone would need to add the mapping.
    auto before = KeyedUnarchiver::unarchiveObject<Node>(bytes);
    ASSERT_FALSE(before);
    EXPECT_EQ(before.error().code(), KeyedUnarchiver::corruptErrorCode);
    EXPECT_NE(before.error().localizedDescription().find("_HVQNode"), std::string::npos);

    // Maps the name found in archives to a registered one. The C++ type is still looked up under
    // the second name, so that one must be registered.
    KeyedUnarchiver::setClassForClassName("_HVQNode", "HVQNode");
    EXPECT_EQ(KeyedUnarchiver::classForClassName("_HVQNode"), "HVQNode");
    auto after = KeyedUnarchiver::unarchiveObject<Node>(bytes);
    ASSERT_TRUE(after);
    EXPECT_EQ((*after)->name, "from an earlier version");
    // The result is a plain Node, so archiving it again would write the new name.
    EXPECT_EQ((*after)->archiveClassName(), "HVQNode");

    // Called here as well as in TearDown, so that the test can see the mapping disappear.
    KeyedUnarchiver::resetForTesting();
    EXPECT_FALSE(KeyedUnarchiver::classForClassName("_HVQNode"));
}

TEST_F(KeyedArchiverTest, RootsOfEveryKind)
{
    // No root object.
    auto nil = KeyedUnarchiver::unarchiveObject<Node>(KeyedArchiver::archivedData(nullptr).value());
    // Success with a null pointer. This is a different answer from an error, so callers have to
    // check both layers before using the object.
    ASSERT_TRUE(nil);
    EXPECT_EQ(*nil, nullptr);

    // A root of another class.
    auto person = std::make_shared<Person>();
    // The error names the class that was found, not the one asked for.
    auto wrong = KeyedUnarchiver::unarchiveObject<Node>(KeyedArchiver::archivedData(person).value());
    ASSERT_FALSE(wrong);
    EXPECT_NE(wrong.error().localizedDescription().find("HVQPerson"), std::string::npos);

    // An array of objects as root.
    auto shared = node("s");
    // The second and third entries are the same node. Both slots must remain, and they must point
    // to one object.
    auto bytes = KeyedArchiver::archivedDataWithRootObjects(std::vector { node("a"), shared, shared }).value();
    auto list = KeyedUnarchiver::unarchiveObjects<Node>(bytes);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[1], (*list)[2]);
    EXPECT_FALSE(KeyedUnarchiver::unarchiveObject<Node>(bytes)); // an array is no Node
    // The two readers are not interchangeable: a single object is not treated as a list of one.
    EXPECT_FALSE(KeyedUnarchiver::unarchiveObjects<Node>(KeyedArchiver::archivedData(shared).value()));
    // For a root list, members of the wrong class make the call fail; they are not filtered out as
    // they are in a node's children.
    EXPECT_FALSE(KeyedUnarchiver::unarchiveObjects<Person>(bytes));

    // No "root" key at all.
    KeyedArchiver other;
    // Encodes under a top-level key of its own instead of going through archivedData, which uses
    // "root".
    other.encodeObject("something", shared);
    auto missing = KeyedUnarchiver::unarchiveObject<Node>(other.finishEncoding().value());
    ASSERT_FALSE(missing);
    // A different code from the one for corrupt data: the archive is well formed and simply lacks
    // the value.
    EXPECT_EQ(missing.error().code(), KeyedUnarchiver::valueNotFoundErrorCode);
}

TEST_F(KeyedArchiverTest, ArchivesGoToFilesAtomically)
{
    // Set up before the caches path is asked for, and kept in scope until the last file access.
    hvq::testing::TempContainer container;
    std::string path = core::Container::cachesPath() + "/root.arc";
    ASSERT_TRUE(KeyedArchiver::archiveRootObject(node("on disk", { node("child") }), path));
    auto decoded = KeyedUnarchiver::unarchiveObjectWithFile<Node>(path);
    ASSERT_TRUE(decoded);
    EXPECT_EQ((*decoded)->children.at(0)->name, "child");
    // A file that doesn't exist is reported as an error, not as a null object.
    EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithFile<Node>(path + ".missing"));
    // Folders on the way to the file are not created; writing fails and says so.
    EXPECT_FALSE(KeyedArchiver::archiveRootObject(node("x"), core::Container::cachesPath() + "/no/such/folder.arc"));
}

TEST_F(KeyedArchiverTest, ValuesThatCannotBeArchivedFailTheArchive)
{
    auto raw = std::make_shared<Raw>();
    // A UID is the archive's own way of referring to objects, so it can't also be stored as data.
    // Placing it inside an array checks that nested members are looked at too.
    raw->write = [](core::KeyedArchiver& c) { c.encodeValue("value", Value::array({ Value::uid(3) })); };
    EXPECT_FALSE(KeyedArchiver::archivedData(raw));
    // 0xC3 opens a two-byte UTF-8 sequence, but a space follows where a continuation byte would
    // have to be.
    raw->write = [](core::KeyedArchiver& c) { c.encodeString("text", "bad \xC3 UTF-8"); };
    EXPECT_FALSE(KeyedArchiver::archivedData(raw));

    // A NUL inside a string is no reason to fail: it comes back whole.
    raw->write = [](core::KeyedArchiver& c) { c.encodeString("text", std::string("a\0b", 3)); };
    auto decoded = roundTrip<Record>(raw);
    ASSERT_TRUE(decoded);
    // The explicit length is needed: built from the literal alone, the string would end at the NUL
    // and hold just "a".
    EXPECT_EQ(decoded->text, std::string("a\0b", 3));
}

// ---- The format, checked with libplist's own reader.

struct PlistDeleter {
    // plist_t is a plain void pointer, hence the unique_ptr to void. Only the root of a parsed
    // tree goes in here; nodes obtained from it belong to the tree and must not be freed
    // separately.
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Returns a recognisable text for a node of another type, so a mismatch shows up in the failed
// comparison instead of as an empty string.
std::string stringOf(plist_t node)
{
    if (!PLIST_IS_STRING(node))
        return "<not a string>";
    char* text = nullptr;
    // libplist hands out an allocated copy, which the caller has to free once it has been copied
    // into the std::string.
    plist_get_string_val(node, &text);
    std::string result(text ? text : "");
    free(text);
    return result;
}

// A node that is no UID gives the largest 64-bit number, which can't be an index, so the range
// check in the test below catches it.
std::uint64_t uidOf(plist_t node)
{
    std::uint64_t value = UINT64_MAX;
    if (PLIST_IS_UID(node))
        plist_get_uid_val(node, &value);
    return value;
}

// Follows the references by hand: "$top" holds a UID, a UID is an index into "$objects", and an
// object's "$class" is a further UID leading to its class entry.
TEST_F(KeyedArchiverTest, TheOutputIsAWellFormedKeyedArchive)
{
    auto shared = node("shared");
    auto root = node("root", { shared, node("other") });
    root->link = shared;
    auto bytes = KeyedArchiver::archivedData(root).value();
    EXPECT_EQ(bytes.substr(0, 8), "bplist00");
    EXPECT_EQ(KeyedArchiver::archivedData(root).value(), bytes) << "output is deterministic";

    plist_t parsed = nullptr;
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &parsed);
    // Takes ownership before the first ASSERT, so an early return still frees the tree.
    PlistPtr owner(parsed);
    ASSERT_TRUE(PLIST_IS_DICT(parsed));
    EXPECT_EQ(stringOf(plist_dict_get_item(parsed, "$archiver")), "NSKeyedArchiver");
    std::uint64_t version = 0;
    plist_get_uint_val(plist_dict_get_item(parsed, "$version"), &version);
    EXPECT_EQ(version, 100000u);

    plist_t objects = plist_dict_get_item(parsed, "$objects");
    ASSERT_TRUE(PLIST_IS_ARRAY(objects));
    // Slot 0 is reserved for this marker, which makes UID 0 the reference to null. Real objects
    // start at 1.
    EXPECT_EQ(stringOf(plist_array_get_item(objects, 0)), "$null");

    plist_t top = plist_dict_get_item(parsed, "$top");
    ASSERT_TRUE(PLIST_IS_DICT(top));
    EXPECT_EQ(plist_dict_get_size(top), 1u);
    std::uint64_t rootReference = uidOf(plist_dict_get_item(top, "root"));
    EXPECT_EQ(rootReference, 1u) << "the root comes first";

    // Every UID anywhere points into $objects; every object dictionary has a class entry.
    uint32_t count = plist_array_get_size(objects);
    // Starts at 1 to skip the null marker. Strings and other simple values are passed over below,
    // because they carry no class.
    for (uint32_t i = 1; i < count; ++i) {
        plist_t object = plist_array_get_item(objects, i);
        if (!PLIST_IS_DICT(object))
            continue;
        if (plist_t classReference = plist_dict_get_item(object, "$class")) {
            std::uint64_t classIndex = uidOf(classReference);
            // An ASSERT and not an EXPECT, since the index is used for the lookup on the next
            // line.
            ASSERT_LT(classIndex, count);
            plist_t entry = plist_array_get_item(objects, static_cast<uint32_t>(classIndex));
            ASSERT_TRUE(PLIST_IS_DICT(entry));
            EXPECT_TRUE(PLIST_IS_STRING(plist_dict_get_item(entry, "$classname")));
            EXPECT_TRUE(PLIST_IS_ARRAY(plist_dict_get_item(entry, "$classes")));
        } else {
            // A dictionary without "$class" is acceptable only if it is a class entry itself,
            // recognised by its "$classname".
            EXPECT_TRUE(plist_dict_get_item(object, "$classname")) << "object " << i << " has no class";
        }
    }

    // The root object: its class, its name as a string object, its children
    // as an NSArray of UIDs, the link pointing at the first child.
    plist_t rootObject = plist_array_get_item(objects, static_cast<uint32_t>(rootReference));
    plist_t rootClass
        = plist_array_get_item(objects, static_cast<uint32_t>(uidOf(plist_dict_get_item(rootObject, "$class"))));
    EXPECT_EQ(stringOf(plist_dict_get_item(rootClass, "$classname")), "HVQNode");
    plist_t classes = plist_dict_get_item(rootClass, "$classes");
    // Node doesn't override archiveClassHierarchy, so it has the default list: its own name, then
    // NSObject.
    ASSERT_EQ(plist_array_get_size(classes), 2u);
    EXPECT_EQ(stringOf(plist_array_get_item(classes, 0)), "HVQNode");
    EXPECT_EQ(stringOf(plist_array_get_item(classes, 1)), "NSObject");
    EXPECT_EQ(
        stringOf(plist_array_get_item(objects, static_cast<uint32_t>(uidOf(plist_dict_get_item(rootObject, "name"))))),
        "root");

    plist_t children
        = plist_array_get_item(objects, static_cast<uint32_t>(uidOf(plist_dict_get_item(rootObject, "children"))));
    plist_t arrayClass
        = plist_array_get_item(objects, static_cast<uint32_t>(uidOf(plist_dict_get_item(children, "$class"))));
    EXPECT_EQ(stringOf(plist_dict_get_item(arrayClass, "$classname")), "NSArray");
    plist_t members = plist_dict_get_item(children, "NS.objects");
    ASSERT_EQ(plist_array_get_size(members), 2u);
    // Equal UIDs show that the shared node was written once and is referred to twice. This is what
    // lets the decoder restore it as one object.
    EXPECT_EQ(uidOf(plist_array_get_item(members, 0)), uidOf(plist_dict_get_item(rootObject, "link")));
    EXPECT_LT(rootReference, uidOf(plist_array_get_item(members, 0))) << "depth-first: parents before members";
    EXPECT_LT(uidOf(plist_array_get_item(members, 0)), uidOf(plist_array_get_item(members, 1)));
}

// Reads the archive as a plain property list and checks how values, dates and scalars are laid
// out.
TEST_F(KeyedArchiverTest, ValuesAreWrittenAsThePlatformsObjects)
{
    auto raw = std::make_shared<Raw>();
    raw->write = [](core::KeyedArchiver& c) {
        c.encodeValue("value", Value::dictionary({ { "k", Value::array({ 1 }) } }));
        c.encodeDate("date", core::Date::fromTimeIntervalSinceReferenceDate(12.5));
        c.encodeInt32("n", 7);
        c.encodeBool("b", true);
    };
    auto bytes = KeyedArchiver::archivedData(raw).value();
    auto archive = core::PropertyList::read(bytes).value();
    // These references point into archive, so it has to stay in scope for the rest of the test.
    Value const& objects = archive["$objects"];
    Value const& root = objects[static_cast<size_t>(archive["$top"]["root"].uidValue())];
    // Goes from an object to its class entry and returns the name. It dereferences the string
    // without a check, so it suits only objects that have a class.
    auto classOf = [&](Value const& object) {
        return *objects[static_cast<size_t>(object["$class"].uidValue())]["$classname"].asString();
    };
    Value const& dictionary = objects[static_cast<size_t>(root["value"].uidValue())];
    EXPECT_EQ(classOf(dictionary), "NSDictionary");
    // Keys and values sit in two parallel arrays of UIDs: the key at position 0 belongs to the
    // object at position 0.
    EXPECT_EQ(*objects[static_cast<size_t>(dictionary["NS.keys"][0].uidValue())].asString(), "k");
    Value const& array = objects[static_cast<size_t>(dictionary["NS.objects"][0].uidValue())];
    EXPECT_EQ(classOf(array), "NSArray");
    // A number inside a collection is an object of its own, reached through a UID. A number
    // encoded directly under a key, as "n" is below, is stored in place.
    EXPECT_EQ(objects[static_cast<size_t>(array["NS.objects"][0].uidValue())], Value(1));
    Value const& date = objects[static_cast<size_t>(root["date"].uidValue())];
    EXPECT_EQ(classOf(date), "NSDate");
    // The time is stored in seconds from the reference date and not from 1970, so 12.5 appears
    // unchanged.
    EXPECT_EQ(date["NS.time"], Value(12.5));
    EXPECT_EQ(root["n"], Value(7)); // scalars sit in the object itself
    EXPECT_TRUE(root["b"].isBoolean());
}

// ---- Damaged input.

Value uid(std::uint64_t n) { return Value::uid(n); }

// Wraps hand-made objects in a valid archive frame, which allows structures the archiver would
// never write. An element's position in the array is its UID, so callers put "$null" first and
// count from there.
std::string archiveWith(core::Array objects, Value top = {})
{
    // By default the root is object 1, right after the null marker. Callers that put something
    // else there pass their own top.
    if (top.isNull())
        top = Value::dictionary({ { "root", uid(1) } });
    auto archive = Value::dictionary({
        { "$archiver", "NSKeyedArchiver" },
        { "$objects", Value(std::move(objects)) },
        { "$top", top },
        { "$version", 100000 },
    });
    return core::PropertyList::write(archive, core::PropertyListFormat::Binary).value();
}

// A class entry for Node. Its UID is the position at which the caller places it.
Value nodeClass()
{
    return Value::dictionary({ { "$classname", "HVQNode" }, { "$classes", Value::array({ "HVQNode" }) } });
}

// Each case breaks one rule of the format, and decoding must return an error instead of falling
// back to defaults. For example, "root beyond the objects" has one object, at index 0, while the
// root reference is 1; in "member beyond the objects" three objects exist and "children" asks for
// number 40.
TEST_F(KeyedArchiverTest, DamagedStructuresGiveAnError)
{
    Value arrayClass = Value::dictionary({ { "$classname", "NSArray" }, { "$classes", Value::array({ "NSArray" }) } });
    struct Case {
        char const* what;
        std::string bytes;
    };
    std::vector<Case> cases = {
        { "not a property list", "hello" },
        { "not an archive", core::PropertyList::write(Value::array({ 1 }), core::PropertyListFormat::Binary).value() },
        { "another archiver",
            core::PropertyList::write(
                Value::dictionary({ { "$archiver", "Other" }, { "$objects", Value::array({ "$null" }) },
                    { "$top", Value::dictionary({}) }, { "$version", 1 } }),
                core::PropertyListFormat::Binary)
                .value() },
        { "no objects", archiveWith({}) },
        { "root beyond the objects", archiveWith({ "$null" }) },
        { "object without a class", archiveWith({ "$null", Value::dictionary({ { "name", uid(0) } }) }) },
        { "class beyond the objects", archiveWith({ "$null", Value::dictionary({ { "$class", uid(9) } }) }) },
        { "class entry without a name",
            archiveWith({ "$null", Value::dictionary({ { "$class", uid(2) } }), Value::dictionary({}) }) },
        { "member beyond the objects",
            archiveWith(
                { "$null", Value::dictionary({ { "$class", uid(2) }, { "children", uid(40) } }), nodeClass() }) },
        { "collection of non-references",
            archiveWith({ "$null", Value::dictionary({ { "$class", uid(2) }, { "children", uid(3) } }), nodeClass(),
                Value::dictionary({ { "$class", uid(4) }, { "NS.objects", Value::array({ 1, 2 }) } }), arrayClass }) },
        { "unknown class",
            archiveWith({ "$null", Value::dictionary({ { "$class", uid(2) } }),
                Value::dictionary({ { "$classname", "HVQNobody" } }) }) },
        { "$classes that is no array",
            archiveWith({ "$null", Value::dictionary({ { "$class", uid(2) } }),
                Value::dictionary({ { "$classname", "HVQNode" }, { "$classes", "HVQNode" } }) }) },
        { "$classes with a number",
            archiveWith({ "$null", Value::dictionary({ { "$class", uid(2) } }),
                Value::dictionary({ { "$classname", "HVQNode" }, { "$classes", Value::array({ "HVQNode", 1 }) } }) }) },
    };
    for (auto const& c : cases) {
        // Asked for as a Node, which is what the well-formed parts of the cases describe, so a
        // class mismatch isn't what makes them fail.
        auto decoded = KeyedUnarchiver::unarchiveObject<Node>(c.bytes);
        EXPECT_FALSE(decoded) << c.what;
    }
}

TEST_F(KeyedArchiverTest, ValuesThatContainThemselvesOrNestTooDeeplyFail)
{
    // Has no "$classes" list. The decoder accepts a class entry with just a name, as the
    // successful tests with such entries below show.
    Value arrayClass = Value::dictionary({ { "$classname", "NSArray" } });
    // A record whose "value" is an array containing itself.
    auto selfContaining = archiveWith({ "$null", Value::dictionary({ { "$class", uid(2) }, { "value", uid(3) } }),
        Value::dictionary({ { "$classname", "HVQRecord" } }),
        Value::dictionary({ { "$class", uid(4) }, { "NS.objects", Value::array({ uid(3) }) } }), arrayClass });
    // Object 3 is an array whose single member is object 3. Following it has no end, so the
    // decoder has to notice the repetition and give up.
    EXPECT_FALSE(KeyedUnarchiver::unarchiveObject<Record>(selfContaining));

    // Nodes nested far deeper than anything the app writes.
    core::Array objects { "$null", nodeClass() };
    // Tied to the decoder's own limit, so the test still exceeds it if the limit changes.
    size_t depth = KeyedUnarchiver::maxDepth + 10;
    for (size_t i = 0; i < depth; ++i) {
        // The node being built will take index size(), so its successor lands at size() + 1. The
        // first one sits at 2 and links to 3.
        auto next = objects.size() + 1;
        core::Dictionary member { { "$class", uid(1) } };
        // The last node gets no link. A dangling reference there would be an error in itself and
        // would hide the one being tested.
        if (i + 1 < depth)
            member.set("link", uid(next));
        objects.push_back(Value(std::move(member)));
    }
    // The root is object 2 here, since the shared class entry occupies index 1.
    auto deep = archiveWith(std::move(objects), Value::dictionary({ { "root", uid(2) } }));
    auto decoded = KeyedUnarchiver::unarchiveObject<Node>(deep);
    ASSERT_FALSE(decoded);
    EXPECT_NE(decoded.error().localizedDescription().find("deeply"), std::string::npos);
}

// Levels that each name the next twice: an archive of n levels is a tree of
// 2^n leaves to whoever walks it, however the decoder shares it.
std::string doublingArchive(std::size_t levels, bool dictionaries, std::string const& leaf = "leaf")
{
    // Object 1 is the record, 2 its class, and 3 the first level, which the loop adds next.
    core::Array objects { "$null", Value::dictionary({ { "$class", uid(2) }, { "value", uid(3) } }),
        Value::dictionary({ { "$classname", "HVQRecord" } }) };
    constexpr std::uint64_t collectionClass = 50000;
    for (size_t i = 0; i < levels; ++i) {
        // Each level names the one after it twice, and the last level names the leaf. With 8
        // levels these take 3 to 10, the leaf 11, the two keys 12 and 13, and the class 14.
        auto next = objects.size() + 1;
        if (dictionaries)
            objects.push_back(
                Value::dictionary({ { "$class", uid(collectionClass) }, { "NS.keys", Value::array({ uid(1), uid(2) }) },
                    { "NS.objects", Value::array({ uid(next), uid(next) }) } }));
        else
            objects.push_back(Value::dictionary(
                { { "$class", uid(collectionClass) }, { "NS.objects", Value::array({ uid(next), uid(next) }) } }));
    }
    objects.push_back(Value(leaf));
    auto keysAt = objects.size();
    objects.push_back("a");
    objects.push_back("b");
    // Patches the levels only: strings are skipped, and so is the record, whose class is 2.
    for (auto& entry : objects) {
        if (!entry.isDictionary() || entry["$class"].uidValue() != collectionClass)
            continue;
        // Nothing is appended during this loop, so size() is the index the class entry gets when
        // it is pushed right after it.
        entry.mutableDictionary().set("$class", uid(objects.size()));
        // The two keys differ, so both entries of a level survive; with equal keys one would
        // replace the other and nothing would double.
        if (dictionaries)
            entry.mutableDictionary().set("NS.keys", Value::array({ uid(keysAt), uid(keysAt + 1) }));
    }
    objects.push_back(Value::dictionary({ { "$classname", dictionaries ? "NSDictionary" : "NSArray" } }));
    return archiveWith(std::move(objects));
}

// With 8 levels the value has 2^8 = 256 leaves when walked as a tree, yet few distinct objects.
// That is small enough to decode, and the sharing should survive a second archiving.
TEST_F(KeyedArchiverTest, SharedValuesDecodeSharedAndStaySmallWhenArchivedAgain)
{
    auto bytes = doublingArchive(8, false);
    auto decoded = KeyedUnarchiver::unarchiveObject<Record>(bytes);
    ASSERT_TRUE(decoded) << decoded.error().localizedDescription();
    // Eight subscripts for eight levels, mixing left and right, end at the text "leaf" with its 4
    // characters.
    EXPECT_EQ((*decoded)->value[0][1][0][1][1][0][0][1].asString()->size(), 4u);
    auto again = KeyedArchiver::archivedData(*decoded);
    ASSERT_TRUE(again) << again.error().localizedDescription();
    // Writing each path separately would produce 256 leaves and the arrays above them. Staying
    // below twice the input size shows that shared parts were recognised.
    EXPECT_LT(again->size(), 2 * bytes.size()) << again->size() << " bytes";
}

// The limit applies to what a reader would see after expansion, not to the number of stored
// objects. Sharing in memory therefore doesn't excuse an archive that is enormous to walk.
TEST_F(KeyedArchiverTest, ArchivesThatWouldDecodeFarBeyondTheirSizeFail)
{
    // A few kilobytes that expand into gigabytes (40 levels: 2^40 leaves), as
    // arrays and as dictionaries; and a long string named by many levels.
    struct Case {
        char const* what;
        std::string bytes;
    };
    // The last two cases stay modest in depth: 18 levels make 262,144 leaves, and 12 levels name a
    // 64 KB string 4,096 times, which adds up to 256 MB.
    std::vector<Case> cases = {
        { "arrays, 40 levels", doublingArchive(40, false) },
        { "dictionaries, 40 levels", doublingArchive(40, true) },
        { "dictionaries, 18 levels", doublingArchive(18, true) },
        { "a 64 KB string, 12 levels", doublingArchive(12, false, std::string(64 * 1024, 'x')) },
    };
    for (auto const& c : cases) {
        auto decoded = KeyedUnarchiver::unarchiveObject<Record>(c.bytes);
        ASSERT_FALSE(decoded) << c.what;
        // The message is checked because another fault in these hand-made archives would also give
        // an error and let the test pass for the wrong reason.
        EXPECT_NE(decoded.error().localizedDescription().find("would decode to more than"), std::string::npos)
            << c.what << ": " << decoded.error().localizedDescription();
    }

    // Many objects that each name one long string count it each time.
    constexpr std::uint64_t children = 400;
    // The layout is fixed up front: root 1, children 2 to 401, their array 402, the node class
    // 403, the text 404 and the array class 405. The pushes below must keep this order, or the
    // references point at the wrong objects.
    constexpr std::uint64_t array = 2 + children, node = array + 1, text = node + 1, arrayOf = text + 1;
    core::Array objects { "$null", Value::dictionary({ { "$class", uid(node) }, { "children", uid(array) } }) };
    core::Array members;
    // Child i is pushed at index 2 + i, the same number recorded for it in the array.
    for (std::uint64_t i = 0; i < children; ++i) {
        objects.push_back(Value::dictionary({ { "$class", uid(node) }, { "name", uid(text) } }));
        members.push_back(uid(2 + i));
    }
    objects.push_back(Value::dictionary({ { "$class", uid(arrayOf) }, { "NS.objects", Value(std::move(members)) } }));
    objects.push_back(nodeClass());
    // Stored once at 200 KB but named by 400 nodes, so it counts as about 78 MB.
    objects.push_back(Value(std::string(200 * 1024, 'y')));
    objects.push_back(Value::dictionary({ { "$classname", "NSArray" } }));
    auto named = archiveWith(std::move(objects));
    auto nodes = KeyedUnarchiver::unarchiveObject<Node>(named);
    ASSERT_FALSE(nodes);
    EXPECT_NE(nodes.error().localizedDescription().find("would decode to more than"), std::string::npos)
        << nodes.error().localizedDescription();
}

// Read through decodeValue, both types come out as text: a URL in absolute form and a UUID in its
// usual spelling.
TEST_F(KeyedArchiverTest, URLsAndUUIDsDecodeToTheirValues)
{
    Value urlClass
        = Value::dictionary({ { "$classname", "NSURL" }, { "$classes", Value::array({ "NSURL", "NSObject" }) } });
    Value uuidClass
        = Value::dictionary({ { "$classname", "NSUUID" }, { "$classes", Value::array({ "NSUUID", "NSObject" }) } });
    Value arrayClass
        = Value::dictionary({ { "$classname", "NSArray" }, { "$classes", Value::array({ "NSArray", "NSObject" }) } });
    // 1 record, 2 its class, 3 the array [4, 4, 6, 8], 4 a URL, 5 its text,
    // 6 a URL relative to 4, 7 its text, 8 a UUID.
    auto archive = [&](Value uuidBytes, Value relativeText) {
        // The classes follow the listed objects: 9 is the array's, 10 the URLs' and 11 the UUID's.
        // A base of UID 0 is null, which makes the first URL stand on its own.
        return archiveWith({ "$null", Value::dictionary({ { "$class", uid(2) }, { "value", uid(3) } }),
            Value::dictionary({ { "$classname", "HVQRecord" } }),
            Value::dictionary(
                { { "$class", uid(9) }, { "NS.objects", Value::array({ uid(4), uid(4), uid(6), uid(8) }) } }),
            Value::dictionary({ { "$class", uid(10) }, { "NS.base", uid(0) }, { "NS.relative", uid(5) } }),
            "https://example.com/news/index.html",
            Value::dictionary({ { "$class", uid(10) }, { "NS.base", uid(4) }, { "NS.relative", uid(7) } }),
            relativeText, Value::dictionary({ { "$class", uid(11) }, { "NS.uuidbytes", uuidBytes } }), arrayClass,
            urlClass, uuidClass });
    };
    core::Data bytes { 0xE6, 0x21, 0xE1, 0xF8, 0xC3, 0x6C, 0x49, 0x5A, 0x93, 0xFC, 0x0C, 0x24, 0x7A, 0x3E, 0x6E, 0x5F };
    auto decoded = KeyedUnarchiver::unarchiveObject<Record>(archive(bytes, "../world/story.html"));
    ASSERT_TRUE(decoded) << decoded.error().localizedDescription();
    Value const& value = (*decoded)->value;
    ASSERT_EQ(value.size(), 4u);
    EXPECT_EQ(value[0], Value("https://example.com/news/index.html"));
    EXPECT_EQ(value[0].asString(), value[1].asString()) << "a shared URL is one object";
    // Resolved against the base: "index.html" is dropped, leaving /news/, then ".." goes up to /
    // and "world/story.html" is appended.
    EXPECT_EQ(value[2], Value("https://example.com/world/story.html"));
    // The 16 bytes in order, as upper-case hex in groups of 8, 4, 4, 4 and 12 digits.
    EXPECT_EQ(value[3], Value("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));

    // Broken ones fail the archive instead of reading as nothing.
    struct Case {
        char const* what;
        Value uuidBytes;
        Value relative;
    };
    // Each entry spoils one argument and leaves the other usable: 3 bytes where 16 are needed, the
    // text form in place of bytes, and a number where the URL's text belongs.
    Case const broken[] = {
        { "a short UUID", core::Data { 1, 2, 3 }, "x" },
        { "a UUID of text", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "x" },
        { "a URL of a number", bytes, 7 },
    };
    for (auto const& c : broken)
        EXPECT_FALSE(KeyedUnarchiver::unarchiveObject<Record>(archive(c.uuidBytes, c.relative))) << c.what;
}

// The key under test is object 4. Object 5, "kept", serves as the second key and as both values,
// and 6 is the class.
TEST_F(KeyedArchiverTest, DictionaryKeysThatAreNoStringsFailTheArchive)
{
    Value dictionaryClass = Value::dictionary({ { "$classname", "NSDictionary" } });
    auto archive = [&](Value key) {
        return archiveWith({ "$null", Value::dictionary({ { "$class", uid(2) }, { "value", uid(3) } }),
            Value::dictionary({ { "$classname", "HVQRecord" } }),
            Value::dictionary({ { "$class", uid(6) }, { "NS.keys", Value::array({ uid(4), uid(5) }) },
                { "NS.objects", Value::array({ uid(5), uid(5) }) } }),
            key, "kept", dictionaryClass });
    };
    // First a run with a proper string key. It shows that the layout itself decodes, so the
    // failures below come from the key.
    auto fine = KeyedUnarchiver::unarchiveObject<Record>(archive("key"));
    ASSERT_TRUE(fine) << fine.error().localizedDescription();
    EXPECT_EQ((*fine)->value, Value::dictionary({ { "key", "kept" }, { "kept", "kept" } }));
    for (Value key : { Value(5), Value(core::Data { 1 }), Value::array({}) }) {
        auto decoded = KeyedUnarchiver::unarchiveObject<Record>(archive(key));
        ASSERT_FALSE(decoded) << "a " << core::typeName(key.type()) << " key";
        EXPECT_NE(decoded.error().localizedDescription().find("key"), std::string::npos);
    }
}

// Decodes the typed forms of a URL and a UUID.
class Link : public core::Coding {
public:
    // The third field asks for a key the test's archive doesn't have, to show that an absent URL
    // is simply unset.
    explicit Link(core::KeyedUnarchiver& coder)
        : url(coder.decodeURL("url"))
        , uuid(coder.decodeUUID("uuid"))
        , missing(coder.decodeURL("missing"))
    {
    }
    std::string_view archiveClassName() const override { return "HVQLink"; }
    // Writes nothing, because links are only ever decoded here, from archives put together by
    // hand.
    void encodeWithCoder(core::KeyedArchiver&) const override { }
    std::optional<core::URL> url;
    std::optional<core::UUID> uuid;
    std::optional<core::URL> missing;
};

TEST_F(KeyedArchiverTest, URLsAndUUIDsDecodeTyped)
{
    // Registered in the test because the fixture's SetUp doesn't know this class. It has to happen
    // before decoding.
    core::ArchiveClassRegistry::registerClass<Link>("HVQLink");
    auto bytes
        = archiveWith({ "$null", Value::dictionary({ { "$class", uid(2) }, { "url", uid(3) }, { "uuid", uid(5) } }),
            Value::dictionary({ { "$classname", "HVQLink" } }),
            Value::dictionary({ { "$class", uid(6) }, { "NS.base", uid(0) }, { "NS.relative", uid(4) } }),
            "http://example.com/a?b=c",
            Value::dictionary({ { "$class", uid(7) }, { "NS.uuidbytes", core::Data(16, 0xAB) } }),
            Value::dictionary({ { "$classname", "NSURL" } }), Value::dictionary({ { "$classname", "NSUUID" } }) });
    auto link = KeyedUnarchiver::unarchiveObject<Link>(bytes);
    ASSERT_TRUE(link) << link.error().localizedDescription();
    ASSERT_TRUE((*link)->url);
    EXPECT_EQ((*link)->url->absoluteString(), "http://example.com/a?b=c");
    ASSERT_TRUE((*link)->uuid);
    // Sixteen bytes of 0xAB give 32 hex digits, so the text shows only the grouping.
    EXPECT_EQ((*link)->uuid->string(), "ABABABAB-ABAB-ABAB-ABAB-ABABABABABAB");
    EXPECT_FALSE((*link)->missing);
}

// Decodes the typed form of a regular expression.
class Matcher : public core::Coding {
public:
    // Reads one key twice, as a typed expression and as a plain value, and both must work on the
    // same stored object. "text" refers to the pattern string itself, which must not pass for an
    // expression.
    explicit Matcher(core::KeyedUnarchiver& coder)
        : expression(coder.decodeRegularExpression("expression"))
        , value(coder.decodeValue("expression"))
        , notOne(coder.decodeRegularExpression("text"))
    {
    }
    std::string_view archiveClassName() const override { return "HVQMatcher"; }
    void encodeWithCoder(core::KeyedArchiver&) const override { }
    std::optional<core::RegularExpression> expression;
    Value value;
    std::optional<core::RegularExpression> notOne;
};

TEST_F(KeyedArchiverTest, RegularExpressionsKeepTheirPatternAndOptions)
{
    core::ArchiveClassRegistry::registerClass<Matcher>("HVQMatcher");
    // 1 the matcher, 2 its class, 3 the expression, 4 its pattern, 5 its class.
    auto archive = [&](Value pattern, Value options) {
        core::Dictionary expression { { "$class", uid(5) }, { "NSPattern", uid(4) } };
        // With null options the key is left out entirely. The plain value must still contain an
        // "NSOptions" entry, as the comparison in the loop shows.
        if (!options.isNull())
            expression.set("NSOptions", options);
        return archiveWith(
            { "$null", Value::dictionary({ { "$class", uid(2) }, { "expression", uid(3) }, { "text", uid(4) } }),
                Value::dictionary({ { "$classname", "HVQMatcher" } }), Value(std::move(expression)), pattern,
                Value::dictionary({ { "$classname", "NSRegularExpression" },
                    { "$classes", Value::array({ "NSRegularExpression", "NSObject" }) } }) });
    };
    // text is searched with the decoded expression, and matches is the number of hits expected.
    // The count shows whether the options took effect, which comparing the pattern alone couldn't.
    struct Case {
        char const* what;
        Value options;
        char16_t const* text;
        std::size_t matches;
    };
    // "^a.b$" over "A\nb\na-b": case, lines and the dot each change what it finds.
    Case const cases[] = {
        { "no options", Value(), u"a-b", 1 },
        { "no options", Value(), u"A-b\na-b", 0 },
        { "case insensitive and line anchors", Value(1 | 16), u"A-b\na-b", 2 },
        { "line anchors, dot over line ends", Value(8 | 16), u"a\nb\na-b", 2 },
        { "metacharacters as text", Value(4), u"^a.b$", 1 },
    };
    // Over "A-b\na-b" the plain pattern finds 0, since it must span the whole text; ignoring case
    // and anchoring at lines gives 2. Over "a\nb\na-b" the dot may cross a line end, so "a\nb" and
    // "a-b" both count. With metacharacters as text, "^a.b$" matches itself.
    for (auto const& c : cases) {
        auto decoded = KeyedUnarchiver::unarchiveObject<Matcher>(archive("^a.b$", c.options));
        ASSERT_TRUE(decoded) << c.what << ": " << decoded.error().localizedDescription();
        // The first star opens the result and the second the shared_ptr. The reference borrows
        // from decoded and is good for this iteration.
        auto const& matcher = **decoded;
        ASSERT_TRUE(matcher.expression) << c.what;
        EXPECT_EQ(core::fromU16(matcher.expression->pattern()), "^a.b$");
        EXPECT_EQ(matcher.expression->numberOfMatches(c.text), c.matches) << c.what << " in " << core::fromU16(c.text);
        EXPECT_EQ(matcher.value,
            Value::dictionary({ { "NSPattern", "^a.b$" }, { "NSOptions", Value(c.options.integerValue()) } }))
            << c.what;
        EXPECT_FALSE(matcher.notOne) << "a string is no expression";
    }
    // Damaged ones fail the archive instead of reading as nothing.
    struct Broken {
        char const* what;
        Value pattern;
        Value options;
    };
    // "(a" is a string but leaves its group open, so the pattern has to be compiled while decoding
    // for this case to fail. The others have a wrong type or option bits outside the accepted set.
    Broken const broken[] = {
        { "a pattern that does not compile", "(a", Value() },
        { "a pattern of a number", 5, Value() },
        { "options of text", "a", "1" },
        { "options the platform never wrote", "a", Value(1 << 9) },
        { "negative options", "a", Value(-1) },
    };
    for (auto const& c : broken) {
        auto decoded = KeyedUnarchiver::unarchiveObject<Matcher>(archive(c.pattern, c.options));
        ASSERT_FALSE(decoded) << c.what;
        EXPECT_NE(decoded.error().localizedDescription().find("regular expression"), std::string::npos) << c.what;
    }
}

// Runs two real archives, one with shared nodes and one with strings, a date and nested values,
// through each possible cut and three kinds of change per byte.
TEST_F(KeyedArchiverTest, TruncatedAndFlippedArchivesNeverCrash)
{
    auto shared = node("shared");
    auto tree = node("root", { shared, node("b", { shared }) });
    auto record = std::make_shared<Record>();
    record->text = "t";
    record->strings = { "s" };
    record->date = core::Date::fromTimeIntervalSince1970(3);
    record->value = Value::dictionary({ { "a", Value::array({ 1, "x", Value(core::Data { 1 }) }) } });

    for (auto const& bytes :
        { KeyedArchiver::archivedData(tree).value(), KeyedArchiver::archivedData(record).value() }) {
        // Decoding as the base class accepts whichever registered class the root has, so one loop
        // serves both archives. Doing it first shows that the undamaged bytes are good.
        ASSERT_TRUE(KeyedUnarchiver::unarchiveObject<core::Coding>(bytes));
        // Covers each shorter length, from empty to one byte short. A binary property list keeps
        // the table position and object counts in a trailer at its very end, so any cut loses part
        // of it.
        for (size_t length = 0; length < bytes.size(); ++length) {
            auto decoded = KeyedUnarchiver::unarchiveObject<core::Coding>(std::string_view(bytes).substr(0, length));
            EXPECT_FALSE(decoded) << "truncated to " << length;
        }
        // Any answer will do, as long as it is one (the sanitizers watch the rest).
        for (size_t i = 0; i < bytes.size(); ++i) {
            // Changes the lowest bit, the highest bit and all eight bits in turn: a small step in
            // a value, a jump across half the range, and a full inversion.
            for (unsigned char flip : { 0x01, 0x80, 0xFF }) {
                std::string damaged = bytes;
                damaged[i] = static_cast<char>(damaged[i] ^ flip);
                // No expectation on the outcome, because some changes leave a valid archive, for
                // instance another letter inside a string.
                auto decoded = KeyedUnarchiver::unarchiveObject<core::Coding>(damaged);
                (void)decoded.ok();
            }
        }
    }
}

}
