#pragma once
// The level script of an object file: scrambled with the C runtime's rand() sequence from a seed
// stored in its section, and edited as a text file in the per-user private folder.
#include <cstddef>
#include <optional>
#include <string>

#include "platform/win/CString.h"
#include "platform/win/Types.h"

inline constexpr DWORD kScrambledScriptMagic = 0xACCEECCB;

// Scrambles or unscrambles length bytes in place: x = seed, then for each byte x = x * 214013 +
// 2531011 (mod 2^32) and the byte is XORed with bits 16 to 23 of x. Its own inverse.
void ScrambleScript(BYTE* buffer, DWORD length, DWORD seed);

// "c:\" + the title up to its last '.' (the whole title when it has none) + "_script.txt".
CString ScriptFileName(const CString& objectFileTitle);

// Names looked up in a level script's text, letter case ignored. The text is lower-cased once,
// so that a run over many objects reads the script only once. Without a text no name is found;
// an empty name occurs in any text.
class ScriptNameSearch {
 public:
  explicit ScriptNameSearch(const std::optional<std::string>& text);
  bool Contains(const CString& name) const;

 private:
  std::optional<CString> m_lowerText;
};
