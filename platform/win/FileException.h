#pragma once
// The class library's file exception: a cause, the system's error code and the file's name.
// CFile::Open fills one without throwing; CFile's reads, writes, seeks and Close throw one by
// value (catch it as const CException& or const CFileException&).

#include <string>

#include "platform/win/CString.h"
#include "platform/win/Exception.h"

class CFileException : public CException {
 public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };

  CFileException() = default;
  explicit CFileException(int cause, LONG osError = -1, const char* fileName = nullptr)
      : m_cause(cause), m_lOsError(osError), m_strFileName(fileName ? fileName : "") {}

  // The cause for a C library errno value.
  static int ErrnoToCause(int err);

  // "The file ... was not found." and the like: the cause and the file name, at most
  // maxChars - 1 characters (1023 in the editor's 1024-byte buffers) and a NUL.
  BOOL GetErrorMessage(LPSTR buffer, UINT maxChars, UINT* helpContext = nullptr) const override;

  int m_cause = none;
  LONG m_lOsError = -1;
  CString m_strFileName;
};
