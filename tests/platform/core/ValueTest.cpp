#include "platform/core/Value.h"

#include <gtest/gtest.h>

using core::Value;

TEST(ValueTest, NumbersCompareByValueWhateverTheirKind)
{
    EXPECT_EQ(Value(true), Value(1));
    EXPECT_EQ(Value(2), Value(2.0));
    EXPECT_FALSE(Value(1) == Value("1"));
    EXPECT_TRUE(Value(true).isBoolean());
    EXPECT_FALSE(Value(1).isBoolean());
    EXPECT_EQ(Value(1e300).integerValue(), INT64_MAX);
}

TEST(ValueTest, TypedViewsGiveNothingForAnotherType)
{
    Value v = Value::dictionary({ { "a", "text" }, { "b", 3 } });
    EXPECT_EQ(*v["a"].asString(), "text");
    EXPECT_EQ(v["b"].asString(), nullptr);
    EXPECT_TRUE(v["missing"]["deeper"][3].isNull());
    EXPECT_EQ(v.asArray(), nullptr);
}

TEST(ValueTest, DictionaryKeepsInsertionOrderAndFindsKeysWhenLarge)
{
    core::Dictionary d;
    for (int i = 40; i > 0; --i)
        d.set("k" + std::to_string(i), i);
    d.set("k7", 700);
    ASSERT_EQ(d.size(), 40u);
    EXPECT_EQ(d.entries().front().first, "k40");
    EXPECT_EQ(d["k7"], Value(700));
    EXPECT_TRUE(d.remove("k40"));
    EXPECT_EQ(d["k39"], Value(39));
    EXPECT_FALSE(d.contains("k40"));
}

TEST(ValueTest, CopiesShareUntilWritten)
{
    Value a = Value::array({ 1, 2 });
    Value b = a;
    b.mutableArray().push_back(3);
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(b.size(), 3u);
}

TEST(ValueTest, UidsAreReferencesNotNumbers)
{
    Value uid = Value::uid(7);
    EXPECT_TRUE(uid.isUid());
    EXPECT_FALSE(uid.isNumber());
    EXPECT_EQ(uid.uidValue(), 7u);
    EXPECT_EQ(uid, Value::uid(7));
    EXPECT_FALSE(uid == Value::uid(8));
    EXPECT_FALSE(uid == Value(7));
    EXPECT_EQ(Value(7).uidValue(), 0u);
    EXPECT_EQ(uid.integerValue(), 0);
    EXPECT_EQ(Value::uid(UINT64_MAX).uidValue(), UINT64_MAX);
    EXPECT_STREQ(typeName(uid.type()), "uid");
}
