/*
 * Checks that plist XML becomes a tree of Value objects with the right types, order and text, and
 * that malformed input fails with a message. A body is wrapped in the XML declaration and the
 * plist element by plist(), unless a case has to break that outer layer itself. Good input then
 * goes through parse(), which hands back the root for inspection, and bad input through rejects(),
 * which only tells whether the reader refused it properly.
 */
#include "engine/storage/PlistReader.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::PlistReader;
using engine::Value;

namespace {

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// The root, or a failed test and a null value.
Value parse(const std::string& xml) {
    Value root;
    std::string error;
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and so compiles only in
    // a void function.
    EXPECT_TRUE(PlistReader::parse(xml, root, error)) << error;
    return root;
}

bool rejects(const std::string& xml) {
    Value root(1);
    std::string error;
    const bool parsed = PlistReader::parse(xml, root, error);
    // A refusal that leaves the error text empty does not count as a proper one.
    return !parsed && !error.empty();
}

TEST(PlistReader, KeepsDictionaryOrderAndTypes) {
    auto v = parse(plist(R"(<dict>
        <key>b</key><integer> 42 </integer>
        <key>a</key><real>-0.25</real>
        <key>c</key><array><true/><false/><string>x</string></array>
        <key>b</key><integer>7</integer>
    </dict>)"));
    const auto& map = v.asValueMap();
    ASSERT_EQ(map.size(), 3u);
    auto it = map.begin();
    EXPECT_EQ(it->first, "b");
    EXPECT_EQ(it->second.asInt(), 7);  // a repeated key keeps its place and takes the last value
    EXPECT_EQ((++it)->first, "a");
    EXPECT_EQ(it->second.asDouble(), -0.25);
    EXPECT_EQ((++it)->first, "c");
    EXPECT_EQ(it->second.asValueVector().size(), 3u);
}

TEST(PlistReader, TextKeepsEscapesCdataAndSpaces) {
    auto v = parse(
        plist(R"(<array><string>&lt;a&gt; &amp; &#233;</string><string><![CDATA[<raw>]]></string>)"
              R"(<string> </string><string/><date>2020-01-02T03:04:05Z</date><data>AP8=</data></array>)"));
    const auto& items = v.asValueVector();
    ASSERT_EQ(items.size(), 6u);
    // &#233; is U+00E9, which UTF-8 stores as the two bytes C3 A9.
    EXPECT_EQ(items[0].asString(), "<a> & \xc3\xa9");
    EXPECT_EQ(items[1].asString(), "<raw>");
    EXPECT_EQ(items[2].asString(), " ");
    EXPECT_EQ(items[3].getType(), Value::Type::String);
    EXPECT_EQ(items[3].asString(), "");
    EXPECT_EQ(items[4].asString(), "2020-01-02T03:04:05Z");
    // AP8= decodes to the bytes 00 FF. The explicit length keeps the NUL from ending the expected
    // string early.
    EXPECT_EQ(items[5].asString(), std::string("\x00\xff", 2));
}

TEST(PlistReader, NumbersIgnoreTheLocaleAndAcceptASign) {
    auto v =
        parse(plist("<array><integer>+5</integer><integer>-9223372036854775808</integer>"
                    "<real>1e3</real><real>+2.5</real><real>nan</real></array>"));
    const auto& items = v.asValueVector();
    EXPECT_EQ(items[0].asInt(), 5);
    // The lowest signed 64-bit integer, compared as text so that each digit counts.
    EXPECT_EQ(items[1].asString(), "-9223372036854775808");
    EXPECT_EQ(items[2].asDouble(), 1000.0);
    EXPECT_EQ(items[3].asDouble(), 2.5);
    // NaN is unequal even to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(items[4].asDouble()));
}

TEST(PlistReader, MalformedDocumentsAreRejected) {
    std::string deep;
    // With <= the loop opens kMaxDepth + 1 arrays, one more than the reader takes. The second loop
    // closes them all, so the depth is the only thing wrong.
    for (int i = 0; i <= PlistReader::kMaxDepth; ++i) deep += "<array>";
    for (int i = 0; i <= PlistReader::kMaxDepth; ++i) deep += "</array>";
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not xml", "just some text"},
        {"truncated", "<plist><dict><key>a</key><string>b</string>"},
        {"mismatched tags", "<plist><dict></array></plist>"},
        {"not a plist", "<root><dict/></root>"},
        {"empty plist", "<plist></plist>"},
        {"two values", plist("<dict/><dict/>")},
        {"key without value", plist("<dict><key>a</key></dict>")},
        {"two keys", plist("<dict><key>a</key><key>b</key><string/></dict>")},
        {"value without key", plist("<dict><string>b</string></dict>")},
        {"text in dict", plist("<dict>loose<key>a</key><true/></dict>")},
        {"text in array", plist("<array>loose</array>")},
        {"element in string", plist("<string>a<b/></string>")},
        {"element in key", plist("<dict><key><b/></key><true/></dict>")},
        {"unknown element", plist("<dict><key>a</key><float>1</float></dict>")},
        {"bad integer", plist("<integer>12abc</integer>")},
        {"empty integer", plist("<integer></integer>")},
        {"real integer", plist("<integer>1.5</integer>")},
        {"comma decimal", plist("<real>1,5</real>")},
        {"empty real", plist("<real/>")},
        {"bad base64", plist("<data>A*==</data>")},
        {"base64 after padding", plist("<data>AA==AA</data>")},
        {"too deep", plist(deep)},
    };
    for (const auto& [name, xml] : cases) {
        EXPECT_TRUE(rejects(xml)) << name;
    }
}

TEST(PlistReader, NestingUpToTheLimitIsRead) {
    std::string deep;
    for (int i = 0; i < PlistReader::kMaxDepth; ++i) deep += "<array>";
    for (int i = 0; i < PlistReader::kMaxDepth; ++i) deep += "</array>";
    EXPECT_EQ(parse(plist(deep)).getType(), Value::Type::Vector);
}

TEST(PlistReader, HugeNestingDoesNotOverflowTheStack) {
    std::string deep;
    // Each dictionary is the value of key k in the one before it, 200000 levels down. The reader
    // has to come back with an error instead of recursing until the stack runs out.
    for (int i = 0; i < 200000; ++i) deep += "<dict><key>k</key>";
    EXPECT_TRUE(rejects(plist(deep)));
}

}  // namespace
