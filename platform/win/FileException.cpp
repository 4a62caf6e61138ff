/*
 * Maps errno values to the exception's causes, and causes to sentences for the user. CFile calls
 * ErrnoToCause when a system call fails and puts the result in the exception, whose
 * GetErrorMessage later builds the text round the file name. Several errno values share one cause,
 * so the cause alone does not tell which error occurred; CFile passes a system error code beside
 * it.
 */
#include "platform/win/FileException.h"

#include <cerrno>

int CFileException::ErrnoToCause(int err) {
  switch (err) {
    case 0:
      return none;
    case ENOENT:
      return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    // EINVAL counts as a bad path here, so a caller that means a failed seek must pass ESPIPE
    // instead, as CFile::Seek does.
    case EINVAL:
      return badPath;
    case EMFILE:
    case ENFILE:
      return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBADF:
      return accessDenied;
    case ESPIPE:
    case EOVERFLOW:
      return badSeek;
    case EIO:
      return hardIO;
    case EBUSY:
    case ETXTBSY:
      return sharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return diskFull;
    // An errno not listed above, such as ENOMEM, ends up here.
    default:
      return genericException;
  }
}

BOOL CFileException::GetErrorMessage(LPSTR buffer, UINT maxChars, UINT*) const {
  // The quotes belong to a real name; without one the sentence still reads well, as in "Access to
  // an unnamed file was denied."
  const std::string name =
      m_strFileName.IsEmpty() ? std::string("an unnamed file") : "\"" + m_strFileName.str() + "\"";
  std::string text;
  // Also covers causes that ErrnoToCause does not return, such as invalidFile, which
  // CFile::RequireOpen sets directly.
  switch (m_cause) {
    case none:
      text = "No error occurred while accessing " + name + ".";
      break;
    case fileNotFound:
      text = "The file " + name + " was not found.";
      break;
    case badPath:
      text = "All or part of the path " + name + " is not valid.";
      break;
    case tooManyOpenFiles:
      text = "Too many files are open, so " + name + " could not be opened.";
      break;
    case accessDenied:
      text = "Access to " + name + " was denied.";
      break;
    case invalidFile:
      text = "The file " + name + " is not open or not valid.";
      break;
    case removeCurrentDir:
      text = "The current folder cannot be removed while accessing " + name + ".";
      break;
    case directoryFull:
      text = "The folder is full, so " + name + " could not be made.";
      break;
    case badSeek:
      text = "A seek in " + name + " failed.";
      break;
    case hardIO:
      text = "A hardware error occurred while accessing " + name + ".";
      break;
    case sharingViolation:
      text = "A sharing violation occurred while accessing " + name + ".";
      break;
    case lockViolation:
      text = "A locking violation occurred while accessing " + name + ".";
      break;
    case diskFull:
      text = "The disk is full while accessing " + name + ".";
      break;
    case endOfFile:
      text = "The end of " + name + " was reached unexpectedly.";
      break;
    default:
      text = "An unexpected error occurred while accessing " + name + ".";
      break;
  }
  return CopyMessage(text.c_str(), buffer, maxChars);
}
