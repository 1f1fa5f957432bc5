// The file-backed settings store. The file is in the registry-export style:
//
//   [HKEY_CURRENT_USER\SOFTWARE\Orvane\TarskPlus]
//   "XAxisUnit"="Wavelength (nm)"
//   "XAxisDirection"=dword:00000001
//
// Strings escape backslash, quote, CR and LF; keys appear in creation order and
// values in insertion order. The reader checks every line and refuses the whole
// file at the first fault: a half-trusted store would be worse than defaults.
#include "platform/settings_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/limits.h"
#include "platform/message_box.h"
#include "platform/text_util.h"

namespace {

// Written in front of each key path in the file and stripped on reading; paths in memory and in
// the calls of this store do not carry it.
constexpr const char* kRootPrefix = "HKEY_CURRENT_USER\\";
constexpr const char* kFileHeader = "; Velmora per-user settings. Rewritten whole on every change.";
// A store this large is not one the program wrote.
constexpr size_t kMaxStoreFileSize = 16u << 20;
constexpr size_t kMaxNameLength = kMaxTextLength;

// One heading of the file with the values listed under it. The path is the full one below the
// root, so the tree exists only through shared path beginnings.
struct Key {
  std::string path;  // as first created
  std::vector<SettingsValue> values;
};

struct Store {
  std::vector<Key> keys;  // creation order; a parent always precedes its children
};

// The copy in memory that reads are answered from. Commit replaces it only after the file has been
// written.
Store store;
// Set once a load has been tried, whether or not it succeeded.
bool loaded = false;
bool keepDamagedFile = false;  // rename the refused file aside before the first save
// Bytes the next save writes before it gives up; negative means saves run normally.
long interruptAfter = -1;

// Keys and value names are compared without regard to case, while the spelling first stored is the
// one kept and written.
bool SameName(const std::string& a, const char* b) { return EqualsIgnoreCase(a.c_str(), b); }

// Normalises a key path: no empty parts, no leading or trailing separator.
bool ValidKeyPath(const char* key) {
  // Only checks the path and changes nothing.
  if (!key || !*key) return false;
  size_t n = strlen(key);
  if (n > kMaxNameLength || key[0] == '\\' || key[n - 1] == '\\') return false;
  if (strstr(key, "\\\\")) return false;
  // A control character such as a line feed would break the heading line in the file, and ']' is
  // the character that closes it.
  for (const char* p = key; *p; ++p)
    if (static_cast<unsigned char>(*p) < 0x20 || *p == ']') return false;
  return true;
}

// An empty name is accepted; only null and overlong names are refused.
bool ValidValueName(const char* name) { return name && strlen(name) <= kMaxNameLength; }

// The result points into the vector, so it is good only until a key is added or removed.
Key* FindKey(Store& s, const char* path) {
  for (Key& k : s.keys)
    if (SameName(k.path, path)) return &k;
  return nullptr;
}

SettingsValue* FindValue(Key& key, const char* name) {
  for (SettingsValue& v : key.values)
    if (SameName(v.name, name)) return &v;
  return nullptr;
}

// Creates the key and its missing parents at the end of the creation order.
Key* CreateKeyIn(Store& s, const std::string& path, bool* created) {
  // Set to true further down only when the full path itself is new, not when just a parent was
  // missing.
  if (created) *created = false;
  size_t pos = 0;
  Key* last = nullptr;
  while (pos != std::string::npos) {
    // Each round handles one longer beginning of the path: for A\B\C it finds or adds A, then A\B,
    // then A\B\C. This is what keeps parents ahead of their children.
    size_t sep = path.find('\\', pos);
    std::string prefix = path.substr(0, sep);
    last = FindKey(s, prefix.c_str());
    if (!last) {
      s.keys.push_back({prefix, {}});
      // Adding a key may move the others in memory, so the pointer is taken again after the push.
      last = &s.keys.back();
      if (sep == std::string::npos && created) *created = true;
    }
    pos = sep == std::string::npos ? sep : sep + 1;
  }
  return last;
}

// ---------------------------------------------------------------------------
// [SECTION] Reading

// Parses a quoted string at *p (the opening quote) up to lineEnd; stores its
// unescaped text and leaves *p after the closing quote.
bool ParseQuoted(const char** p, const char* lineEnd, std::string* out) {
  // Works on a copy of the position; *p moves only when the closing quote is found, while out may
  // hold part of the text after a failure.
  const char* q = *p;
  if (q >= lineEnd || *q != '"') return false;
  ++q;
  out->clear();
  while (q < lineEnd) {
    char c = *q++;
    if (c == '"') {
      *p = q;
      return true;
    }
    if (c == '\0') return false;
    if (c == '\\') {
      if (q >= lineEnd) return false;
      char e = *q++;
      switch (e) {
        case '\\': out->push_back('\\'); break;
        case '"': out->push_back('"'); break;
        case 'n': out->push_back('\n'); break;
        case 'r': out->push_back('\r'); break;
        // An unknown escape is an error, as AppendQuoted writes just these four.
        default: return false;
      }
    } else {
      out->push_back(c);
    }
  }
  return false;
}

// Gives 0 to 15 for a digit in either case, or -1 for other characters.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Handles one line without its line end. A heading makes its key the current one, and the value
// lines after it are added to that key; blank lines and comments change nothing.
bool ParseLine(Store& s, Key** current, const char* line, const char* lineEnd) {
  if (line == lineEnd || *line == ';') return true;
  if (*line == '[') {
    // The line is not empty here, so there is a last character to look at. A lone "[" fails this
    // test, which keeps the range taken below valid.
    if (lineEnd[-1] != ']') return false;
    std::string full(line + 1, lineEnd - 1);
    size_t prefixLength = strlen(kRootPrefix);
    // A heading that holds the root alone is refused, since a key needs a path below it.
    if (full.size() <= prefixLength || !EqualsIgnoreCase(full.substr(0, prefixLength).c_str(), kRootPrefix))
      return false;
    std::string path = full.substr(prefixLength);
    if (!ValidKeyPath(path.c_str())) return false;
    *current = CreateKeyIn(s, path, nullptr);
    return true;
  }
  // A value before the first heading belongs to no key.
  if (!*current) return false;
  const char* p = line;
  SettingsValue value;
  if (!ParseQuoted(&p, lineEnd, &value.name) || value.name.size() > kMaxNameLength) return false;
  if (memchr(value.name.data(), '\0', value.name.size())) return false;
  if (p >= lineEnd || *p++ != '=') return false;
  if (p < lineEnd && *p == '"') {
    value.kind = SettingKind::String;
    value.number = 0;
    // Nothing may follow the closing quote, not even a blank.
    if (!ParseQuoted(&p, lineEnd, &value.text) || p != lineEnd) return false;
  } else {
    static const char kDword[] = "dword:";
    size_t n = sizeof kDword - 1;
    // Exactly eight digits must follow the prefix and end the line.
    if (lineEnd - p != static_cast<long>(n + 8) || strncmp(p, kDword, n) != 0) return false;
    uint32_t number = 0;
    for (size_t i = 0; i < 8; ++i) {
      int d = HexDigit(p[n + i]);
      if (d < 0) return false;
      // Each digit shifts the earlier ones up by four bits, so 0000001f gives 1 * 16 + 15 = 31.
      // Eight digits just fill the 32 bits.
      number = number << 4 | static_cast<uint32_t>(d);
    }
    value.kind = SettingKind::Dword;
    value.number = number;
  }
  if (FindValue(**current, value.name.c_str())) return false;  // a name given twice
  (*current)->values.push_back(std::move(value));
  return true;
}

bool ParseStore(const char* data, size_t size, Store* out) {
  // Built apart from *out, which is changed only when the whole text has been accepted.
  Store s;
  Key* current = nullptr;
  const char* p = data;
  const char* end = data + size;
  while (p < end) {
    const char* nl = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
    // The last line may lack a line feed; it then ends with the data.
    const char* lineEnd = nl ? nl : end;
    const char* trimmed = lineEnd;
    // Drops the CR of a CR LF ending, so both kinds of line end are read.
    if (trimmed > p && trimmed[-1] == '\r') --trimmed;
    if (!ParseLine(s, &current, p, trimmed)) return false;
    p = nl ? nl + 1 : end;
  }
  *out = std::move(s);
  return true;
}

std::string DamagedCopyPath() { return SettingsStoreFile() + ".damaged"; }

void LoadOnce() {
  if (loaded) return;
  // Set before the reading starts, so a refused file is reported once and later calls go on with
  // the empty store.
  loaded = true;
  store = Store{};
  keepDamagedFile = false;
  std::string path = SettingsStoreFile();
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return;  // first start: an empty store
  std::string bytes;
  bool ok = true;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) {
    // Tested before the block is added, so the text in memory never grows past the limit.
    if (bytes.size() + n > kMaxStoreFileSize) {
      ok = false;
      break;
    }
    bytes.append(buffer, n);
  }
  if (ferror(f)) ok = false;
  fclose(f);
  Store parsed;
  if (ok && ParseStore(bytes.data(), bytes.size(), &parsed)) {
    store = std::move(parsed);
    return;
  }
  // Nothing is renamed yet. The file stays where it is until the first save, so a run that only
  // reads leaves it in place.
  keepDamagedFile = true;
  char text[kTextSize];
  FormatText(text, sizeof text,
             "The settings file %s cannot be read. The built-in settings are used; the file is kept as %s.",
             path.c_str(), DamagedCopyPath().c_str());
  ShowMessageBox(text, "Settings", MessageButtons::Ok, MessageIcon::Warning);
}

// ---------------------------------------------------------------------------
// [SECTION] Writing

void AppendQuoted(std::string* out, const std::string& text) {
  // The counterpart of ParseQuoted: escaped line ends keep a value on one line of the file, and
  // the reader restores the same text.
  out->push_back('"');
  for (char c : text) {
    switch (c) {
      case '\\': out->append("\\\\"); break;
      case '"': out->append("\\\""); break;
      case '\n': out->append("\\n"); break;
      case '\r': out->append("\\r"); break;
      default: out->push_back(c);
    }
  }
  out->push_back('"');
}

std::string FormatStore(const Store& s) {
  // Produces text that ParseStore accepts. Keys and values go out in their stored order, so
  // reading and writing again keeps that order.
  std::string out = kFileHeader;
  out.push_back('\n');
  for (const Key& k : s.keys) {
    out.append("\n[").append(kRootPrefix).append(k.path).append("]\n");
    for (const SettingsValue& v : k.values) {
      AppendQuoted(&out, v.name);
      out.push_back('=');
      if (v.kind == SettingKind::String) {
        AppendQuoted(&out, v.text);
      } else {
        char number[32];
        // Padded to the eight digits the reader insists on: 255 becomes dword:000000ff.
        snprintf(number, sizeof number, "dword:%08x", v.number);
        out.append(number);
      }
      out.push_back('\n');
    }
  }
  return out;
}

bool MakeDirectories(const std::string& dir) {
  std::string partial;
  size_t pos = 0;
  while (pos != std::string::npos) {
    // Searching from pos + 1 skips a leading slash, so /a/b/c is made as /a, /a/b and /a/b/c.
    size_t sep = dir.find('/', pos + 1);
    partial = dir.substr(0, sep);
    // A directory that exists already counts as success; new ones are open to the user alone.
    if (!partial.empty() && mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    pos = sep;
  }
  return true;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    // write may take fewer bytes than asked, so the loop goes on with the rest, and it repeats a
    // call that a signal interrupted.
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool SaveStore(const Store& s) {
  std::string path = SettingsStoreFile();
  std::string dir = path.substr(0, path.rfind('/'));
  if (!MakeDirectories(dir)) return false;
  if (keepDamagedFile) {
    // Moves the refused file away before the new one takes its name. If it has vanished meanwhile
    // there is nothing to keep; any other error stops the save.
    if (rename(path.c_str(), DamagedCopyPath().c_str()) != 0 && errno != ENOENT) return false;
    // Cleared so that the next save does not rename the good file over the damaged copy.
    keepDamagedFile = false;
  }
  std::string text = FormatStore(s);
  // In the same directory as the target, since rename cannot move a file to another file system.
  std::string temp = path + ".tmp";
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (interruptAfter >= 0) {
    // As if the process died here: part of the temporary file, nothing renamed.
    size_t part = static_cast<size_t>(interruptAfter) < text.size() ? static_cast<size_t>(interruptAfter) : text.size();
    // Cleared first, so just one save is interrupted.
    interruptAfter = -1;
    WriteAll(fd, text.data(), part);
    close(fd);
    return false;
  }
  bool ok = WriteAll(fd, text.data(), text.size());
  // The call stands before "&& ok" so that it runs even after a failed write; the same order below
  // makes sure the descriptor is closed.
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  // Comes after the data has been flushed and closed. The rename swaps the whole file at once, so
  // a reader finds the old text or the new one.
  if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

// Applies a change to a copy and keeps it only when the file took it.
template <typename Change>
bool Commit(Change change) {
  // Loads first, as saving an unread store would replace the user's file with just this change.
  LoadOnce();
  Store next = store;
  // A change that returns false ends here, with neither the file nor the store touched.
  if (!change(next)) return false;
  if (!SaveStore(next)) return false;
  store = std::move(next);
  return true;
}

}  // namespace

std::string SettingsStoreFile() {
  const char* config = getenv("XDG_CONFIG_HOME");
  std::string base;
  // A relative path in this variable is ignored, and the home directory is used instead.
  if (config && config[0] == '/') {
    base = config;
  } else {
    const char* home = getenv("HOME");
    if (!home || !*home) {
      // Without HOME the directory comes from the user database. With HOME=/home/u the settings
      // lie below /home/u/.config.
      const passwd* pw = getpwuid(getuid());
      home = pw && pw->pw_dir ? pw->pw_dir : "";
    }
    base = std::string(home) + "/.config";
  }
  return base + "/Orvane/TarskPlus.reg";
}

void ResetSettingsStore() {
  // Forgets the state in memory only. The file is untouched, and the next call that needs the
  // store reads it again.
  store = Store{};
  loaded = false;
  keepDamagedFile = false;
  interruptAfter = -1;
}

bool SettingsKeyExists(const char* key) {
  LoadOnce();
  return ValidKeyPath(key) && FindKey(store, key);
}

bool SettingsCreateKey(const char* key, bool* created) {
  if (created) *created = false;
  if (!ValidKeyPath(key)) return false;
  LoadOnce();
  // An existing key is a success with created left false, and the file is not rewritten.
  if (FindKey(store, key)) return true;
  if (!Commit([&](Store& s) { return CreateKeyIn(s, key, nullptr) != nullptr; })) return false;
  if (created) *created = true;
  return true;
}

bool SettingsReadString(const char* key, const char* name, char* dest, int destSize) {
  LoadOnce();
  if (!ValidKeyPath(key) || !ValidValueName(name) || !dest || destSize <= 0) return false;
  Key* k = FindKey(store, key);
  SettingsValue* v = k ? FindValue(*k, name) : nullptr;
  // A text that does not fit is refused, not cut: ten characters need a destSize of at least 11
  // for the terminating zero. On every failure dest keeps its contents.
  if (!v || v->kind != SettingKind::String || v->text.size() >= static_cast<size_t>(destSize)) return false;
  memcpy(dest, v->text.c_str(), v->text.size() + 1);
  return true;
}

bool SettingsReadDword(const char* key, const char* name, uint32_t* value) {
  LoadOnce();
  if (!ValidKeyPath(key) || !ValidValueName(name) || !value) return false;
  Key* k = FindKey(store, key);
  SettingsValue* v = k ? FindValue(*k, name) : nullptr;
  // No conversion takes place, so a string value is not read as a number.
  if (!v || v->kind != SettingKind::Dword) return false;
  *value = v->number;
  return true;
}

static bool WriteValue(const char* key, const char* name, SettingKind kind, const char* text, uint32_t number) {
  if (!ValidKeyPath(key) || !ValidValueName(name)) return false;
  return Commit([&](Store& s) {
    // Creates the key and missing parents when needed, so a write needs no SettingsCreateKey
    // before it.
    Key* k = CreateKeyIn(s, key, nullptr);
    SettingsValue* v = FindValue(*k, name);
    if (!v) {
      k->values.push_back({name, kind, std::string(), 0});
      // Taken again after the push, since FindValue had returned null.
      v = &k->values.back();
    }
    // An existing value keeps its place and the spelling of its name but may change kind; the
    // field the new kind does not use is emptied.
    v->kind = kind;
    v->text = kind == SettingKind::String && text ? text : "";
    v->number = kind == SettingKind::Dword ? number : 0;
    return true;
  });
}

bool SettingsWriteString(const char* key, const char* name, const char* text) {
  return WriteValue(key, name, SettingKind::String, text, 0);
}

bool SettingsWriteDword(const char* key, const char* name, uint32_t value) {
  return WriteValue(key, name, SettingKind::Dword, nullptr, value);
}

bool SettingsDeleteValue(const char* key, const char* name) {
  if (!ValidKeyPath(key) || !ValidValueName(name)) return false;
  return Commit([&](Store& s) {
    Key* k = FindKey(s, key);
    // A missing key or value makes the change fail, so deleting something absent returns false and
    // rewrites nothing.
    if (!k) return false;
    for (size_t i = 0; i < k->values.size(); ++i) {
      if (SameName(k->values[i].name, name)) {
        k->values.erase(k->values.begin() + static_cast<long>(i));
        return true;
      }
    }
    return false;
  });
}

static bool IsSameOrBelow(const std::string& path, const char* key) {
  size_t n = strlen(key);
  if (path.size() < n || !EqualsIgnoreCase(path.substr(0, n).c_str(), key)) return false;
  // The next character must be a separator, so A\B covers A\B\C but not A\BC.
  return path.size() == n || path[n] == '\\';
}

bool SettingsDeleteKey(const char* key) {
  if (!ValidKeyPath(key)) return false;
  return Commit([&](Store& s) {
    if (!FindKey(s, key)) return false;
    // Removes the key together with everything below it, so no child stays behind without its
    // parent. Moving the kept keys is harmless, as s is the copy made by Commit.
    std::vector<Key> kept;
    for (Key& k : s.keys)
      if (!IsSameOrBelow(k.path, key)) kept.push_back(std::move(k));
    s.keys = std::move(kept);
    return true;
  });
}

std::vector<SettingsValue> SettingsValues(const char* key) {
  LoadOnce();
  Key* k = ValidKeyPath(key) ? FindKey(store, key) : nullptr;
  // The caller gets a copy, which later writes do not change; an unknown or invalid key gives an
  // empty list.
  return k ? k->values : std::vector<SettingsValue>();
}

std::vector<std::string> SettingsSubkeys(const char* key) {
  LoadOnce();
  std::vector<std::string> names;
  if (!ValidKeyPath(key)) return names;
  size_t n = strlen(key);
  for (const Key& k : store.keys) {
    // Keeps direct children only: for A, the path A\B yields B, while A\B\C has a further
    // separator and is left out.
    if (k.path.size() > n + 1 && IsSameOrBelow(k.path, key) && k.path.find('\\', n + 1) == std::string::npos)
      names.push_back(k.path.substr(n + 1));
  }
  return names;
}

bool ParseSettingsText(const char* data, size_t size, std::string* written) {
  // Parsed into a store of its own, so the loaded settings and the file are not involved. When the
  // text is refused, written stays as it was.
  Store scratch;
  if (size > kMaxStoreFileSize || !ParseStore(data, size, &scratch)) return false;
  if (written) *written = FormatStore(scratch);
  return true;
}

namespace settings_testing {
// A count beyond the length of the text writes the temporary file in full, but the save still
// fails before the rename.
void InterruptNextSave(long afterBytes) { interruptAfter = afterBytes; }
}  // namespace settings_testing
