/*
 * Keeps three trees of keys and values in memory behind one mutex and serves the handle-based
 * registry calls from them. A handle is a number that stands for a hive index and a path of key
 * names, so each use walks the tree again from the hive's root. Changes mark the hive dirty; a
 * flush formats the whole hive as text under the lock and submits it to the writer, which does the
 * disk work. The handle calls load the files on first use unless a back end was chosen before. The
 * one-value conveniences go through these same public calls, so they must run without the mutex
 * held.
 */
#include "platform/registry/Registry.h"

#include "base/Log.h"
#include "platform/registry/HiveFile.h"
#include "platform/registry/HiveWriter.h"
#include "platform/registry/RegText.h"
#include "platform/storage/Storage.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace kiv {

namespace {

// Tests' watches over reads and writes; empty in the program.
RegistryReadWatch& ReadWatch()
{
    static RegistryReadWatch watch;
    return watch;
}
RegistryWriteWatch& WriteWatch()
{
    static RegistryWriteWatch watch;
    return watch;
}

// The order follows the root handles: subtracting HKEY_CLASSES_ROOT from a root handle gives its
// index, so 0x80000002 becomes 2, LocalMachine.
enum HiveIndex { ClassesRoot, CurrentUser, LocalMachine, HiveCount };

const char* const kRootNames[HiveCount] = { "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE" };

struct Hive {
    RegNode root;
    std::string filePath; // empty: memory only
    // Set by changes made through the calls and cleared when the text is handed to the writer, not
    // when it reaches the disk.
    bool dirty = false;
    bool unavailable = false; // its file exists but could not be read
};

// Holds names rather than a node pointer, so a handle that outlives its key does not dangle: the
// next walk finds nothing, or finds a key created again under the same path.
struct OpenKey {
    int hive;
    std::vector<WideString> path;
};

struct RegistryState {
    std::mutex mutex;
    bool configured = false;
    Hive hives[HiveCount];
    std::map<HKEY, OpenKey> keys;
    // Starts at 1 because 0 is what a failed open leaves in the caller's result.
    HKEY nextKey = 1;
    RegistryFlushFault fault = RegistryFlushFault::None;
    // Last, so that it is destroyed first and still finds the hives' texts
    // it was handed (it holds copies) written before the process ends.
    HiveWriter writer;
};

RegistryState& State()
{
    static RegistryState state;
    return state;
}

// Stores each unit low byte first and adds a two-byte terminator: "A" becomes 41 00 00 00, and an
// empty text is two zero bytes.
std::vector<uint8_t> TextData(WideView text)
{
    std::vector<uint8_t> data;
    for (char16_t c : text) {
        data.push_back(uint8_t(c));
        data.push_back(uint8_t(c >> 8));
    }
    data.insert(data.end(), { 0, 0 });
    return data;
}

// The media engine the playback host creates is named where the phone kept
// the player control's class identifier.
void SeedClasses(RegNode* classesRoot, WideView engine)
{
    RegNode* clsid = classesRoot->AddChild(u"WMPlayer.OCX")->AddChild(u"CLSID");
    clsid->SetValue(u"", REG_SZ, TextData(engine));
}

// Drops the trees, file paths, dirty marks and open handles, with the mutex held by the caller.
// nextKey keeps counting, so a handle from before the reset does not at once match a new key.
void ResetLocked(RegistryState& s)
{
    for (Hive& hive : s.hives)
        hive = Hive();
    s.keys.clear();
    s.configured = true;
}

// Reads one hive file into fresh roots and adopts them only when the whole
// file parsed.
bool LoadFile(const std::string& path, const std::vector<int>& hiveIndexes, RegistryState& s, bool* unreadable)
{
    *unreadable = false;
    std::string text;
    int readError = 0;
    HiveFileState state = ReadHiveFile(path, &text, &readError);
    // A missing file counts as success: the hive keeps its seeded or empty content, and a later
    // flush may still create the file.
    if (state == HiveFileState::Missing)
        return true;
    // The content on disk may still be good, so the file stays where it is and the flag keeps the
    // user hive from being saved over it.
    if (state == HiveFileState::Unreadable) {
        LogMessage("Registry: cannot read %s: %s; the defaults stand and nothing is saved there", path.c_str(),
            readError == EINVAL ? "not a regular file" : std::strerror(readError));
        *unreadable = true;
        return false;
    }
    if (state == HiveFileState::TooLarge) {
        std::string aside = SetHiveFileAside(path);
        LogMessage("Registry: %s is larger than %lld MB, too large to be a settings file; set aside as %s",
            path.c_str(), MaxHiveFileBytes >> 20, aside.empty() ? "(failed)" : aside.c_str());
        *unreadable = aside.empty();
        return false;
    }
    // Sized once, before the targets take the addresses of its elements; growing it afterwards
    // would leave those pointers dangling.
    std::vector<RegNode> roots(hiveIndexes.size());
    std::vector<RegFileHive> targets;
    for (size_t i = 0; i < hiveIndexes.size(); ++i)
        targets.push_back({ kRootNames[hiveIndexes[i]], &roots[i] });
    std::string error;
    if (!ParseRegFile(text, targets, &error)) {
        std::string aside = SetHiveFileAside(path);
        LogMessage("Registry: %s does not parse (%s); set aside as %s", path.c_str(), error.c_str(),
            aside.empty() ? "(failed)" : aside.c_str());
        // When it cannot even be set aside, keep it from being overwritten.
        *unreadable = aside.empty();
        return false;
    }
    for (size_t i = 0; i < hiveIndexes.size(); ++i) {
        RegNode& into = s.hives[hiveIndexes[i]].root;
        // Overrides merge over what is already there (the seeded classes).
        std::vector<std::pair<RegNode*, RegNode*>> stack { { &into, &roots[i] } };
        // Each pair is a destination node and the parsed node merged into it. The values can be
        // moved out because the parsed roots are thrown away on return.
        while (!stack.empty()) {
            auto [to, from] = stack.back();
            stack.pop_back();
            for (RegValue& value : from->values)
                to->SetValue(value.name, value.type, std::move(value.data));
            for (auto& child : from->children)
                stack.push_back({ to->AddChild(child->name), child.get() });
        }
    }
    return true;
}

void ConfigureFileLocked(RegistryState& s, const std::string& folder)
{
    ResetLocked(s);
    // Seeded before the load, so that machine.reg can override the engine's name.
    SeedClasses(&s.hives[ClassesRoot].root, u"playbin");
    bool unreadable = false;
    LoadFile(folder + "/machine.reg", { LocalMachine, ClassesRoot }, s, &unreadable);
    Hive& user = s.hives[CurrentUser];
    user.filePath = folder + "/user.reg";
    LoadFile(user.filePath, { CurrentUser }, s, &unreadable);
    // Only this hive has a file path, so only it is ever written and needs the mark. The second
    // load has already reset whatever the flag held from machine.reg.
    user.unavailable = unreadable;
}

void EnsureConfigured(RegistryState& s)
{
    if (!s.configured)
        ConfigureFileLocked(s, GetConfigFolder());
}

// Resolves a handle to its hive and path; false for an unknown handle.
bool Resolve(RegistryState& s, HKEY key, int* hive, std::vector<WideString>* path)
{
    // Root handles are constants without an entry in the map; their path is empty, which makes a
    // walk return the hive's root.
    if (key >= HKEY_CLASSES_ROOT && key <= HKEY_LOCAL_MACHINE) {
        *hive = int(key - HKEY_CLASSES_ROOT);
        path->clear();
        return true;
    }
    auto it = s.keys.find(key);
    if (it == s.keys.end())
        return false;
    *hive = it->second.hive;
    *path = it->second.path;
    return true;
}

// Goes down one name at a time; an empty path returns the starting node. Without create the first
// missing name ends the walk with null, with create the missing levels are added on the way.
RegNode* Walk(RegNode* node, const std::vector<WideString>& path, bool create)
{
    for (const WideString& part : path) {
        RegNode* next = node->FindChild(part);
        if (!next && create)
            next = node->AddChild(part);
        if (!next)
            return nullptr;
        node = next;
    }
    return node;
}

// Null means either an unknown handle or a key deleted since it was opened. The pointer is good
// only while the mutex is held, as another thread may delete the node afterwards.
RegNode* NodeOf(RegistryState& s, HKEY key, int* hive)
{
    std::vector<WideString> path;
    if (!Resolve(s, key, hive, &path))
        return nullptr;
    return Walk(&s.hives[*hive].root, path, false);
}

int32_t OpenLocked(RegistryState& s, HKEY parent, WideView subKey, HKEY* result, uint32_t* disposition, bool create)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = 0;
    int hive = 0;
    std::vector<WideString> path, parts;
    if (!Resolve(s, parent, &hive, &path))
        return ERROR_INVALID_HANDLE;
    if (!SplitKeyPath(subKey, &parts))
        return ERROR_INVALID_PARAMETER;
    if (s.hives[hive].unavailable)
        return ERROR_ACCESS_DENIED;
    RegNode* base = Walk(&s.hives[hive].root, path, false);
    if (!base)
        return ERROR_FILE_NOT_FOUND; // the parent was deleted meanwhile
    // Looked up without creating first, so that the disposition can tell old from new and the hive
    // becomes dirty only when a key is really added.
    RegNode* existing = Walk(base, parts, false);
    if (!existing && !create)
        return ERROR_FILE_NOT_FOUND;
    if (!existing) {
        Walk(base, parts, true);
        s.hives[hive].dirty = true;
    }
    if (disposition)
        *disposition = existing ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    path.insert(path.end(), parts.begin(), parts.end());
    HKEY handle = s.nextKey++;
    // Going back to 1 before 0x80000000 keeps ordinary handles from being taken for root handles.
    if (s.nextKey >= HKEY_CLASSES_ROOT)
        s.nextKey = 1;
    s.keys[handle] = { hive, std::move(path) };
    *result = handle;
    return ERROR_SUCCESS;
}

bool ValidValueName(WideView name)
{
    if (name.size() > kMaxRegNameLength)
        return false;
    for (char16_t c : name) {
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    // The hive file is UTF-8, so a name is accepted only if it comes back unchanged from the
    // conversion; otherwise it would be read back as a different name.
    return Wide(Utf8(name)) == name;
}

// Success means that the text was handed to the writer, or that the hive has no file. Errors from
// the disk show up later, in RegWaitForWrites or RegSaveForExit.
int32_t FlushLocked(RegistryState& s, int hive)
{
    Hive& h = s.hives[hive];
    if (h.filePath.empty())
        return ERROR_SUCCESS;
    if (h.unavailable)
        return ERROR_ACCESS_DENIED;
    // Formatting is quick and needs the lock; the disk is the writer's, so
    // a tap never waits for an fsync.
    s.writer.Submit(
        h.filePath, FormatRegFile({ { kRootNames[hive], &h.root } }), s.fault == RegistryFlushFault::StopBeforeRename);
    h.dirty = false;
    return ERROR_SUCCESS;
}

} // namespace

int32_t RegCreateKeyEx(HKEY parent, WideView subKey, HKEY* result, uint32_t* disposition)
{
    RegistryState& s = State();
    std::lock_guard lock(s.mutex);
    EnsureConfigured(s);
    return OpenLocked(s, parent, subKey, result, disposition, true);
}

int32_t RegOpenKeyEx(HKEY parent, WideView subKey, HKEY* result)
{
    RegistryState& s = State();
    std::lock_guard lock(s.mutex);
    EnsureConfigured(s);
    return OpenLocked(s, parent, subKey, result, nullptr, false);
}

int32_t RegQueryValueEx(HKEY key, WideView name, uint32_t* type, uint8_t* data, uint32_t* dataSize)
{
    RegistryState& s = State();
    std::lock_guard lock(s.mutex);
    EnsureConfigured(s);
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    int hive = 0;
    RegNode* node = NodeOf(s, key, &hive);
    // Tells the two causes of a null node apart: a handle still in the map, or a number from
    // 0x80000000 up, means that the key is gone; otherwise the handle itself is unknown.
    if (!node)
        return s.keys.count(key) || key >= HKEY_CLASSES_ROOT ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_HANDLE;
    RegValue* value = node->FindValue(name);
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    // Filled before the size check, so a caller whose buffer is too small still learns the type.
    if (type)
        *type = value->type;
    if (!dataSize)
        return ERROR_SUCCESS;
    uint32_t needed = uint32_t(value->data.size());
    // For a 10-byte value, a 4-byte buffer gets no bytes, a size of 10 and ERROR_MORE_DATA; a null
    // buffer gets the size of 10 and success.
    if (data && *dataSize < needed) {
        *dataSize = needed;
        return ERROR_MORE_DATA;
    }
    if (data && needed)
        std::memcpy(data, value->data.data(), needed);
    *dataSize = needed;
    return ERROR_SUCCESS;
}

int32_t RegSetValueEx(HKEY key, WideView name, uint32_t type, const uint8_t* data, uint32_t dataSize)
{
    // Called before the mutex is taken, so a watch may itself use the registry, and before the
    // checks, so it also hears of writes that are then refused.
    if (WriteWatch())
        WriteWatch()(name, type, data, dataSize);
    RegistryState& s = State();
    std::lock_guard lock(s.mutex);
    EnsureConfigured(s);
    // Null data is accepted only with size 0, which stores an empty value.
    if (!ValidValueName(name) || dataSize > kMaxRegValueBytes || (dataSize && !data))
        return ERROR_INVALID_PARAMETER;
    int hive = 0;
    RegNode* node = NodeOf(s, key, &hive);
    if (!node)
        return ERROR_INVALID_HANDLE;
    node->SetValue(name, type, std::vector<uint8_t>(data, data + dataSize));
    s.hives[hive].dirty = true;
    return ERROR_SUCCESS;
}

int32_t RegDeleteValue(HKEY key, WideView name)
{
    RegistryState& s = State();
    std::lock_guard lock(s.mutex);
    EnsureConfigured(s);
    int hive = 0;
    RegNode* node = NodeOf(s, key, &hive);
    if (!node)
        return ERROR_INVALID_HANDLE;
    if (!node->RemoveValue(name))
        return ERROR_FILE_NOT_FOUND;
    s.hives[hive].dirty = true;
    return ERROR_SUCCESS;
}

int32_t RegDeleteKey(HKEY parent, WideView subKey)
{
    RegistryState& s = State();
    std::lock_guard lock(s.mutex);
    EnsureConfigured(s);
    std::vector<WideString> parts;
    // An empty path would name the parent itself, which has no owner here to be removed from.
    if (!SplitKeyPath(subKey, &parts) || parts.empty())
        return ERROR_INVALID_PARAMETER;
    int hive = 0;
    RegNode* node = NodeOf(s, parent, &hive);
    if (!node)
        return ERROR_INVALID_HANDLE;
    // The key is removed through its owner: for "A\B\C" the walk stops at A\B and C is taken out
    // there. Handles to the removed keys stay in the map until closed, but no longer lead to a
    // node.
    WideString last = parts.back();
    parts.pop_back();
    RegNode* owner = Walk(node, parts, false);
    if (!owner || !owner->RemoveChild(last))
        return ERROR_FILE_NOT_FOUND;
    s.hives[hive].dirty = true;
    return ERROR_SUCCESS;
}

int32_t RegFlushKey(HKEY key)
{
    RegistryState& s = State();
    std::lock_guard lock(s.mutex);
    EnsureConfigured(s);
    int hive = 0;
    std::vector<WideString> path;
    // Only the handle is resolved, not the node, so a flush still works through a handle whose key
    // was deleted. The whole hive is submitted, dirty or not.
    if (!Resolve(s, key, &hive, &path))
        return ERROR_INVALID_HANDLE;
    return FlushLocked(s, hive);
}

int32_t RegCloseKey(HKEY key)
{
    RegistryState& s = State();
    std::lock_guard lock(s.mutex);
    EnsureConfigured(s);
    if (key >= HKEY_CLASSES_ROOT && key <= HKEY_LOCAL_MACHINE)
        return ERROR_SUCCESS;
    auto it = s.keys.find(key);
    if (it == s.keys.end())
        return ERROR_INVALID_HANDLE;
    // Copied out first, since erasing the entry invalidates the iterator. The handle is gone even
    // when the flush below returns an error.
    int hive = it->second.hive;
    s.keys.erase(it);
    if (s.hives[hive].dirty)
        return FlushLocked(s, hive);
    return ERROR_SUCCESS;
}

void SetRegistryReadWatch(RegistryReadWatch watch)
{
    ReadWatch() = std::move(watch);
}

void SetRegistryWriteWatch(RegistryWriteWatch watch)
{
    WriteWatch() = std::move(watch);
}

bool RegReadValue(HKEY root, WideView subKey, WideView name, uint32_t* type, std::vector<uint8_t>* data)
{
    if (ReadWatch())
        ReadWatch()(root, subKey, name);
    HKEY key = 0;
    if (RegOpenKeyEx(root, subKey, &key) != ERROR_SUCCESS)
        return false;
    uint32_t size = 0;
    bool ok = RegQueryValueEx(key, name, type, nullptr, &size) == ERROR_SUCCESS;
    if (ok) {
        // The mutex is released between the two queries, so the value may change. If it grew, the
        // second query fails with ERROR_MORE_DATA and so does this read; if it shrank, the last
        // resize trims the buffer to what was copied.
        data->resize(size);
        ok = RegQueryValueEx(key, name, type, data->data(), &size) == ERROR_SUCCESS;
        data->resize(size);
    }
    RegCloseKey(key);
    return ok;
}

bool RegReadDword(HKEY root, WideView subKey, WideView name, uint32_t* value)
{
    std::vector<uint8_t> data;
    uint32_t type = 0;
    if (!RegReadValue(root, subKey, name, &type, &data) || data.size() > 4)
        return false;
    // Pads the missing high bytes with zeros: the data 05 01 reads as 0x0105, or 261.
    data.resize(4);
    *value = data[0] | data[1] << 8 | data[2] << 16 | uint32_t(data[3]) << 24;
    return true;
}

bool RegReadText(HKEY root, WideView subKey, WideView name, WideString* text, uint32_t maxBytes)
{
    std::vector<uint8_t> data;
    uint32_t type = 0;
    if (!RegReadValue(root, subKey, name, &type, &data) || (maxBytes && data.size() > maxBytes))
        return false;
    text->clear();
    // Stops at the first zero unit or at the end of the data, so a missing terminator is tolerated
    // and an odd last byte is ignored: 41 00 42 00 00 00 gives "AB".
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        char16_t c = char16_t(data[i] | data[i + 1] << 8);
        if (!c)
            break;
        text->push_back(c);
    }
    return true;
}

bool RegWriteValue(HKEY root, WideView subKey, WideView name, uint32_t type, const std::vector<uint8_t>& data)
{
    HKEY key = 0;
    if (RegCreateKeyEx(root, subKey, &key) != ERROR_SUCCESS)
        return false;
    bool ok = RegSetValueEx(key, name, type, data.data(), uint32_t(data.size())) == ERROR_SUCCESS;
    // The value just set left the hive dirty, so for a hive with a file this close submits its
    // text to the writer. The result of that is not passed on.
    RegCloseKey(key);
    return ok;
}

bool RegWriteDword(HKEY root, WideView subKey, WideView name, uint32_t value)
{
    return RegWriteValue(root, subKey, name, REG_DWORD,
        { uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24) });
}

bool RegWriteText(HKEY root, WideView subKey, WideView name, WideView text)
{
    return RegWriteValue(root, subKey, name, REG_SZ, TextData(text));
}

int32_t RegWaitForWrites()
{
    int error = 0;
    // Waits without the mutex, so other threads can go on using the registry. Changes not yet
    // flushed are not covered.
    State().writer.Wait(&error);
    return error ? ERROR_WRITE_FAULT : ERROR_SUCCESS;
}

bool RegSaveForExit(int limitMs)
{
    RegistryState& s = State();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    // The lock may be held by the very thread that hangs; then only what was
    // handed to the writer already can still be saved.
    std::unique_lock lock(s.mutex, std::defer_lock);
    bool locked = false;
    // Polls because std::mutex has no timed lock; it is tried at least once, even with a limit of
    // 0.
    while (!(locked = lock.try_lock()) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (locked) {
        for (int hive = 0; hive < HiveCount; ++hive) {
            if (s.hives[hive].dirty)
                FlushLocked(s, hive);
        }
        lock.unlock();
    } else {
        LogMessage("Registry: the settings are in use by a thread that does not answer; saving what was flushed");
    }
    // The writer gets at least 100 ms, however long the lock took: with a limit of 2000 and the
    // lock won after 1990, the 10 ms left are raised to 100, so the call can overrun its limit
    // slightly.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    int error = 0;
    return s.writer.Wait(&error, std::max(left, std::chrono::milliseconds(100))) && error == 0;
}

void UseFileRegistry(const std::string& configFolder)
{
    RegistryState& s = State();
    // Lets writes already submitted finish before the files are read again, so that the load does
    // not see an older text.
    s.writer.Wait(nullptr);
    std::lock_guard lock(s.mutex);
    ConfigureFileLocked(s, configFolder);
}

void UseSimRegistry()
{
    RegistryState& s = State();
    s.writer.Wait(nullptr);
    std::lock_guard lock(s.mutex);
    // No hive has a file path after the reset, so flushes succeed without touching the disk.
    ResetLocked(s);
    SeedClasses(&s.hives[ClassesRoot].root, u"sim");
}

void SetRegistryFlushFault(RegistryFlushFault fault)
{
    RegistryState& s = State();
    std::lock_guard lock(s.mutex);
    // Read at each flush and kept until it is set again, so it applies to every flush in between.
    s.fault = fault;
}

} // namespace kiv
