/*
 * Derives the script file's path: "isle.mobj" gives "c:\isle_script.txt"; only the last extension
 * goes.
 */
#include "app/FixedFiles.h"

CString ScriptFileName(const CString& objectFileTitle) {
  const int dot = objectFileTitle.ReverseFind('.');
  const CString stem = dot < 0 ? objectFileTitle : objectFileTitle.Left(dot);
  return CString("c:\\") + stem + "_script.txt";
}
