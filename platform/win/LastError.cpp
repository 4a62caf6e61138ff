/*
 * Keeps a last error code for each thread, translates errno values into such codes and turns codes
 * into English sentences. Failure sites store a code with SetLastError or SetLastErrorFromErrno; a
 * caller reads it with GetLastError and can pass it to FormatMessageA for the text. FormatMessageA
 * takes that text from SystemErrorText, or from the caller's own string, and delivers it in the
 * caller's buffer or in a new block that LocalFree releases.
 */
#include "platform/win/LastError.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
// Thread-local, so a failure on one thread cannot replace the code another is about to read.
thread_local DWORD t_lastError = ERROR_SUCCESS;
}  // namespace

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

namespace win {

// Several errno values share a code, so the way back is lost: EACCES, EPERM, EROFS and EISDIR all
// become ERROR_ACCESS_DENIED.
DWORD ErrnoToWin32(int err) {
  switch (err) {
    case 0:
      return ERROR_SUCCESS;
    // A missing folder along the path also reports ENOENT, so it too gives "file not found"; the
    // path code here comes from ENOTDIR alone.
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EIO:
      return ERROR_GEN_FAILURE;
    case EBUSY:
    // ETXTBSY means the file is a program being run, which comes closest to a file in use
    // elsewhere.
    case ETXTBSY:
      return ERROR_SHARING_VIOLATION;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    // An exhausted quota and a file grown past the size limit are reported as a full disk as well.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ELOOP:
      return ERROR_BAD_PATHNAME;
    case ESPIPE:
    case EOVERFLOW:
      return ERROR_NEGATIVE_SEEK;
    // An unlisted errno gets the same code as EIO, so a failure never turns into ERROR_SUCCESS.
    default:
      return ERROR_GEN_FAILURE;
  }
}

// The caller passes errno as an argument, so it is captured before other calls can change it.
DWORD SetLastErrorFromErrno(int err) {
  DWORD code = ErrnoToWin32(err);
  SetLastError(code);
  return code;
}

// The cases hold bare sentences and the line break is added once at the end, so a new case should
// leave it out.
std::string SystemErrorText(DWORD code) {
  const char* text = nullptr;
  switch (code) {
    case ERROR_SUCCESS:
      text = "The operation completed successfully.";
      break;
    case ERROR_INVALID_FUNCTION:
      text = "Incorrect function.";
      break;
    case ERROR_FILE_NOT_FOUND:
      text = "The system cannot find the file specified.";
      break;
    case ERROR_PATH_NOT_FOUND:
      text = "The system cannot find the path specified.";
      break;
    case ERROR_TOO_MANY_OPEN_FILES:
      text = "The system cannot open the file.";
      break;
    case ERROR_ACCESS_DENIED:
      text = "Access is denied.";
      break;
    case ERROR_INVALID_HANDLE:
      text = "The handle is invalid.";
      break;
    case ERROR_NOT_ENOUGH_MEMORY:
      text = "Not enough memory is available.";
      break;
    case ERROR_NO_MORE_FILES:
      text = "There are no more files.";
      break;
    case ERROR_WRITE_FAULT:
      text = "The system cannot write to the device.";
      break;
    case ERROR_READ_FAULT:
      text = "The system cannot read from the device.";
      break;
    case ERROR_GEN_FAILURE:
      text = "A device attached to the system is not functioning.";
      break;
    case ERROR_SHARING_VIOLATION:
      text = "The file is being used by another process.";
      break;
    case ERROR_LOCK_VIOLATION:
      text = "A part of the file is locked by another process.";
      break;
    case ERROR_HANDLE_EOF:
      text = "Reached the end of the file.";
      break;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
      text = "There is not enough space on the disk.";
      break;
    case ERROR_NOT_SUPPORTED:
      text = "The request is not supported.";
      break;
    case ERROR_FILE_EXISTS:
      text = "The file exists.";
      break;
    case ERROR_INVALID_PARAMETER:
      text = "The parameter is incorrect.";
      break;
    case ERROR_INSUFFICIENT_BUFFER:
      text = "The data area passed is too small.";
      break;
    case ERROR_INVALID_NAME:
      text = "The file name or folder name is not valid.";
      break;
    case ERROR_NEGATIVE_SEEK:
      text = "The file position is not valid.";
      break;
    case ERROR_DIR_NOT_EMPTY:
      text = "The folder is not empty.";
      break;
    case ERROR_BAD_PATHNAME:
      text = "The path is not valid.";
      break;
    case ERROR_ALREADY_EXISTS:
      text = "The file or folder already exists.";
      break;
    case ERROR_FILENAME_EXCED_RANGE:
      text = "The file name is too long.";
      break;
    case ERROR_MORE_DATA:
      text = "More data is available.";
      break;
    case ERROR_DIRECTORY:
      text = "The folder name is not valid.";
      break;
    case ERROR_BADKEY:
      text = "The registry key is not valid.";
      break;
    case ERROR_CANTOPEN:
      text = "The registry key could not be opened.";
      break;
    case ERROR_CANTREAD:
      text = "The registry key could not be read.";
      break;
    case ERROR_CANTWRITE:
      text = "The registry key could not be written.";
      break;
    default:
      // Returned directly because the text is built at run time; text could only point into a
      // temporary string that is gone by the final return.
      return "Unknown system error " + std::to_string(code) + ".\n";
  }
  return std::string(text) + "\n";
}

}  // namespace win

// The system table wins when both source flags are set. The language and the arguments are
// ignored, and inserts such as %1 stay in the text as they are, with or without
// FORMAT_MESSAGE_IGNORE_INSERTS.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD, LPSTR buffer, DWORD size,
                     void*) {
  std::string text;
  if (flags & FORMAT_MESSAGE_FROM_SYSTEM) {
    text = win::SystemErrorText(messageId);
  } else if ((flags & FORMAT_MESSAGE_FROM_STRING) && source) {
    text = static_cast<const char*>(source);
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Both delivery modes write through buffer, so the check comes before they part.
  if (!buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    // The block must come from malloc because LocalFree hands it to free.
    char* block = static_cast<char*>(std::malloc(text.size() + 1));
    if (!block) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    std::memcpy(block, text.c_str(), text.size() + 1);
    *reinterpret_cast<char**>(buffer) = block;
    return static_cast<DWORD>(text.size());
  }
  // Nothing is cut short: a text that does not fit fails with the buffer untouched. "Access is
  // denied." and its line break are 18 characters, so size must be at least 19.
  if (size < text.size() + 1) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

// A null block is fine, since free ignores it; the null result is the Win32 sign of success.
HLOCAL LocalFree(HLOCAL block) {
  std::free(block);
  return nullptr;
}
