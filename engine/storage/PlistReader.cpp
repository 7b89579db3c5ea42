/*
 * Turns the text of an XML property list into a tree of Values. PlistReader::parse has pugixml
 * build the document, picks the one element inside the plist root and hands it to a Walk, which
 * recurses through containers and converts scalars as it meets them. A container is built in a
 * local and moved to its out-parameter once all its children have been read. A false return
 * travels straight up the recursion, with the reason already in the caller's error string.
 */
#include "engine/storage/PlistReader.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <pugixml.hpp>

namespace engine {
namespace {

std::string_view trimmed(std::string_view s) {
    const char* spaces = " \t\r\n";
    const size_t first = s.find_first_not_of(spaces);
    // Text of nothing but spaces must leave here: substr with npos as its start would throw.
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(spaces) - first + 1);
}

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Collects six bits per digit and emits a byte whenever eight are there. "TWE=" gives 19, 22 and
// 4: after the second digit 12 bits hold 'M' with 4 left over, after the third 10 bits hold 'a'
// with 2 left over, so the result is "Ma".
std::optional<std::string> decodeBase64(std::string_view text) {
    std::string bytes;
    uint32_t bits = 0;
    int bitCount = 0;
    int padding = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int digit = base64Digit(c);
        // Padding may only end the data, so a digit after '=' is as bad as a character outside the
        // alphabet.
        if (digit < 0 || padding > 0) return std::nullopt;
        // At most 12 bits are ever pending, so cutting the buffer to 24 loses nothing still
        // needed.
        bits = ((bits << 6) | static_cast<uint32_t>(digit)) & 0xFFFFFFu;
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes.push_back(static_cast<char>((bits >> bitCount) & 0xFFu));
        }
    }
    // Six bits left over mean a lone last digit, too little for a byte: "T" fails. Two or four
    // left over are the normal tail of a shorter last group and are dropped.
    if (padding > 2 || bitCount >= 6) return std::nullopt;
    return bytes;
}

// One document's walk; the first problem found is kept in `error` and ends the walk. Values
// come back through out-parameters: optional<Value> trips GCC 12's maybe-uninitialized warning.
class Walk {
  public:
    explicit Walk(std::string& error) : error_(error) {}

    // Reads one element and, for containers, everything below it. The out-parameter is written
    // only on success. The caller passes the depth of this element, 1 for the root, and containers
    // pass depth + 1 to their children.
    bool value(const pugi::xml_node& node, int depth, Value& out) {
        // Bounds the recursion, and with it the stack a hostile or broken document can use: an
        // element at level 256 is read, one at level 257 fails.
        if (depth > PlistReader::kMaxDepth) return fail("nested too deeply");
        const std::string_view name = node.name();
        if (name == "dict") return dict(node, depth, out);
        if (name == "array") return array(node, depth, out);
        if (name == "true" || name == "false") {
            out = Value(name == "true");
            return true;
        }
        // What is left holds text, taken untrimmed: spaces in a string belong to it, while the
        // number readers trim for themselves.
        std::string text;
        if (!textOf(node, text)) return false;
        if (name == "string" || name == "date") {
            out = Value(std::move(text));
            return true;
        }
        if (name == "integer") return integer(text, out);
        if (name == "real") return real(text, out);
        if (name == "data") {
            auto bytes = decodeBase64(text);
            if (!bytes) return fail("bad base64 in <data>");
            out = Value(std::move(*bytes));
            return true;
        }
        return fail("unknown element <" + std::string(name) + ">");
    }

  private:
    bool fail(std::string what) {
        error_ = std::move(what);
        return false;
    }

    // The character data of a scalar element; an element inside one is malformed.
    bool textOf(const pugi::xml_node& node, std::string& text) {
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                // Text can arrive in several pieces, for example when it mixes plain characters
                // with a CDATA section, so the pieces are joined.
                text += child.value();
            } else if (child.type() == pugi::node_element) {
                return fail(std::string("element <") + child.name() + "> inside <" + node.name() + ">");
            }
        }
        return true;
    }

    // Whitespace between the elements of a container is layout; other text is malformed.
    bool isLayout(const pugi::xml_node& child, const char* container) {
        if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata) return true;
        if (trimmed(child.value()).empty()) return true;
        return fail(std::string("text inside <") + container + ">");
    }

    // Tries a 64-bit integer first and falls back to a double only when the digits were valid but
    // too large. 18446744073709551615 takes the second route and loses precision; "12.5" stops at
    // the dot without a range error, so it is malformed.
    bool integer(const std::string& text, Value& out) {
        std::string_view s = trimmed(text);
        // from_chars accepts a leading '-' but no '+'.
        if (!s.empty() && s.front() == '+') s.remove_prefix(1);
        const char* last = s.data() + s.size();
        int64_t i = 0;
        auto [end, ec] = std::from_chars(s.data(), last, i);
        if (!s.empty() && ec == std::errc() && end == last) {
            out = Value(i);
            return true;
        }
        // Beyond 64 bits signed (plistlib writes up to 2^64 - 1): keep the magnitude as a real.
        double d = 0.0;
        auto [dend, dec] = std::from_chars(s.data(), last, d);
        // The first error code has to be checked as well: without it "12.5" or "1e3" would pass as
        // an integer, since both are good doubles.
        if (ec == std::errc::result_out_of_range && dec == std::errc() && dend == last) {
            out = Value(d);
            return true;
        }
        return fail("bad integer \"" + text + "\"");
    }

    bool real(const std::string& text, Value& out) {
        std::string_view s = trimmed(text);
        if (!s.empty() && s.front() == '+') s.remove_prefix(1);
        const char* last = s.data() + s.size();
        double d = 0.0;
        auto [end, ec] = std::from_chars(s.data(), last, d);
        // The end check refuses trailing characters, so "1.5x" fails instead of reading as 1.5.
        if (s.empty() || ec != std::errc() || end != last) return fail("bad real \"" + text + "\"");
        out = Value(d);
        return true;
    }

    bool array(const pugi::xml_node& node, int depth, Value& out) {
        ValueVector items;
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() != pugi::node_element) {
                if (!isLayout(child, "array")) return false;
                continue;
            }
            // The slot is made first and filled in place. Deeper levels grow their own vectors, so
            // the reference to it stays valid during the call.
            items.emplace_back();
            if (!value(child, depth + 1, items.back())) return false;
        }
        out = Value(std::move(items));
        return true;
    }

    // Children must alternate between key and value. haveKey is true from a key until its value
    // has been read, which catches two keys in a row, a value without a key and, after the loop, a
    // key at the very end.
    bool dict(const pugi::xml_node& node, int depth, Value& out) {
        ValueMap map;
        std::string key;
        bool haveKey = false;
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() != pugi::node_element) {
                if (!isLayout(child, "dict")) return false;
                continue;
            }
            if (std::strcmp(child.name(), "key") == 0) {
                if (haveKey) return fail("key \"" + key + "\" has no value");
                // textOf appends, so the previous key has to be cleared first.
                key.clear();
                if (!textOf(child, key)) return false;
                haveKey = true;
                continue;
            }
            if (!haveKey) return fail(std::string("<") + child.name() + "> in <dict> without a key");
            if (!value(child, depth + 1, map[key])) return false;
            haveKey = false;
        }
        if (haveKey) return fail("key \"" + key + "\" has no value");
        out = Value(std::move(map));
        return true;
    }

    std::string& error_;
};

}  // namespace

bool PlistReader::parse(std::string_view xml, Value& out, std::string& error) {
    pugi::xml_document document;
    // ws_pcdata_single keeps a string of only spaces, which the default options would drop.
    const pugi::xml_parse_result result =
        document.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result) {
        error = std::string(result.description()) + " at offset " + std::to_string(result.offset);
        return false;
    }
    // An empty node has the name "", so a document without a root element fails the comparison
    // below too.
    const pugi::xml_node plist = document.document_element();
    if (std::strcmp(plist.name(), "plist") != 0) {
        error = std::string("root element is <") + plist.name() + ">, not <plist>";
        return false;
    }
    pugi::xml_node root;
    for (const pugi::xml_node& child : plist.children()) {
        if (child.type() != pugi::node_element) continue;
        // A node converts to true once it refers to an element, so this fires on the second value.
        if (root) {
            error = "more than one value in <plist>";
            return false;
        }
        root = child;
    }
    if (!root) {
        error = "empty <plist>";
        return false;
    }
    // The walk copies text into the Values, so the tree does not depend on the document, which
    // ends with this function.
    return Walk(error).value(root, 1, out);
}

}  // namespace engine
