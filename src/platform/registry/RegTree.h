#pragma once

#include "base/Text.h"

#include <cstdint>
#include <memory>
#include <vector>

// The in-memory form of one hive: keys with their values, both kept in the
// order they were made so that a written file reads in a sensible order.
namespace kiv {

struct RegValue {
    WideString name;
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

struct RegNode {
    WideString name;
    std::vector<RegValue> values;
    std::vector<std::unique_ptr<RegNode>> children;

    RegNode* FindChild(WideView childName);
    RegNode* AddChild(WideView childName);
    bool RemoveChild(WideView childName);
    RegValue* FindValue(WideView valueName);
    void SetValue(WideView valueName, uint32_t type, std::vector<uint8_t> data);
    bool RemoveValue(WideView valueName);
};

// Registry names compare without regard to ASCII case.
bool SameRegName(WideView a, WideView b);

// Splits "a\b\c" into its parts; false for an empty part or a character
// that no key name may hold. An empty path gives no parts.
bool SplitKeyPath(WideView path, std::vector<WideString>* parts);

// Longest key and value names accepted, and the largest value.
inline constexpr size_t kMaxRegNameLength = 255;
inline constexpr size_t kMaxRegValueBytes = 1 << 20;

} // namespace kiv
