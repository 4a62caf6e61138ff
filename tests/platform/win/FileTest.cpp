/*
 * Runs CFile against real files in a temporary folder: reading, creating, seeking, failure reports
 * and the way names are turned into host paths. Two small helpers read and write the same files
 * through standard streams, so that CFile is checked from outside. Open reports a failure through
 * its result and an optional exception object, while the constructor, reading, writing and seeking
 * throw CFileException.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/win/File.h"
#include "platform/win/LastError.h"
#include "platform/win/Paths.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The temporary stream closes at the end of the statement, so the bytes are on disk before the
// caller opens the file.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The buffer starts full of 0x7F, so the text ends early only where GetErrorMessage itself wrote a
// NUL; c_str then cuts the result there.
std::string Message(const CException& e, UINT max = 1024) {
  std::string buf(max, '\x7f');
  e.GetErrorMessage(buf.data(), max);
  return buf.c_str();
}

}  // namespace

TEST(File, ShortReadAtEndIsNotAnError) {
  const std::string path = lwtest::TempDir() + "/a.bin";
  WriteBytes(path, "abcde");
  CFile f;
  ASSERT_TRUE(f.Open(path.c_str(), CFile::modeRead | CFile::typeBinary));
  char buf[16] = {};
  EXPECT_EQ(f.Read(buf, 3), 3u);
  // Only two of the five bytes are left, so the count is 2 and the position stops at 5.
  EXPECT_EQ(f.Read(buf, 16), 2u);
  EXPECT_EQ(std::string(buf, 2), "de");
  EXPECT_EQ(f.Read(buf, 16), 0u);
  EXPECT_EQ(f.GetLength(), 5u);
  EXPECT_EQ(f.GetPosition(), 5u);
}

TEST(File, OpenFailureFillsTheExceptionWithoutThrowing) {
  const std::string dir = lwtest::TempDir();
  const std::string missing = dir + "/missing.mpr";
  CFile f;
  CFileException e;
  // Cleared first, so the later check proves that Open set the code.
  SetLastError(0);
  EXPECT_FALSE(f.Open(missing.c_str(), CFile::modeRead, &e));
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(e.m_lOsError, static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(e.m_strFileName, missing.c_str());
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_NE(Message(e).find(missing), std::string::npos);
  EXPECT_FALSE(f.Open(missing.c_str(), CFile::modeRead));  // no exception object at all
  EXPECT_FALSE(f.Open(dir.c_str(), CFile::modeRead, &e));  // a folder is no file
  EXPECT_EQ(e.m_cause, CFileException::accessDenied);
  // Nor is a named pipe, which must not keep the open waiting for a writer.
  const std::string pipe = dir + "/pipe.res";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(f.Open(pipe.c_str(), CFile::modeRead, &e));
  EXPECT_EQ(e.m_cause, CFileException::accessDenied);
  // The constructor has no result to return, so here the same failure is thrown.
  EXPECT_THROW(CFile(missing.c_str(), CFile::modeRead), CFileException);
}

TEST(File, MessageIsCutTo1023CharactersAndANul) {
  CFileException e(CFileException::fileNotFound, 2, std::string(3000, 'n').c_str());
  const std::string m = Message(e, 1024);
  EXPECT_EQ(m.size(), 1023u);
  EXPECT_EQ(Message(e, 1), "");
  char none[4] = "abc";
  EXPECT_FALSE(e.GetErrorMessage(none, 0));
  EXPECT_STREQ(none, "abc");
}

TEST(File, CreateTruncatesUnlessNoTruncate) {
  const std::string path = lwtest::TempDir() + "/s.txt";
  WriteBytes(path, "0123456789");
  {
    // Opening leaves the position at 0, so ab replaces 01 and the rest stays. The block closes the
    // file before it is read back.
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::modeNoTruncate);
    f.Write("ab", 2);
  }
  EXPECT_EQ(ReadBytes(path), "ab23456789");
  {
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    f.Write("x\r\ny\n", 5);  // bytes go out unchanged
  }
  EXPECT_EQ(ReadBytes(path), "x\r\ny\n");
}

TEST(File, SeekPastEndZeroFillsAndBeforeStartThrows) {
  const std::string path = lwtest::TempDir() + "/g.bin";
  CFile f(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
  f.Write("A", 1);
  // Seeking alone goes past the one byte of the file; the write at 4 then leaves offsets 1 to 3 as
  // zeros.
  EXPECT_EQ(f.Seek(4, CFile::begin), 4u);
  f.Write("B", 1);
  // ReadBytes opens the file a second time while f is still open, so the data must be handed over
  // first.
  f.Flush();
  EXPECT_EQ(ReadBytes(path), std::string("A\0\0\0B", 5));
  EXPECT_EQ(f.Seek(-1, CFile::end), 4u);
  try {
    // The position is 4, so this would land at -6.
    f.Seek(-10, CFile::current);
    FAIL() << "no throw";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::badSeek);
    EXPECT_EQ(e.m_strFileName, path.c_str());
  }
}

TEST(File, ReadingAWriteOnlyOrClosedFileThrows) {
  const std::string path = lwtest::TempDir() + "/w.bin";
  CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
  char c;
  EXPECT_THROW(f.Read(&c, 1), CFileException);
  f.Close();
  f.Close();  // closing twice is harmless
  try {
    f.Write("x", 1);
    FAIL() << "no throw";
  } catch (const CException& e) {  // the dispatcher's catch
    // The reference cast throws if the object is another kind of exception, so the test also
    // checks the thrown type.
    EXPECT_EQ(dynamic_cast<const CFileException&>(e).m_cause, CFileException::invalidFile);
  }
}

TEST(File, NamesResolveWithoutRegardToCase) {
  const std::string root = lwtest::TempDir();
  ASSERT_EQ(::mkdir((root + "/Game").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((root + "/Game/RES").c_str(), 0755), 0);
  WriteBytes(root + "/Game/RES/Camera.BMP", "bm");
  // On Linux a backslash is an ordinary character in a name, so this is one file inside Game, not
  // a file in a folder called exact.
  WriteBytes(root + "/Game/exact\\name", "raw");
  ASSERT_EQ(::mkdir((root + "/Game/a\\b").c_str(), 0755), 0);  // a folder named with a '\'
  WriteBytes(root + "/Game/a\\b/x.mp", "bs");

  struct Case {
    std::string name;
    const char* want;  // contents, or null when the open must fail
  } cases[] = {
      {root + "/Game/RES/Camera.BMP", "bm"},   {root + "/game/res/camera.bmp", "bm"},
      {root + "/GAME\\res\\CAMERA.bmp", "bm"},  // the program's own '\' names
      {root + "/Game/exact\\name", "raw"},      // a real '\' in a name is kept
      {root + "/game/a\\b\\X.mp", "bs"},        // ... also with the program's '\' after it
      {root + "/game/res/camera.bm", nullptr}, {root + "/game/nothere/camera.bmp", nullptr},
  };
  for (const auto& c : cases) {
    CFile f;
    const BOOL ok = f.Open(c.name.c_str(), CFile::modeRead);
    ASSERT_EQ(ok, c.want != nullptr) << c.name;
    if (!ok) continue;
    char buf[8] = {};
    f.Read(buf, sizeof buf);
    EXPECT_STREQ(buf, c.want) << c.name;
  }

  // Creating goes into the folder that exists, and overwrites a file spelt otherwise.
  {
    // The file on disk is Camera.BMP, so this must open and truncate that one rather than add a
    // second spelling.
    CFile f((root + "/game/Res/camera.bmp").c_str(), CFile::modeCreate | CFile::modeWrite);
    f.Write("new", 3);
    CFile g((root + "/GAME/res/New.txt").c_str(), CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(g.GetFileTitle(), "New.txt");
  }
  EXPECT_EQ(ReadBytes(root + "/Game/RES/Camera.BMP"), "new");
  EXPECT_EQ(ReadBytes(root + "/Game/RES/New.txt"), "");
}

TEST(File, FixedPlacesLandInThePrivateFolder) {
  const std::string folder = win::PrivateFolder();
  ASSERT_FALSE(folder.empty());
  struct stat st;
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  {
    CFile f("c:\\copyobjtmpfile001.mobj", CFile::modeCreate | CFile::modeWrite);
    f.Write("obj", 3);
    EXPECT_EQ(f.GetFilePath(), (folder + "/copyobjtmpfile001.mobj").c_str());
  }
  EXPECT_EQ(ReadBytes(folder + "/copyobjtmpfile001.mobj"), "obj");
  // A name taken from a file must not climb out of the folder.
  for (const char* bad :
       {"c:\\..\\evil_script.txt", "c:\\a/b_script.txt", "c:\\..", "c:\\sub\\x_script.txt"}) {
    // Four forms are refused alike with badPath: a step to the parent, a slash inside the name, a
    // bare .. and a subfolder.
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open(bad, CFile::modeCreate | CFile::modeWrite, &e)) << bad;
    EXPECT_EQ(e.m_cause, CFileException::badPath) << bad;
  }
}
