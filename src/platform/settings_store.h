// The per-user settings store that plays the registry: keys named by paths of
// backslash-separated parts (relative to the current user, e.g.
// "SOFTWARE\\Orvane\\TarskPlus"), each holding string and 32-bit values whose names
// enumerate in insertion order, and subkeys. Key and value names compare without
// regard to ASCII case, as the registry does.
//
// The whole store lives in one text file, ${XDG_CONFIG_HOME:-$HOME/.config}/Orvane/TarskPlus.reg,
// read once on first use and rewritten whole (temporary file, then rename) on
// every change, so a killed process leaves either the old or the new file. A
// damaged or hostile file is not used: the store starts empty, says so once, and
// keeps the damaged file aside as TarskPlus.reg.damaged before its first write.
// Both backends share this implementation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class SettingKind { String, Dword };

struct SettingsValue {
  std::string name;
  SettingKind kind;
  std::string text;  // String values
  uint32_t number;   // Dword values
};

// True when the key exists.
bool SettingsKeyExists(const char* key);
// Creates the key and any missing parent. *created (may be null) tells whether
// the key is new. False when the store cannot be written.
bool SettingsCreateKey(const char* key, bool* created = nullptr);
// Reads a string value into dest (destSize bytes with the terminating zero).
// False, with dest unchanged, when the key or value is missing, the value is not a
// string, or it does not fit.
bool SettingsReadString(const char* key, const char* name, char* dest, int destSize);
// False, with *value unchanged, when missing or not a 32-bit value.
bool SettingsReadDword(const char* key, const char* name, uint32_t* value);
// Writes a value (creating the key when needed) and saves the file. A value that
// exists keeps its place in the enumeration order. False when the file cannot be
// written; the store in memory then keeps the previous value.
bool SettingsWriteString(const char* key, const char* name, const char* text);
bool SettingsWriteDword(const char* key, const char* name, uint32_t value);
// False when the value (key) does not exist or the file cannot be written.
bool SettingsDeleteValue(const char* key, const char* name);
bool SettingsDeleteKey(const char* key);  // with all its subkeys
// The values of a key in insertion order (empty when the key is missing).
std::vector<SettingsValue> SettingsValues(const char* key);
// Names of the direct subkeys in creation order.
std::vector<std::string> SettingsSubkeys(const char* key);

// Path of the store file for the current environment.
std::string SettingsStoreFile();
// Forgets the copy in memory; the next call reads the file again (the fixture of
// every test and ResetProgramState use it).
void ResetSettingsStore();

// Parses the text of a store file into a store held aside, without touching the
// current one. True when the text is a well-formed store; *written (may be null)
// then receives the file the store would write for it (the fuzzer's entry).
bool ParseSettingsText(const char* data, size_t size, std::string* written);

namespace settings_testing {
// Makes the next save stop after this many bytes of the temporary file as if the
// process had died there (nothing renamed, temporary file left behind); negative
// turns it off. The save reports failure.
void InterruptNextSave(long afterBytes);
}  // namespace settings_testing
