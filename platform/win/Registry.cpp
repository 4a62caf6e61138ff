/*
 * Serves the registry calls from an INI file, building a new settings object for each call that
 * reads or writes values. A handle carries just a folded path and an access mask. KeyPath turns a
 * handle, or a predefined root, plus a subkey into a path, and ValueKey supplies the last part of
 * the settings key. Encode and Decode translate between typed bytes and stored text. The state
 * shared in memory is the set of open handles: creating or opening a key adds to it, closing
 * removes from it.
 */
#include "platform/win/Registry.h"

#include <QSettings>
#include <QString>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/win/CString.h"

// What a handle that is not predefined points to. It holds no values, so every query looks them up
// in the store again by path.
struct RegistryKey {
  std::string path;  // folded, '/'-separated, the root's name first
  REGSAM access = 0;
};

namespace {

// Marks a key that holds no values yet; a value name can never encode to this.
const QString kKeyMarker = QStringLiteral("%key");

// Guards g_open. KeyPath also holds it while copying a path, so a concurrent RegCloseKey cannot
// delete the key in the middle of the copy.
std::mutex g_mutex;
// Handles issued and not yet closed. Membership is tested by address before a handle is
// dereferenced, so a pointer that is not in the set is refused without being read.
std::set<const RegistryKey*> g_open;

LONG Fail(LONG code) {
  SetLastError(static_cast<DWORD>(code));
  return code;
}

// An unset variable and an empty one both give "", so callers need one test for either.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : "";
}

// The predefined roots are numbers cast to pointers: they may be compared but never dereferenced.
// Null means the handle is not one of them.
const char* RootName(HKEY root) {
  if (root == HKEY_CURRENT_USER) return "hkey_current_user";
  if (root == HKEY_LOCAL_MACHINE) return "hkey_local_machine";
  if (root == HKEY_CLASSES_ROOT) return "hkey_classes_root";
  return nullptr;
}

// The folded path of root + subKey, or false for a handle that is neither predefined nor open.
bool KeyPath(HKEY root, LPCSTR subKey, std::string* path) {
  if (const char* name = RootName(root)) {
    *path = name;
  } else {
    std::lock_guard lock(g_mutex);
    if (!g_open.count(root)) return false;
    *path = root->path;
  }
  // Empty components are dropped, so leading, doubled and trailing separators do not matter:
  // HKEY_CURRENT_USER with "\Software\\App\" gives "hkey_current_user/software/app". A null subKey
  // leaves the key's own path.
  std::string part;
  auto flush = [&] {
    if (!part.empty()) *path += "/" + part;
    part.clear();
  };
  for (const char* p = subKey ? subKey : ""; *p; ++p) {
    if (*p == '\\' || *p == '/') {
      flush();
    } else {
      part += win::AsciiLower(*p);
    }
  }
  // The last component has no separator after it to trigger the flush.
  flush();
  return true;
}

QString Latin1(const std::string& s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// A value name as one QSettings key: folded, with '%', '/' and '\' escaped; "" is the default.
QString ValueKey(LPCSTR name) {
  // No real name can collide with this, because a '%' in a name is stored as "%25".
  if (!name || !*name) return QStringLiteral("%default");
  std::string out;
  for (const char* p = name; *p; ++p) {
    // QSettings takes a slash as a group separator, so an unescaped one would put the value in a
    // subgroup. "A/B%" becomes "a%2Fb%25".
    switch (*p) {
      case '%':
        out += "%25";
        break;
      case '/':
        out += "%2F";
        break;
      case '\\':
        out += "%5C";
        break;
      default:
        out += win::AsciiLower(*p);
    }
  }
  return Latin1(out);
}

std::unique_ptr<QSettings> Open() {
  auto s = std::make_unique<QSettings>(QString::fromLocal8Bit(win::RegistryFile().c_str()),
                                       QSettings::IniFormat);
  return s;
}

// allKeys also lists the keys of nested groups, so a key that holds nothing but subkeys exists
// too.
bool KeyExists(QSettings& s, const std::string& path) {
  if (path.find('/') == std::string::npos) return true;  // a root key always exists
  s.beginGroup(Latin1(path));
  const bool exists = !s.allKeys().isEmpty();
  s.endGroup();
  return exists;
}

// setValue changes the settings in memory; sync writes them out and makes a failure visible in
// status.
LONG Sync(QSettings& s) {
  s.sync();
  if (s.status() != QSettings::NoError) return Fail(ERROR_ACCESS_DENIED);
  return ERROR_SUCCESS;
}

// The new key belongs to g_open until RegCloseKey deletes it.
LONG NewHandle(std::string path, REGSAM access, PHKEY result) {
  auto* key = new RegistryKey{std::move(path), access};
  std::lock_guard lock(g_mutex);
  g_open.insert(key);
  *result = key;
  return ERROR_SUCCESS;
}

// A decoded value. For texts the bytes include the terminator, so their count is the size to
// report to the caller.
struct Stored {
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
};

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = win::AsciiLower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

Stored Decode(const QString& entry) {
  const QByteArray raw = entry.toLatin1();
  const std::string s(raw.constData(), static_cast<std::size_t>(raw.size()));
  Stored out;
  auto text = [&](DWORD type, std::size_t skip) {
    out.type = type;
    out.bytes.assign(s.begin() + static_cast<std::ptrdiff_t>(skip), s.end());
    out.bytes.push_back(0);
  };
  // rfind with position 0 can match at the start only, which makes it a prefix test.
  if (s.rfind("sz:", 0) == 0) {
    text(REG_SZ, 3);
  } else if (s.rfind("expand_sz:", 0) == 0) {
    text(REG_EXPAND_SZ, 10);
  } else if (s.rfind("dword:", 0) == 0) {
    out.type = REG_DWORD;
    const DWORD v = static_cast<DWORD>(std::strtoul(s.c_str() + 6, nullptr, 10));
    // Low byte first: "dword:258" gives 02 01 00 00.
    for (int i = 0; i < 4; ++i) out.bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
  } else if (s.rfind("raw", 0) == 0 && s.find(':') != std::string::npos) {
    const std::size_t colon = s.find(':');
    out.type = static_cast<DWORD>(std::strtoul(s.c_str() + 3, nullptr, 10));
    // "raw3:0aff" gives type 3 and the bytes 0a ff. Decoding ends at the first pair that is not
    // hex, and a lone last digit is ignored.
    for (std::size_t i = colon + 1; i + 1 < s.size(); i += 2) {
      const int hi = Hex(s[i]), lo = Hex(s[i + 1]);
      if (hi < 0 || lo < 0) break;
      out.bytes.push_back(static_cast<BYTE>(hi * 16 + lo));
    }
  } else {
    text(REG_SZ, 0);  // typed in by hand
  }
  return out;
}

QString Encode(DWORD type, const BYTE* data, DWORD size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  // The text forms need exactly one NUL, at the very end, because Decode puts back exactly one.
  // "ab" with its NUL (size 3) becomes "sz:ab"; 'a', NUL, 'b', NUL (size 4) has its first NUL at
  // offset 1, not 3, and is kept as raw bytes.
  const bool terminatedText = (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0 &&
                              data[size - 1] == 0 &&
                              std::memchr(bytes, 0, size) == bytes + size - 1;
  if (terminatedText) {
    return Latin1((type == REG_SZ ? "sz:" : "expand_sz:") + std::string(bytes, size - 1));
  }
  if (type == REG_DWORD && size == 4) {
    // Built byte by byte, since data need not be aligned for a DWORD.
    const DWORD v = static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) |
                    (static_cast<DWORD>(data[2]) << 16) | (static_cast<DWORD>(data[3]) << 24);
    return QStringLiteral("dword:%1").arg(v);
  }
  std::string out = "raw" + std::to_string(type) + ":";
  static const char* digits = "0123456789abcdef";
  for (DWORD i = 0; i < size; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return Latin1(out);
}

}  // namespace

namespace win {

std::string RegistryFile() {
  if (std::string env = Env("LANDWRIGHT_REGISTRY"); !env.empty()) return env;
  if (std::string config = Env("XDG_CONFIG_HOME"); !config.empty())
    return config + "/landwright/registry.ini";
  return Env("HOME") + "/.config/landwright/registry.ini";
}

}  // namespace win

LONG RegCreateKeyExA(HKEY root, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, void*,
                     PHKEY result, LPDWORD disposition) {
  if (!result) return Fail(ERROR_INVALID_PARAMETER);
  std::string path;
  if (!KeyPath(root, subKey, &path)) return Fail(ERROR_INVALID_HANDLE);
  auto s = Open();
  // Must be asked before the markers are written, as they make the key exist; the disposition
  // depends on the earlier answer.
  const bool existed = KeyExists(*s, path);
  if (!existed) {
    // Mark the key and each parent that holds nothing yet, so each one exists on its own.
    for (std::size_t at = path.find('/');; at = path.find('/', at + 1)) {
      // For "hkey_current_user/software/app" the prefixes are the root, which is skipped, then
      // "hkey_current_user/software", then the whole path.
      const std::string prefix = at == std::string::npos ? path : path.substr(0, at);
      if (prefix.find('/') != std::string::npos && !KeyExists(*s, prefix))
        s->setValue(Latin1(prefix) + "/" + kKeyMarker, 1);
      if (at == std::string::npos) break;
    }
    if (LONG rc = Sync(*s)) return rc;
  }
  if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  return NewHandle(std::move(path), access, result);
}

LONG RegOpenKeyExA(HKEY root, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
  if (!result) return Fail(ERROR_INVALID_PARAMETER);
  std::string path;
  if (!KeyPath(root, subKey, &path)) return Fail(ERROR_INVALID_HANDLE);
  auto s = Open();
  if (!KeyExists(*s, path)) return Fail(ERROR_FILE_NOT_FOUND);
  return NewHandle(std::move(path), access, result);
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data,
                      LPDWORD size) {
  if (data && !size) return Fail(ERROR_INVALID_PARAMETER);
  std::string path;
  if (!KeyPath(key, nullptr, &path)) return Fail(ERROR_INVALID_HANDLE);
  // A predefined root has no access mask, and the RootName test keeps key->access from being read
  // through it.
  if (RootName(key) == nullptr && !(key->access & KEY_QUERY_VALUE))
    return Fail(ERROR_ACCESS_DENIED);
  auto s = Open();
  const QString name = Latin1(path) + "/" + ValueKey(valueName);
  if (!s->contains(name)) return Fail(ERROR_FILE_NOT_FOUND);
  // A hand-typed entry with a comma reads back from INI as a list: take it whole.
  const QVariant entry = s->value(name);
  const Stored v = Decode(entry.userType() == QMetaType::QStringList
                              ? entry.toStringList().join(QStringLiteral(", "))
                              : entry.toString());
  // Set before the size check, so the type is known even when the buffer turns out too small.
  if (type) *type = v.type;
  const auto needed = static_cast<DWORD>(v.bytes.size());
  if (!data) {
    if (size) *size = needed;
    return ERROR_SUCCESS;
  }
  if (*size < needed) {
    *size = needed;
    return Fail(ERROR_MORE_DATA);
  }
  if (needed) std::memcpy(data, v.bytes.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if (!data && size) return Fail(ERROR_INVALID_PARAMETER);
  std::string path;
  if (!KeyPath(key, nullptr, &path)) return Fail(ERROR_INVALID_HANDLE);
  if (RootName(key) == nullptr && !(key->access & KEY_SET_VALUE)) return Fail(ERROR_ACCESS_DENIED);
  // Gives Encode a non-null pointer for a value without data; size is 0 then, so the byte is not
  // read.
  static const BYTE none = 0;
  auto s = Open();
  s->setValue(Latin1(path) + "/" + ValueKey(valueName), Encode(type, data ? data : &none, size));
  return Sync(*s);
}

LONG RegCloseKey(HKEY key) {
  if (RootName(key)) return ERROR_SUCCESS;
  std::lock_guard lock(g_mutex);
  // Erasing first means a second close of the same handle finds nothing and fails instead of
  // deleting twice.
  if (!g_open.erase(key)) return Fail(ERROR_INVALID_HANDLE);
  delete key;
  return ERROR_SUCCESS;
}
