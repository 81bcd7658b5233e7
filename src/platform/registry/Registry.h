#pragma once

#include "base/Text.h"

#include <cstdint>
#include <functional>
#include <vector>

// The registry as the program knows it from the phone: hives of keys that
// hold named, typed values. On Linux the current user's hive lives in
// "$XDG_CONFIG_HOME/kiv/user.reg" (a .reg-style UTF-8 text file written
// atomically on every flush); "machine.reg" beside it holds read-only
// overrides for the machine and classes hives; everything else is memory
// only, which is how device adapters publish live state values.
//
// The calls keep the platform's semantics that the program relies on:
// opening a missing key fails, creating one reports whether it was new, a
// read into a buffer that is too small fails with ERROR_MORE_DATA and says
// how much is needed, and the type stored is returned but never checked.
// All calls are thread-safe; key and value names compare without regard to
// ASCII case.
namespace kiv {

using HKEY = uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_BINARY = 3;
inline constexpr uint32_t REG_DWORD = 4;

inline constexpr uint32_t REG_CREATED_NEW_KEY = 1;
inline constexpr uint32_t REG_OPENED_EXISTING_KEY = 2;

inline constexpr int32_t ERROR_SUCCESS = 0;
inline constexpr int32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr int32_t ERROR_ACCESS_DENIED = 5;
inline constexpr int32_t ERROR_INVALID_HANDLE = 6;
inline constexpr int32_t ERROR_WRITE_FAULT = 29;
inline constexpr int32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr int32_t ERROR_MORE_DATA = 234;

// subKey is "\"-separated; an empty subKey names the parent itself.
// disposition (may be null) receives REG_CREATED_NEW_KEY or
// REG_OPENED_EXISTING_KEY.
int32_t RegCreateKeyEx(HKEY parent, WideView subKey, HKEY* result, uint32_t* disposition = nullptr);
int32_t RegOpenKeyEx(HKEY parent, WideView subKey, HKEY* result);

// With data null, only *dataSize is filled. With a buffer smaller than the
// value, ERROR_MORE_DATA and the needed size in *dataSize. type may be null.
int32_t RegQueryValueEx(HKEY key, WideView name, uint32_t* type, uint8_t* data, uint32_t* dataSize);
int32_t RegSetValueEx(HKEY key, WideView name, uint32_t type, const uint8_t* data, uint32_t dataSize);
int32_t RegDeleteValue(HKEY key, WideView name);
// Removes the key with everything below it.
int32_t RegDeleteKey(HKEY parent, WideView subKey);

// Writes the key's hive to its file, if it has one, as one atomic replace.
int32_t RegFlushKey(HKEY key);
// A hive left with unflushed changes is flushed when a key of it closes, so
// nothing written is lost even where the caller never flushes.
int32_t RegCloseKey(HKEY key);

// Conveniences over the calls above for one value of one key.
bool RegReadValue(HKEY root, WideView subKey, WideView name, uint32_t* type, std::vector<uint8_t>* data);
// As a read into a zeroed four-byte buffer: shorter data succeeds, longer
// fails.
bool RegReadDword(HKEY root, WideView subKey, WideView name, uint32_t* value);
// The text up to its terminator; with maxBytes, a value longer than that
// fails as a read through a buffer of that size would.
bool RegReadText(HKEY root, WideView subKey, WideView name, WideString* text, uint32_t maxBytes = 0);
// These create the key if needed and do not flush (state values are not
// meant to outlive the run).
bool RegWriteValue(HKEY root, WideView subKey, WideView name, uint32_t type, const std::vector<uint8_t>& data);
bool RegWriteDword(HKEY root, WideView subKey, WideView name, uint32_t value);
bool RegWriteText(HKEY root, WideView subKey, WideView name, WideView text);

// Start-up choice of the back end. Without either call the first use opens
// the file registry in the configuration folder.
void UseFileRegistry(const std::string& configFolder);
void UseSimRegistry(); // empty hives in memory

// For tests: make the next flushes stop after the temporary file is written
// and synced but before it replaces the old file, as a crash there would.
enum class RegistryFlushFault { None, StopBeforeRename };
void SetRegistryFlushFault(RegistryFlushFault fault);
// For tests: told of every value read through the conveniences above, in
// the order the program reads them (empty: nobody is told).
using RegistryReadWatch = std::function<void(HKEY root, WideView subKey, WideView name)>;
void SetRegistryReadWatch(RegistryReadWatch watch);
// For tests: told of every value written (RegSetValueEx), with its data, in
// the order the program writes them.
using RegistryWriteWatch = std::function<void(WideView name, uint32_t type, const uint8_t* data, uint32_t size)>;
void SetRegistryWriteWatch(RegistryWriteWatch watch);

} // namespace kiv
