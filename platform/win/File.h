#pragma once
// The class library's binary file over a POSIX descriptor. Names go through win::HostPath.
// Open returns FALSE and fills the given exception without throwing; Read, Write, Seek, SetLength,
// Flush and Close throw CFileException by value on an error (and set the thread's last error).
// A short read at the end of the file is not an error. No newline conversion in any mode; the
// share flags cannot be enforced here and are accepted and ignored.

#include <string>

#include "platform/win/CString.h"
#include "platform/win/FileException.h"
#include "platform/win/Types.h"

class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  CFile() = default;
  // Opens or throws the exception Open would have filled.
  CFile(LPCSTR fileName, UINT openFlags);
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  virtual BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr);
  // Reads up to count bytes; fewer only at the end of the file.
  virtual UINT Read(void* buffer, UINT count);
  // Writes all count bytes or throws.
  virtual void Write(const void* buffer, UINT count);
  // Returns the new position; a position before the start throws badSeek.
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG newLength);
  virtual ULONGLONG GetPosition() const;
  // Makes the written bytes durable (fsync).
  virtual void Flush();
  virtual void Close();
  // Closes without throwing.
  virtual void Abort();

  bool IsOpen() const { return m_fd >= 0; }
  // The name as passed to Open, the file name part of it, and the same with its extension (the
  // title), and the absolute path of the file opened.
  CString GetFileName() const;
  CString GetFileTitle() const;
  CString GetFilePath() const;

 private:
  [[noreturn]] void Throw(int err) const;
  void RequireOpen() const;

  int m_fd = -1;
  CString m_strFileName;
  std::string m_hostPath;
};
