/*
 * Turns key trees into the text of a .reg file and back. Formatting walks each tree depth first, a
 * key's values before its children; parsing goes line by line and puts values into the key named
 * last. The two sides mirror each other (AppendQuoted and ReadQuoted, AppendHex and ReadHexList,
 * AppendValue and ReadData), so a change to one needs its match in the other. Trees hold UTF-16
 * and the file UTF-8, converted at this border.
 */
#include "platform/registry/RegText.h"

#include "platform/registry/Registry.h"

#include <cstdio>

namespace kiv {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

// Quote and backslash are the only characters escaped, and the only escapes ReadQuoted accepts:
// a\b is written as "a\\b".
void AppendQuoted(std::string* out, std::string_view text)
{
    out->push_back('"');
    for (char c : text) {
        if (c == '"' || c == '\\')
            out->push_back('\\');
        out->push_back(c);
    }
    out->push_back('"');
}

// The quoted form carries a terminated UTF-16 text of printable characters.
bool QuotableText(const std::vector<uint8_t>& data, WideString* text)
{
    if (data.size() < 2 || data.size() % 2 != 0)
        return false;
    text->clear();
    // Stops before the last pair, which has to be the terminator: 41 00 00 00 gives the text A. A
    // zero further in is below 0x20 and makes the text unquotable.
    for (size_t i = 0; i + 2 < data.size(); i += 2) {
        char16_t c = char16_t(data[i] | data[i + 1] << 8);
        if (c < 0x20 || c == 0x7F)
            return false;
        text->push_back(c);
    }
    if (data[data.size() - 2] != 0 || data[data.size() - 1] != 0)
        return false;
    // Unpaired surrogates would not survive UTF-8.
    return Wide(Utf8(*text)) == *text;
}

void AppendHex(std::string* out, const std::vector<uint8_t>& data)
{
    char byte[4];
    for (size_t i = 0; i < data.size(); ++i) {
        // A comma, two digits and the terminator fill the four bytes exactly.
        std::snprintf(byte, sizeof byte, i ? ",%02x" : "%02x", data[i]);
        out->append(byte);
    }
}

// Chooses a form that reads back with the same type and bytes. A REG_DWORD that is not four bytes
// long takes the hex branch, as in hex(4):19, because dword: would pad it to four.
void AppendValue(std::string* out, const RegValue& value)
{
    // The default value has no name and is written as @; the parser refuses an empty quoted name.
    if (value.name.empty())
        out->push_back('@');
    else
        AppendQuoted(out, Utf8(value.name));
    out->push_back('=');
    WideString text;
    if (value.type == REG_SZ && QuotableText(value.data, &text)) {
        AppendQuoted(out, Utf8(text));
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        char number[16];
        // Lowest byte first: 50 00 00 00 becomes dword:00000050. The top byte is widened before
        // the shift, as a plain int could run into its sign bit.
        uint32_t v = value.data[0] | value.data[1] << 8 | value.data[2] << 16 | uint32_t(value.data[3]) << 24;
        std::snprintf(number, sizeof number, "dword:%08x", v);
        out->append(number);
    } else {
        char prefix[24];
        if (value.type == REG_BINARY)
            std::snprintf(prefix, sizeof prefix, "hex:");
        else
            std::snprintf(prefix, sizeof prefix, "hex(%x):", value.type);
        out->append(prefix);
        AppendHex(out, value.data);
    }
    out->push_back('\n');
}

// A key gets its line even without values, so empty keys survive being written and read.
void AppendNode(std::string* out, const std::string& path, const RegNode& node)
{
    out->append("\n[").append(path).append("]\n");
    for (const RegValue& value : node.values)
        AppendValue(out, value);
    for (const auto& child : node.children)
        AppendNode(out, path + "\\" + Utf8(child->name), *child);
}

bool IsValidUtf8(std::string_view text)
{
    // A broken sequence does not come back unchanged from the trip through UTF-16, so only
    // well-formed text compares equal.
    return Utf8(Wide(text)) == text;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string_view TrimSpace(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Reads a quoted text at the start of s; rest receives what follows.
bool ReadQuoted(std::string_view s, std::string* text, std::string_view* rest)
{
    if (s.empty() || s[0] != '"')
        return false;
    text->clear();
    for (size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\\') {
            // A backslash at the end or before any other character fails the text instead of being
            // kept as it is.
            if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"'))
                return false;
            text->push_back(s[++i]);
        } else if (c == '"') {
            *rest = s.substr(i + 1);
            return true;
        } else {
            text->push_back(c);
        }
    }
    return false;
}

bool ReadHexList(std::string_view s, std::vector<uint8_t>* data)
{
    data->clear();
    s = TrimSpace(s);
    // A value without bytes is written as a bare prefix, so an empty list is valid.
    if (s.empty())
        return true;
    while (true) {
        s = TrimSpace(s);
        if (s.size() < 2)
            return false;
        int hi = HexDigit(s[0]), lo = HexDigit(s[1]);
        if (hi < 0 || lo < 0)
            return false;
        data->push_back(uint8_t(hi << 4 | lo));
        // Tested at each byte, so an overlong list stops growing just past the limit.
        if (data->size() > kMaxRegValueBytes)
            return false;
        s = TrimSpace(s.substr(2));
        if (s.empty())
            return true;
        if (s[0] != ',')
            return false;
        // Another byte must follow a comma: "19," comes back to the size test with nothing left
        // and fails.
        s.remove_prefix(1);
    }
}

bool ReadData(std::string_view s, uint32_t* type, std::vector<uint8_t>* data)
{
    std::string text;
    std::string_view rest;
    // A broken quoted text fails here as well, but it starts with a quote, matches none of the
    // prefixes below and ends at the last return false.
    if (ReadQuoted(s, &text, &rest)) {
        if (!TrimSpace(rest).empty())
            return false;
        *type = REG_SZ;
        data->clear();
        // Stored low byte first with a two-byte terminator, the layout QuotableText looks for: A
        // becomes 41 00 00 00. The terminator counts towards the size limit.
        for (char16_t c : Wide(text)) {
            data->push_back(uint8_t(c));
            data->push_back(uint8_t(c >> 8));
        }
        data->push_back(0);
        data->push_back(0);
        return data->size() <= kMaxRegValueBytes;
    }
    if (s.substr(0, 6) == "dword:") {
        std::string_view digits = s.substr(6);
        // Eight digits fill 32 bits, so v cannot overflow. Fewer are accepted: dword:50 is the
        // same as dword:00000050.
        if (digits.empty() || digits.size() > 8)
            return false;
        uint32_t v = 0;
        for (char c : digits) {
            int d = HexDigit(c);
            if (d < 0)
                return false;
            v = v << 4 | uint32_t(d);
        }
        *type = REG_DWORD;
        *data = { uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24) };
        return true;
    }
    if (s.substr(0, 4) == "hex:") {
        *type = REG_BINARY;
        return ReadHexList(s.substr(4), data);
    }
    if (s.substr(0, 4) == "hex(") {
        size_t close = s.find("):");
        // The digits start at index 4, so a close at 5 to 12 means one to eight of them; in
        // "hex(4):" it is at 5.
        if (close == std::string_view::npos || close == 4 || close > 12)
            return false;
        uint32_t t = 0;
        for (char c : s.substr(4, close - 4)) {
            int d = HexDigit(c);
            if (d < 0)
                return false;
            t = t << 4 | uint32_t(d);
        }
        *type = t;
        return ReadHexList(s.substr(close + 2), data);
    }
    return false;
}

// Only hex data continues on the next line; a text or a name may well end
// in a backslash.
bool IsHexValueLine(std::string_view line)
{
    std::string_view s = TrimSpace(line), rest;
    std::string name;
    if (!s.empty() && s[0] == '@')
        rest = s.substr(1);
    else if (!ReadQuoted(s, &name, &rest))
        return false;
    rest = TrimSpace(rest);
    // A quoted text that begins with hex does not match, since its first character is the quote.
    return !rest.empty() && rest[0] == '=' && TrimSpace(rest.substr(1)).substr(0, 3) == "hex";
}

} // namespace

std::string FormatRegFile(const std::vector<RegFileHive>& hives)
{
    std::string out(kHeader);
    out.push_back('\n');
    for (const RegFileHive& hive : hives) {
        // A root without values gets no line of its own; its children's lines carry the root name
        // anyway.
        if (!hive.root->values.empty()) {
            out.append("\n[").append(hive.rootName).append("]\n");
            for (const RegValue& value : hive.root->values)
                AppendValue(&out, value);
        }
        for (const auto& child : hive.root->children)
            AppendNode(&out, hive.rootName + "\\" + Utf8(child->name), *child);
    }
    return out;
}

// Keys and values enter the roots as their lines are read, so after false the caller has to
// discard those trees. error must not be null, as each failure writes to it.
bool ParseRegFile(std::string_view text, const std::vector<RegFileHive>& hives, std::string* error)
{
    auto fail = [&](size_t line, const char* why) {
        char message[96];
        std::snprintf(message, sizeof message, "line %zu: %s", line, why);
        *error = message;
        return false;
    };
    // An editor may put a byte order mark in front, which would keep the first line from matching
    // the header.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    if (!IsValidUtf8(text))
        return fail(0, "not UTF-8");

    RegNode* current = nullptr;
    bool sawHeader = false;
    size_t lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A copy, because continuation lines are appended to it; the views taken from it below
        // last for one turn of the loop.
        std::string line(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        pos = end == std::string_view::npos ? text.size() : end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A hex list may continue on the next lines after a backslash.
        while (!line.empty() && line.back() == '\\' && IsHexValueLine(line) && pos < text.size()) {
            // "hex:01,\" followed by "  02" becomes "hex:01,02". The joined line is tested again,
            // so a list may run over any number of lines.
            line.pop_back();
            size_t next = text.find('\n', pos);
            std::string_view more
                = text.substr(pos, next == std::string_view::npos ? std::string_view::npos : next - pos);
            pos = next == std::string_view::npos ? text.size() : next + 1;
            // Counted here too, so an error in a joined value names the last line it spans.
            ++lineNumber;
            if (!more.empty() && more.back() == '\r')
                more.remove_suffix(1);
            line.append(TrimSpace(more));
        }
        std::string_view s = TrimSpace(line);
        if (s.empty() || s[0] == ';')
            continue;
        if (!sawHeader) {
            if (s != kHeader)
                return fail(lineNumber, "missing header");
            sawHeader = true;
            continue;
        }
        if (s[0] == '[') {
            // The shortest key line is one character in brackets. A leading minus, which in
            // regedit's format deletes a key, is refused.
            if (s.back() != ']' || s.size() < 3 || s[1] == '-')
                return fail(lineNumber, "bad key line");
            std::string_view path = s.substr(1, s.size() - 2);
            size_t slash = path.find('\\');
            // Without a backslash slash is npos and the whole path is the root name, so values can
            // sit directly under a root.
            std::string_view rootName = path.substr(0, slash);
            current = nullptr;
            for (const RegFileHive& hive : hives) {
                if (rootName == hive.rootName)
                    current = hive.root;
            }
            if (!current)
                return fail(lineNumber, "key outside this file's hives");
            std::vector<WideString> parts;
            if (slash != std::string_view::npos && !SplitKeyPath(Wide(path.substr(slash + 1)), &parts))
                return fail(lineNumber, "bad key name");
            // AddChild returns a key that already exists, so parents need no line of their own and
            // a key listed twice is merged.
            for (const WideString& part : parts)
                current = current->AddChild(part);
            continue;
        }
        if (!current)
            return fail(lineNumber, "value outside a key");
        WideString name;
        std::string_view rest;
        if (s[0] == '@') {
            rest = s.substr(1);
        } else {
            std::string quoted;
            if (!ReadQuoted(s, &quoted, &rest))
                return fail(lineNumber, "bad value name");
            name = Wide(quoted);
            // Measured after the conversion, so the limit counts UTF-16 units and not bytes of the
            // file.
            if (name.empty() || name.size() > kMaxRegNameLength)
                return fail(lineNumber, "bad value name");
        }
        rest = TrimSpace(rest);
        if (rest.empty() || rest[0] != '=')
            return fail(lineNumber, "missing '='");
        uint32_t type = 0;
        std::vector<uint8_t> data;
        if (!ReadData(TrimSpace(rest.substr(1)), &type, &data))
            return fail(lineNumber, "bad value data");
        // When a name occurs twice in a key, the later line wins.
        current->SetValue(name, type, std::move(data));
    }
    // Reached by a text that is empty or holds nothing but blank lines and comments.
    if (!sawHeader)
        return fail(lineNumber, "missing header");
    return true;
}

} // namespace kiv
