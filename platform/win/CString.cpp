/*
 * Builds, edits, searches and compares byte strings held in one std::string, m_s. Left, Right,
 * Mid, Insert and Delete pass positions and counts through Clamp, so bad values shrink to fit,
 * while GetAt, SetAt and the two GetBuffer calls throw on a negative one. Formatting goes through
 * AppendV, and case work through the win functions, which ignore the locale. After writing through
 * GetBuffer, call ReleaseBuffer, because until then the length still counts the enlarged buffer.
 */
#include "platform/win/CString.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/win/Exception.h"

namespace win {

char AsciiLower(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch; }
char AsciiUpper(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch; }

// Both sides are folded to lower case, so '_' (95) sorts before 'A' (folded to 97), though plain
// byte order puts it after. The unsigned casts keep bytes from 0x80 up after ASCII even where char
// is signed.
int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(AsciiLower(a[i]));
    const auto y = static_cast<unsigned char>(AsciiLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

}  // namespace win

namespace {

// Formats twice: first into nothing to learn the length, then into the grown string. The measuring
// pass needs its own va_copy because vsnprintf uses up the list it is given. An error or an empty
// result leaves out unchanged.
void AppendV(std::string& out, const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return;
  const std::size_t old = out.size();
  // The extra byte is for the NUL that vsnprintf writes; the last resize drops it. With 3 old
  // bytes and 5 new ones the size goes 3, 9, 8.
  out.resize(old + static_cast<std::size_t>(n) + 1);
  std::vsnprintf(out.data() + old, static_cast<std::size_t>(n) + 1, format, args);
  out.resize(old + static_cast<std::size_t>(n));
}

// The sign is tested before the cast, since -1 as a size_t would be huge and come out as high
// instead of 0.
std::size_t Clamp(int value, std::size_t high) {
  if (value < 0) return 0;
  return std::min(static_cast<std::size_t>(value), high);
}

}  // namespace

CString::CString(const char* text, int length) {
  if (text && length > 0) m_s.assign(text, static_cast<std::size_t>(length));
}

CString::CString(char ch, int repeat) {
  if (repeat > 0) m_s.assign(static_cast<std::size_t>(repeat), ch);
}

char CString::GetAt(int index) const {
  if (index < 0 || index >= GetLength()) throw CInvalidArgException();
  return m_s[static_cast<std::size_t>(index)];
}

void CString::SetAt(int index, char ch) {
  if (index < 0 || index >= GetLength()) throw CInvalidArgException();
  m_s[static_cast<std::size_t>(index)] = ch;
}

LPSTR CString::GetBuffer(int minLength) {
  if (minLength < 0) throw CInvalidArgException();
  // Never shortens the text: a minLength of 2 on "hello" keeps all 5 bytes. Added bytes are NUL,
  // which lets ReleaseBuffer(-1) find the end of a shorter text.
  if (static_cast<std::size_t>(minLength) > m_s.size())
    m_s.resize(static_cast<std::size_t>(minLength));
  return m_s.data();
}

LPSTR CString::GetBufferSetLength(int length) {
  if (length < 0) throw CInvalidArgException();
  m_s.resize(static_cast<std::size_t>(length));
  return m_s.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    m_s.resize(strnlen(m_s.data(), m_s.size()));
  } else {
    m_s.resize(std::min(static_cast<std::size_t>(newLength), m_s.size()));
  }
}

void CString::Format(const char* format, ...) {
  // Built apart from m_s, so an argument may point into this very string.
  std::string out;
  va_list args;
  va_start(args, format);
  AppendV(out, format, args);
  va_end(args);
  m_s = std::move(out);
}

void CString::AppendFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendV(m_s, format, args);
  va_end(args);
}

CString& CString::MakeLower() {
  for (char& c : m_s) c = win::AsciiLower(c);
  return *this;
}

CString& CString::MakeUpper() {
  for (char& c : m_s) c = win::AsciiUpper(c);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_s.begin(), m_s.end());
  return *this;
}

namespace {
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
}  // namespace

CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::TrimLeft() {
  std::size_t i = 0;
  while (i < m_s.size() && IsSpace(m_s[i])) ++i;
  m_s.erase(0, i);
  return *this;
}

CString& CString::TrimRight() {
  while (!m_s.empty() && IsSpace(m_s.back())) m_s.pop_back();
  return *this;
}

CString CString::Left(int count) const { return CString(m_s.substr(0, Clamp(count, m_s.size()))); }

CString CString::Right(int count) const {
  const std::size_t n = Clamp(count, m_s.size());
  return CString(m_s.substr(m_s.size() - n));
}

CString CString::Mid(int first) const { return CString(m_s.substr(Clamp(first, m_s.size()))); }

CString CString::Mid(int first, int count) const {
  const std::size_t start = Clamp(first, m_s.size());
  return CString(m_s.substr(start, Clamp(count, m_s.size() - start)));
}

int CString::Find(char ch, int start) const {
  if (start < 0) start = 0;
  if (static_cast<std::size_t>(start) >= m_s.size()) return -1;
  const std::size_t at = m_s.find(ch, static_cast<std::size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* sub, int start) const {
  if (!sub) return -1;
  if (start < 0) start = 0;
  // A start equal to the length is allowed here, unlike in the char overload, because an empty sub
  // matches there: Find("", 3) on "abc" gives 3.
  if (static_cast<std::size_t>(start) > m_s.size()) return -1;
  const std::size_t at = m_s.find(sub, static_cast<std::size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const {
  const std::size_t at = m_s.rfind(ch);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Replace(const char* old, const char* replacement) {
  if (!old || !*old) return 0;
  const std::string from(old), to(replacement ? replacement : "");
  int count = 0;
  // The search resumes after the inserted text, so replacing "a" with "aa" in "aba" ends with
  // "aabaa" and a count of 2.
  for (std::size_t at = m_s.find(from); at != std::string::npos;
       at = m_s.find(from, at + to.size())) {
    m_s.replace(at, from.size(), to);
    ++count;
  }
  return count;
}

int CString::Replace(char old, char replacement) {
  int count = 0;
  for (char& c : m_s) {
    if (c == old) {
      c = replacement;
      ++count;
    }
  }
  return count;
}

int CString::Remove(char ch) {
  const std::size_t before = m_s.size();
  m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
  return static_cast<int>(before - m_s.size());
}

int CString::Insert(int index, const char* text) {
  m_s.insert(Clamp(index, m_s.size()), text ? text : "");
  return GetLength();
}

int CString::Delete(int index, int count) {
  // The count is clamped against what follows start: Delete(3, 10) on "hello" removes 2 bytes and
  // returns 3.
  const std::size_t start = Clamp(index, m_s.size());
  m_s.erase(start, Clamp(count, m_s.size() - start));
  return GetLength();
}

// strcmp stops at the first NUL, so bytes after an embedded one are ignored here, though
// operator== compares them.
int CString::Compare(const char* other) const {
  const int r = std::strcmp(m_s.c_str(), other ? other : "");
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* other) const {
  return win::CompareNoCase(m_s, other ? other : "");
}
