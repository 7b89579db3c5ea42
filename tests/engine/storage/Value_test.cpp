/*
 * Pins how a Value converts between scalar types and how a ValueMap stores and copies its entries.
 * The scalar cases run through one table, so each row is read back as all four types. The map
 * tests rest on two rules: iteration follows first insertion, and changing a copy leaves the
 * source as it was.
 */
#include "engine/storage/Value.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

TEST(Value, ConvertsBetweenScalarTypes) {
    struct Case {
        const char* name;
        Value value;
        bool asBool;
        int asInt;
        double asDouble;
        std::string asString;
    };
    // Text counts as true when it is a non-zero number or a word such as "true" or "YES", yet
    // those words still read as 0. Reals lose their fraction toward zero, so -2.75 gives -2, and
    // integers too big for int stop at INT_MAX.
    const Case cases[] = {
        {"none", Value(), false, 0, 0.0, ""},
        {"true", Value(true), true, 1, 1.0, "true"},
        {"false", Value(false), false, 0, 0.0, "false"},
        {"integer", Value(-7), true, -7, -7.0, "-7"},
        {"zero", Value(0), false, 0, 0.0, "0"},
        {"big integer", Value(int64_t{1} << 40), true, INT_MAX, 1099511627776.0, "1099511627776"},
        {"real", Value(2.75), true, 2, 2.75, "2.75"},
        {"negative real", Value(-2.75), true, -2, -2.75, "-2.75"},
        {"huge real", Value(1e300), true, INT_MAX, 1e300, "1e+300"},
        {"number text", Value("12"), true, 12, 12.0, "12"},
        {"real text", Value(" 3.5 "), true, 3, 3.5, " 3.5 "},
        {"word", Value("hello"), false, 0, 0.0, "hello"},
        {"true text", Value("true"), true, 0, 0.0, "true"},
        {"YES text", Value("YES"), true, 0, 0.0, "YES"},
        {"zero text", Value("0"), false, 0, 0.0, "0"},
        {"vector", Value(ValueVector{Value(1)}), false, 0, 0.0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.asBool(), c.asBool) << c.name;
        EXPECT_EQ(c.value.asInt(), c.asInt) << c.name;
        EXPECT_EQ(c.value.asDouble(), c.asDouble) << c.name;
        EXPECT_EQ(c.value.asString(), c.asString) << c.name;
    }
    // NaN has no nearest integer and gives 0, while a real far below the int range stops at
    // INT_MIN.
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);
    EXPECT_EQ(Value(-1e300).asInt(), INT_MIN);
}

TEST(Value, ContainersOfOtherTypesAreEmpty) {
    EXPECT_TRUE(Value(3).asValueMap().empty());
    EXPECT_TRUE(Value("x").asValueVector().empty());
    // An empty container still keeps its own type and does not fall back to none.
    EXPECT_EQ(Value(ValueMap()).getType(), Value::Type::Map);
    EXPECT_EQ(Value(ValueVector()).getType(), Value::Type::Vector);
}

TEST(ValueMap, KeepsInsertionOrderAndReplacesInPlace) {
    ValueMap map;
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.begin(), map.end());
    map["z"] = Value(1);
    map["a"] = Value(2);
    map["m"] = Value(3);
    // Writing an existing key changes its value but not its place, so "a" stays second in the
    // expected order.
    map["a"] = Value("two");
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(map.find("a")->asString(), "two");
    EXPECT_TRUE(map.contains("m"));
    EXPECT_EQ(map.find("absent"), nullptr);
}

TEST(ValueMap, ACopyIsIndependentOfItsOriginal) {
    ValueMap original;
    original["k"] = Value(1);
    ValueMap copy = original;
    copy["k"] = Value(2);
    copy["new"] = Value(3);
    EXPECT_EQ(original.find("k")->asInt(), 1);
    EXPECT_FALSE(original.contains("new"));
    EXPECT_EQ(copy.find("k")->asInt(), 2);

    // The same through values holding maps.
    Value outer(original);
    // The chain has two steps, original to outer and outer to extracted, so writing 9 at the end
    // must leave the stored 1 alone.
    ValueMap extracted = outer.asValueMap();
    extracted["k"] = Value(9);
    EXPECT_EQ(outer.asValueMap().find("k")->asInt(), 1);
}

}  // namespace
