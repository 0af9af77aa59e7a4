/*
 * Checks the layout attributes record that carries extra fields beside the platform's own, and the
 * typed key and value store it can hold. A record is made by one of two factories, filled, copied
 * and compared; the copy must keep the extras even though equality ignores them. The store hands
 * out pointers, with null standing for no value of that type.
 */
#include "fronts/HVQCollectionViewAttributes.h"
#include "model/HVQSection.h"

#include <gtest/gtest.h>

TEST(CollectionViewAttributes, NewRecordHasDefaultInsetsAndNothingElse)
{
    // Both factories must give the same defaults, so the loop runs over one record from each.
    for (auto const& a : { HVQCollectionViewAttributes::forCell({ 2, 5 }),
             HVQCollectionViewAttributes::forSupplementaryView("HVQRule", { 1, 0 }) }) {
        EXPECT_EQ(a->insets(), (gfx::EdgeInsets { 16, 16, 16, 16 }));
        EXPECT_TRUE(a->identifier().empty());
        EXPECT_EQ(a->userInfo(), nullptr);
        EXPECT_EQ(a->object(), nullptr);
        EXPECT_EQ(a->representedObject(), nullptr);
    }
    auto cell = HVQCollectionViewAttributes::forCell({ 2, 5 });
    EXPECT_EQ(cell->indexPath, (ui::IndexPath { 2, 5 }));
    EXPECT_TRUE(cell->isCell());
    EXPECT_FALSE(cell->isSupplementaryView());
    auto rule = HVQCollectionViewAttributes::forSupplementaryView("HVQRule", { 1, 0 });
    EXPECT_TRUE(rule->isSupplementaryView());
    EXPECT_FALSE(rule->isCell());
    EXPECT_EQ(rule->representedElementKind, "HVQRule");
}

TEST(CollectionViewAttributes, CopyKeepsClassAndExtrasWhileEqualityIsThePlatforms)
{
    auto a = HVQCollectionViewAttributes::forCell({ 0, 3 });
    a->frame = { { 10, 20 }, { 300, 200 } };
    a->setIdentifier("thumbCell");
    auto info = std::make_shared<HVQUserInfo>();
    info->set(HVQFieldsKey, std::vector<std::string> { "headline", "summary" });
    a->setUserInfo(info);
    auto article = std::make_shared<HVQSection>();
    a->setObject(article);
    a->setRepresentedObject(article);

    // copy returns the platform's type, so the cast down is what proves that the class survived; a
    // plain platform record would give null here.
    auto copy = std::dynamic_pointer_cast<HVQCollectionViewAttributes>(a->copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->identifier(), "thumbCell");
    EXPECT_EQ(copy->object(), article);
    ASSERT_NE(copy->userInfoValue<std::vector<std::string>>(HVQFieldsKey), nullptr);
    EXPECT_EQ(copy->userInfoValue<std::vector<std::string>>(HVQFieldsKey)->size(), 2u);
    EXPECT_TRUE(copy->isEqual(*a));

    // Records that differ only in their extras are equal; in a platform field, not.
    copy->setIdentifier("cell");
    EXPECT_TRUE(copy->isEqual(*a));
    // The identifiers still differ at this point, but that had no effect; moving y from 20 to 21
    // is what breaks equality.
    copy->frame.origin.y = 21;
    EXPECT_FALSE(copy->isEqual(*a));
}

TEST(CollectionViewAttributes, UserInfoAnswersOnlyForTheStoredType)
{
    HVQUserInfo info;
    info.set(HVQWidthKey, 320.0);
    info.set(HVQIsPackageCellKey, true);
    ASSERT_NE(info.find<double>(HVQWidthKey), nullptr);
    EXPECT_EQ(*info.find<double>(HVQWidthKey), 320.0);
    // The width was stored as a double, and asking for an int gives null instead of a converted
    // 320.
    EXPECT_EQ(info.find<int>(HVQWidthKey), nullptr);
    EXPECT_EQ(info.find<bool>("missing"), nullptr);
    info.set(HVQWidthKey, 100.0);
    EXPECT_EQ(*info.find<double>(HVQWidthKey), 100.0);
    // The width was set first and twice, yet it is listed once and after "isPackageCell": setting
    // replaces, and the keys come back sorted.
    EXPECT_EQ(info.keys(), (std::vector<std::string> { "isPackageCell", "width" }));
    EXPECT_TRUE(info.remove(HVQWidthKey));
    // The first remove took the key away, so the second reports that there was nothing to remove.
    EXPECT_FALSE(info.remove(HVQWidthKey));
    EXPECT_EQ(info.size(), 1u);

    auto a = HVQCollectionViewAttributes::forCell({ 0, 0 });
    // This record has no user info at all, and the lookup must still answer null.
    EXPECT_EQ(a->userInfoValue<bool>(HVQIsPackageCellKey), nullptr);
}
