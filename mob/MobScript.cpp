#include "mob/MobScript.h"

void ScrambleScript(BYTE* buffer, DWORD length, DWORD seed) {
  DWORD x = seed;
  for (DWORD i = 0; i < length; ++i) {
    x = x * 214013u + 2531011u;
    buffer[i] ^= BYTE(x >> 16);
  }
}

CString ScriptFileName(const CString& objectFileTitle) {
  const int dot = objectFileTitle.ReverseFind('.');
  const CString stem = dot < 0 ? objectFileTitle : objectFileTitle.Left(dot);
  return CString("c:\\") + stem + "_script.txt";
}

ScriptNameSearch::ScriptNameSearch(const std::optional<std::string>& text) {
  if (text) m_lowerText = CString(*text).MakeLower();
}

bool ScriptNameSearch::Contains(const CString& name) const {
  if (!m_lowerText) return false;
  CString lowerName(name);
  return m_lowerText->Find(lowerName.MakeLower()) >= 0;
}
