#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace lwtest {
namespace {
std::unique_ptr<win::MessageBoxRecorder> g_recorder;
std::unique_ptr<QTemporaryDir> g_root;
int g_counter = 0;
}  // namespace

void PrepareEnvironment(const char*) {
  g_root = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/landwright-test-XXXXXX");
  const std::string root = g_root->path().toStdString();
  setenv("LANDWRIGHT_REGISTRY", (root + "/registry.ini").c_str(), 1);
  setenv("LANDWRIGHT_DATA_DIR", (root + "/data").c_str(), 1);
  g_recorder = std::make_unique<win::MessageBoxRecorder>();
}

win::MessageBoxRecorder& Boxes() { return *g_recorder; }

std::string TempDir() {
  const std::string dir = g_root->path().toStdString() + "/t" + std::to_string(++g_counter);
  QDir().mkpath(QString::fromStdString(dir));
  return dir;
}

}  // namespace lwtest
