/*
 * Checks that constructing an error or warning shows exactly one message box, and that errors
 * escaping to the outermost handler end the program with the error status. The first tests read
 * boxes from the shared test recorder, which has to be cleared before each report. Tests of
 * program exit run in a forked child instead, which sends its boxes and a destructor's message
 * through a pipe, so the parent can check both their text and their order.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/d3d/D3DTypes.h"
#include "platform/win/LastError.h"
#include "platform/win/MessageBox.h"
#include "services/Error.h"
#include "tests/support/TestEnvironment.h"

namespace {

struct Expected {
  const char* caption;
  std::string text;
  UINT type;
};

void ExpectOneBox(const Expected& want) {
  const auto& boxes = lwtest::Boxes().Boxes();
  // ASSERT_EQ returns from this helper on a mismatch, so an empty list is never indexed.
  ASSERT_EQ(boxes.size(), 1u) << want.text;
  EXPECT_EQ(boxes[0].caption, want.caption);
  EXPECT_EQ(boxes[0].text, want.text);
  EXPECT_EQ(boxes[0].type, want.type);
  EXPECT_EQ(boxes[0].owner, nullptr);
}

}  // namespace

TEST(Error, EveryFormShowsItsBoxOnce) {
  const CFileException fe(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, "a.mpr");
  char feText[1024];
  // The expected text comes from the exception itself, so the cases do not depend on the wording
  // of its message.
  fe.GetErrorMessage(feText, sizeof feText);

  struct Case {
    std::function<void()> report;
    Expected want;
  } cases[] = {
      {[] { Error("Bad file"); }, {"Error", "Bad file", MB_ICONERROR}},
      {[] { Error("Wrong format", "x.mpr"); }, {"Error", "Wrong format x.mpr", MB_ICONERROR}},
      {[] { Error("Wrong format", ""); }, {"Error", "Wrong format ", MB_ICONERROR}},
      {[] {
         // Set immediately before the report, because this overload takes its text from the
         // thread's last error and a call in between could change it.
         SetLastError(ERROR_ACCESS_DENIED);
         Error("ResourceOperations", 120);
       },
       {"System error", win::SystemErrorText(5) + "\nFile ResourceOperations\nLine 120",
        MB_ICONERROR}},
      {[] {
         // Zero is not treated as nothing to report: the box carries the system's success text.
         SetLastError(0);
         Error("ResourceOperations", 7);
       },
       {"System error", "The operation completed successfully.\n\nFile ResourceOperations\nLine 7",
        MB_ICONERROR}},
      {[&] { Error(fe, "MapDoc", 42); },
       {"File exception error", std::string(feText) + "\nFile MapDoc\nLine 42", MB_ICONERROR}},
      {[&] { Error(&fe, "MapDoc", 43); },
       {"File exception error", std::string(feText) + "\nFile MapDoc\nLine 43", MB_ICONERROR}},
      {[] { Error("Wrong field", "ObjectParser", 1000); },
       {"Error", "Wrong field\nFile ObjectParser\nLine 1000", MB_ICONERROR}},
      {[] { Error("Failed Draw", "Terrain", 5, D3DERR_INVALIDCALL); },
       {"DirectX error",
        "Failed Draw\nFile Terrain\nLine 5\nDirectX Error String: D3DERR_INVALIDCALL",
        MB_ICONERROR}},
      {[] { Warning("Needed to open mpr"); }, {"Warning", "Needed to open mpr", MB_ICONWARNING}},
      {[] { Warning("Missing texture", "a.dds"); },
       {"Warning", "Missing texture a.dds", MB_ICONWARNING}},
  };
  for (const auto& c : cases) {
    lwtest::Boxes().Clear();
    c.report();
    ExpectOneBox(c.want);
  }
}

TEST(Error, CopyingOrThrowingShowsNothingMore) {
  lwtest::Boxes().Clear();
  try {
    // The box appears here, on construction; the copy, the throw and the copy in the handler must
    // add none.
    Error e("Once");
    Error copy = e;
    throw copy;
  } catch (const Error& caught) {
    Error again = caught;
    (void)again;
  }
  ASSERT_EQ(lwtest::Boxes().Boxes().size(), 1u);
  EXPECT_EQ(lwtest::Boxes().Boxes()[0].text, "Once");
}

TEST(Error, FileExceptionTextIsCutTo1023Characters) {
  lwtest::Boxes().Clear();
  // The 2000-character path makes the message overflow; 1023 characters remain, and the file and
  // line suffix is added after the cut, so it survives whole.
  const CFileException fe(CFileException::accessDenied, 5, std::string(2000, 'p').c_str());
  Error(fe, "MapDoc", 1);
  const std::string& text = lwtest::Boxes().Boxes().at(0).text;
  EXPECT_EQ(text.size(), 1023u + std::string("\nFile MapDoc\nLine 1").size());
}

namespace {

// Runs body under the outermost handler in a child process whose boxes (and one destructor on
// the unwound path) are written to a pipe; returns the exit status and what the pipe got.
std::pair<int, std::string> RunInChild(const std::function<int()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return {-1, "pipe"};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const int out = fds[1];
    auto say = [out](const std::string& s) {
      // Status 99 marks a failed pipe write. _exit ends the child without running the exit
      // handlers and stream flushes it inherited from the parent.
      if (::write(out, s.data(), s.size()) < 0) ::_exit(99);
    };
    // Installed after the fork, so the parent's presenter is untouched.
    win::SetMessageBoxPresenter([say](const win::MessageBoxRequest& r) {
      say("box:" + r.caption + ":" + r.text + "\n");
      return IDOK;
    });
    struct Witness {
      std::function<void(const std::string&)> say;
      // Its line in the pipe shows whether, and when, the stack inside the handler was unwound.
      ~Witness() { say("unwound\n"); }
    };
    const int status = RunOutermost([&] {
      Witness witness{say};
      return body();
    });
    ::_exit(status);
  }
  ::close(fds[1]);
  std::string got;
  char buf[256];
  // Reading ends once every write end is closed, hence the close of the parent's copy above. The
  // pipe is drained before waiting, since a child blocked on a full pipe would never exit.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
    got.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  // A child killed by a signal has no exit status and gives -1.
  return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, got};
}

}  // namespace

TEST(Error, AThrownErrorEndsTheProgramAfterItsOneBox) {
  auto [status, got] = RunInChild([]() -> int { throw Error("Direct3D 9.0c not installed"); });
  EXPECT_EQ(status, kErrorExitStatus);
  EXPECT_NE(status, 0);
  // The box comes first because constructing the Error shows it before the throw starts unwinding.
  EXPECT_EQ(got, "box:Error:Direct3D 9.0c not installed\nunwound\n");
}

TEST(Error, AnErrorOnlyShownLeavesTheProgramRunning) {
  auto [status, got] = RunInChild([] {
    Error("Wrong format", "a.mob");  // shown, dropped; the operation returns failure
    return 0;
  });
  EXPECT_EQ(status, 0);
  // Here the witness is destroyed by the normal return, not by an exception.
  EXPECT_EQ(got, "box:Error:Wrong format a.mob\nunwound\n");
}

TEST(Error, AClassLibraryExceptionEscapingStartUpShowsItsBoxAndEnds) {
  auto [status, got] =
      RunInChild([]() -> int { throw CFileException(CFileException::hardIO, 31, "x.res"); });
  EXPECT_EQ(status, kErrorExitStatus);
  // The order is reversed: this exception shows nothing when built, so the handler raises the box
  // after unwinding. rfind with position 0 tests for a prefix.
  EXPECT_EQ(got.rfind("unwound\nbox:Landwright:", 0), 0u) << got;
  EXPECT_NE(got.find("x.res"), std::string::npos);
}
