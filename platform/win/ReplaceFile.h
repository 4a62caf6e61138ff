#pragma once
// Replacing a file's contents so that a failure never destroys the file being replaced: the new
// bytes go into a new file beside it, every write is checked, the file is made durable, and only
// then is it renamed over the old one.
#include <cstddef>
#include <string>

#include "platform/win/FileException.h"
#include "platform/win/Types.h"

namespace win {

// A new file beside a target that takes the target's place only when it is finished. A target
// that is a symbolic link is followed to the file the chain of links names (a dangling link to
// the file it would name), so the links stay and that file gets the new contents. The new file is
// made in the folder of that file, named "<name>.landwright-XXXXXX" after it so that one left by a
// save that never ended shows whose it is, with the target's owner, group (as far as the process
// may give them) and permissions, or those a new file gets. Until it is renamed over the target,
// destroying the object or any failure removes the new file, also when the folder was moved or
// renamed meanwhile.
class FileBeside {
 public:
  FileBeside() = default;
  ~FileBeside();
  FileBeside(FileBeside&& other) noexcept;
  FileBeside& operator=(FileBeside&& other) noexcept;

  // Makes the new, empty file for target (a host path). A read-only target (no owner write bit:
  // the mode bits decide, so this holds for root too) and one that is not a plain file are
  // refused with EACCES, as the platform refuses to write them. false with errno set.
  bool Open(const std::string& target);
  // The open file to write to.
  int Descriptor() const { return m_fd; }
  // Writes all of size bytes at the current position; false with errno set.
  bool Write(const void* data, std::size_t size);
  // Makes the written bytes durable and closes the file. false with errno set, the new file gone.
  bool Finish();
  // Renames the file over its target, finishing it first when that was not done. false with
  // errno set, the new file gone.
  bool Replace();
  // Removes the new file unless it has replaced its target.
  void Discard();

  // The new file's name and the name of the file it replaces, both in the same folder.
  const std::string& TemporaryName() const { return m_temporaryName; }
  const std::string& TargetName() const { return m_targetName; }

 private:
  int m_folder = -1;
  int m_fd = -1;
  std::string m_targetName;
  std::string m_temporaryName;
};

// Writes size bytes as the whole new contents of fileName (resolved as CFile::Open resolves
// names; a file that does not exist yet is made) through a FileBeside. On failure the new file
// is removed, the old one is as it was, the thread's last error is set, error (when given) is
// filled, and the result is FALSE.
BOOL ReplaceFileContents(LPCSTR fileName, const void* data, std::size_t size,
                         CFileException* error = nullptr);

}  // namespace win
