#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace lwtest {
namespace {
std::unique_ptr<win::MessageBoxRecorder> g_recorder;
std::unique_ptr<QTemporaryDir> g_root;
std::string g_rootPath;
int g_counter = 0;

// The folder in which a test program's run keeps everything; a death test's child (the program
// started again, which ends without running destructors) works inside its parent's.
constexpr const char* kRootVariable = "LANDWRIGHT_TEST_ROOT";
}  // namespace

void PrepareEnvironment(const char*) {
  const char* parentRoot = std::getenv(kRootVariable);
  if (!GTEST_FLAG_GET(internal_run_death_test).empty() && parentRoot != nullptr) {
    // A folder of its own inside the parent's, so that its TempDir names meet none of the
    // parent's; the parent removes it with its own.
    g_rootPath = std::string(parentRoot) + "/death-test-" + std::to_string(getpid());
    QDir().mkpath(QString::fromStdString(g_rootPath));
  } else {
    g_root = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/landwright-test-XXXXXX");
    g_rootPath = g_root->path().toStdString();
    setenv(kRootVariable, g_rootPath.c_str(), 1);
  }
  const std::string& root = g_rootPath;
  setenv("LANDWRIGHT_REGISTRY", (root + "/registry.ini").c_str(), 1);
  setenv("LANDWRIGHT_DATA_DIR", (root + "/data").c_str(), 1);
  // Nothing a test runs (Qt's file dialogs keep their settings, fontconfig and Mesa their caches)
  // may write into the user's own home.
  const std::pair<const char*, const char*> homes[] = {
      {"HOME", "/home"},          {"XDG_CONFIG_HOME", "/home/.config"},
      {"XDG_DATA_HOME", "/home/.local/share"}, {"XDG_STATE_HOME", "/home/.local/state"},
      {"XDG_CACHE_HOME", "/home/.cache"},      {"XDG_RUNTIME_DIR", "/runtime"}};
  for (const auto& [name, place] : homes) {
    const std::string path = root + place;
    QDir().mkpath(QString::fromStdString(path));
    setenv(name, path.c_str(), 1);
  }
  ::chmod((root + "/runtime").c_str(), 0700);
  g_recorder = std::make_unique<win::MessageBoxRecorder>();
}

win::MessageBoxRecorder& Boxes() { return *g_recorder; }

std::string TempDir() {
  const std::string dir = g_rootPath + "/t" + std::to_string(++g_counter);
  QDir().mkpath(QString::fromStdString(dir));
  return dir;
}

}  // namespace lwtest
