/*
 * Checks how colours are made, compared and read from hex text. Components are fractions from 0 to
 * 1, and the 255-based constructor divides into that range, so the hex cases can be compared with
 * colours built either way.
 */
#include "platform/gfx/Color.h"

#include <gtest/gtest.h>

#include <string>

using gfx::Color;

TEST(Color, ConstructorsKeepComponents)
{
    Color c = Color::rgba(0.1, 0.2, 0.3, 0.4);
    EXPECT_DOUBLE_EQ(c.red(), 0.1);
    EXPECT_DOUBLE_EQ(c.green(), 0.2);
    EXPECT_DOUBLE_EQ(c.blue(), 0.3);
    EXPECT_DOUBLE_EQ(c.alpha(), 0.4);

    Color link = Color::rgba255(57, 107, 138);
    EXPECT_DOUBLE_EQ(link.red(), 57 / 255.0);
    EXPECT_DOUBLE_EQ(link.blue(), 138 / 255.0);
    EXPECT_DOUBLE_EQ(link.alpha(), 1.0);

    EXPECT_EQ(Color::white(0.4), Color::rgba(0.4, 0.4, 0.4, 1));
    EXPECT_EQ(Color::white(0.4).whiteLevel(), 0.4);
    // A level exists only when the colour is a grey; the blue link colour gives an empty optional.
    EXPECT_FALSE(link.whiteLevel().has_value());
    EXPECT_EQ(Color::clear().alpha(), 0.0);
    EXPECT_EQ(link.withAlpha(0.5).alpha(), 0.5);
    EXPECT_EQ(link.withAlpha(0.5).red(), link.red());
}

TEST(Color, EqualityComparesAllComponents)
{
    EXPECT_EQ(Color::white(0.2), Color::white(0.2));
    // Alpha takes part in the comparison, so a difference of 0.01 there is enough.
    EXPECT_NE(Color::white(0.2), Color::white(0.2, 0.99));
    EXPECT_NE(Color::rgba(1, 0, 0), Color::rgba(0, 1, 0));
    EXPECT_NE(Color::black(), Color::clear());
}

TEST(Color, FromHex)
{
    struct Case {
        std::string text;
        std::optional<Color> expected;
    };
    // Three, six or eight digits are read, in either letter case, with the # optional. A short
    // form doubles each digit, and in the long form alpha comes last: 80 is 128 of 255.
    Case const cases[] = {
        { "#FF0000", Color::rgba(1, 0, 0) },
        { "00ff00", Color::rgba(0, 1, 0) },
        { "#fff", Color::rgba(1, 1, 1) },
        { "#396B8A", Color::rgba255(57, 107, 138) },
        { "#00000080", Color::rgba(0, 0, 0, 128 / 255.0) },
        { "", std::nullopt },
        { "#", std::nullopt },
        { "#12345", std::nullopt },
        { "#GG0000", std::nullopt },
        { "#1234567890", std::nullopt },
    };
    for (auto const& c : cases)
        EXPECT_EQ(Color::fromHex(c.text), c.expected) << c.text;
}
