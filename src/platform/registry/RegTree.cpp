/*
 * Searches and edits the tree of keys and values with linear scans that compare names through
 * SameRegName. AddChild and SetValue look for a match before they append, so they add no second
 * entry whose name differs only in ASCII case. An entry keeps its place and the spelling it was
 * first given.
 */
#include "platform/registry/RegTree.h"

#include <algorithm>

namespace kiv {

namespace {

char16_t FoldCase(char16_t c)
{
    // Letters outside a to z stay as they are, so an accented small letter and its capital count
    // as different.
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

} // namespace

bool SameRegName(WideView a, WideView b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    return true;
}

bool SplitKeyPath(WideView path, std::vector<WideString>* parts)
{
    parts->clear();
    if (path.empty())
        return true;
    size_t start = 0;
    while (true) {
        size_t end = path.find(u'\\', start);
        WideView part = path.substr(start, end == WideView::npos ? WideView::npos : end - start);
        // An empty part comes from a leading, trailing or doubled backslash: "a\" gives a and then
        // an empty part. On false, parts may hold the pieces before it.
        if (part.empty() || part.size() > kMaxRegNameLength)
            return false;
        for (char16_t c : part) {
            // Control characters and the brackets of the file format's key
            // lines have no place in a key name.
            if (c < 0x20 || c == 0x7F || c == u'[' || c == u']')
                return false;
        }
        parts->emplace_back(part);
        if (end == WideView::npos)
            return true;
        start = end + 1;
    }
}

RegNode* RegNode::FindChild(WideView childName)
{
    for (auto& child : children) {
        if (SameRegName(child->name, childName))
            return child.get();
    }
    return nullptr;
}

RegNode* RegNode::AddChild(WideView childName)
{
    if (RegNode* existing = FindChild(childName))
        return existing;
    children.push_back(std::make_unique<RegNode>());
    children.back()->name = WideString(childName);
    // Nodes are held by pointer, so this one stays valid while siblings are added, until its key
    // is removed.
    return children.back().get();
}

bool RegNode::RemoveChild(WideView childName)
{
    auto it = std::find_if(
        children.begin(), children.end(), [&](const auto& child) { return SameRegName(child->name, childName); });
    if (it == children.end())
        return false;
    // The whole subtree goes with the key, and pointers into it end here.
    children.erase(it);
    return true;
}

RegValue* RegNode::FindValue(WideView valueName)
{
    for (RegValue& value : values) {
        if (SameRegName(value.name, valueName))
            return &value;
    }
    return nullptr;
}

void RegNode::SetValue(WideView valueName, uint32_t type, std::vector<uint8_t> data)
{
    RegValue* value = FindValue(valueName);
    if (!value) {
        values.emplace_back();
        value = &values.back();
        value->name = WideString(valueName);
    }
    value->type = type;
    value->data = std::move(data);
}

bool RegNode::RemoveValue(WideView valueName)
{
    auto it = std::find_if(
        values.begin(), values.end(), [&](const RegValue& value) { return SameRegName(value.name, valueName); });
    if (it == values.end())
        return false;
    values.erase(it);
    return true;
}

} // namespace kiv
