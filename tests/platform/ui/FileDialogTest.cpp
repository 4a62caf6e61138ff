/*
 * Checks the file dialog wrapper against real Qt dialogs and real temporary folders. RunWith swaps
 * in a callback that receives the prepared QFileDialog, picks a file and returns a Qt result code,
 * which DoModal turns into IDOK or IDCANCEL. Filter conversion, case-blind matching, the flags and
 * the move of the working directory are covered. Tests that change the working directory hold a
 * guard, because that directory belongs to the whole process.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTimer>

#include "platform/ui/FileDialog.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Creates an empty file, or empties an existing one; the destructor closes it. A failed assertion
// leaves only this helper, and the calling test goes on.
void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Notes the working directory on construction and restores it on every way out of the test, failed
// assertions included. It must be declared before the first setCurrent, or it would save the wrong
// folder.
struct CwdGuard {
  QString saved = QDir::currentPath();
  ~CwdGuard() { QDir::setCurrent(saved); }
};

int RunWith(CFileDialog& dialog, std::function<int(QFileDialog&)> runner) {
  // The earlier runner is restored after the call, since the callbacks refer to locals of the test
  // that made them.
  auto previous = CFileDialog::SetRunner(std::move(runner));
  const int result = dialog.DoModal();
  CFileDialog::SetRunner(std::move(previous));
  return result;
}

}  // namespace

TEST(FileDialogs, FilterStringsBecomeQtNameFilters) {
  struct Case {
    const char* filter;
    QStringList want;
  };
  // Descriptions and patterns alternate, separated by bars, and a double bar ends the list. In
  // "Texts|*.txt;*.log||" the semicolon becomes a blank and the patterns go into brackets after
  // the description: "Texts (*.txt *.log)".
  const Case cases[] = {
      {"Mpr Files (*.mpr)|*.mpr||", {"Mpr Files (*.mpr)"}},
      {"Mob Files (*.mob)|*.mob|All Files (*.*)|*.*||", {"Mob Files (*.mob)", "All Files (*.*)"}},
      {"Texts|*.txt;*.log||", {"Texts (*.txt *.log)"}},
      {"Odd (*.a)|*.b||", {"Odd (*.b)"}},  // the real patterns win over the description's
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(winui::ConvertFileFilter(c.filter), c.want) << c.filter;
}

TEST(FileDialogs, PatternsMatchRegardlessOfCase) {
  const QString dir = QString::fromStdString(lwtest::TempDir());
  Touch(dir + "/A.MPR");
  Touch(dir + "/b.mpr");
  Touch(dir + "/c.mob");
  QFileSystemModel model;
  model.setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::AllDirs);  // what the dialog sets
  // Files that do not match are hidden instead of greyed out, so the row count holds matches only.
  model.setNameFilterDisables(false);
  model.setNameFilters({"*.mpr"});
  QEventLoop loop;
  // The model reads folders on another thread and reports through this signal. The connection is
  // made before setRootPath so that the signal cannot be missed, and the timer ends the wait after
  // five seconds if it never comes.
  QObject::connect(&model, &QFileSystemModel::directoryLoaded, &loop, &QEventLoop::quit);
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  const QModelIndex root = model.setRootPath(dir);
  loop.exec();
  QStringList names;
  for (int i = 0; i < model.rowCount(root); ++i) names << model.fileName(model.index(i, 0, root));
  // The model's own order is not what is tested. A plain sort puts capitals first, hence "A.MPR"
  // before "b.mpr".
  names.sort();
  EXPECT_EQ(names, (QStringList{"A.MPR", "b.mpr"}));
}

TEST(FileDialogs, ChoosingAFileMovesTheWorkingDirectory) {
  CwdGuard guard;
  const QString start = QString::fromStdString(lwtest::TempDir());
  const QString maps = QString::fromStdString(lwtest::TempDir());
  Touch(maps + "/one.mpr");
  QDir::setCurrent(start);
  CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "Mpr Files (*.mpr)|*.mpr||");
  ASSERT_EQ(RunWith(open,
                    [&](QFileDialog& d) {
                      // A native dialog would not be open to the callback's selectFile and accept
                      // calls.
                      EXPECT_TRUE(d.testOption(QFileDialog::DontUseNativeDialog));
                      d.selectFile(maps + "/one.mpr");
                      // QFileDialog declares accept protected, but it is public in QDialog. The
                      // call is virtual, so QFileDialog's own checks of the chosen file still run.
                      static_cast<QDialog&>(d).accept();
                      return d.result();
                    }),
            IDOK);
  EXPECT_EQ(open.GetPathName(), (maps + "/one.mpr").toStdString());
  EXPECT_EQ(open.GetFileTitle(), "one.mpr");
  // Canonical paths are compared because a temporary folder may be reached through a symbolic
  // link.
  EXPECT_EQ(QDir::currentPath(), QDir(maps).canonicalPath());

  // With OFN_NOCHANGEDIR, and on Cancel, it stays where it is.
  QDir::setCurrent(start);
  CFileDialog keep(TRUE, nullptr, nullptr, OFN_NOCHANGEDIR, "Mpr Files (*.mpr)|*.mpr||");
  RunWith(keep, [&](QFileDialog& d) {
    d.selectFile(maps + "/one.mpr");
    static_cast<QDialog&>(d).accept();
    return d.result();
  });
  CFileDialog cancel(TRUE);
  // Returns the cancel code without choosing a file, so there is no folder to move to.
  EXPECT_EQ(RunWith(cancel, [](QFileDialog&) { return int(QDialog::Rejected); }), IDCANCEL);
  EXPECT_EQ(QDir::currentPath(), QDir(start).canonicalPath());
}

// Shows that Qt leaves the directory alone when a file is accepted; the move seen in the test
// above is therefore the wrapper's own work.
TEST(QtBehaviour, QtFileDialogsLeaveTheWorkingDirectoryAlone) {
  CwdGuard guard;
  const QString start = QString::fromStdString(lwtest::TempDir());
  const QString maps = QString::fromStdString(lwtest::TempDir());
  Touch(maps + "/one.mpr");
  QDir::setCurrent(start);
  QFileDialog d;
  d.setOption(QFileDialog::DontUseNativeDialog);
  d.selectFile(maps + "/one.mpr");
  static_cast<QDialog&>(d).accept();
  EXPECT_EQ(QDir::currentPath(), QDir(start).canonicalPath());
}

TEST(FileDialogs, OpenWithoutMustExistAcceptsANewNameAndSaveAddsTheExtension) {
  CwdGuard guard;
  const QString dir = QString::fromStdString(lwtest::TempDir());
  CFileDialog open(TRUE, nullptr, nullptr, 0, "Mob Files (*.mob)|*.mob||");
  EXPECT_EQ(RunWith(open,
                    [&](QFileDialog& d) {
                      // No such file exists in the fresh folder. With no flags set the name is
                      // accepted all the same.
                      d.selectFile(dir + "/new.mob");
                      static_cast<QDialog&>(d).accept();
                      return d.result();
                    }),
            IDOK);
  CFileDialog must(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "Mob Files (*.mob)|*.mob||");
  EXPECT_EQ(RunWith(must,
                    [&](QFileDialog& d) {
                      // OFN_FILEMUSTEXIST maps to this mode, in which Qt itself turns down names
                      // that do not exist.
                      EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFile);
                      return int(QDialog::Rejected);
                    }),
            IDCANCEL);
  CFileDialog save(FALSE, "mpr", "level", OFN_OVERWRITEPROMPT, "Mpr Files (*.mpr)|*.mpr||");
  RunWith(save, [&](QFileDialog& d) {
    EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
    // The callback looks at the settings and then cancels, so nothing is saved. The default
    // extension arrives as a suffix without a dot, and the overwrite flag leaves Qt's confirmation
    // switched on.
    EXPECT_EQ(d.defaultSuffix(), "mpr");
    EXPECT_FALSE(d.testOption(QFileDialog::DontConfirmOverwrite));
    return int(QDialog::Rejected);
  });
}

// Qt's file dialogs keep their settings under the home's config folder: in a test run that is
// the run's own temporary folder, never the user's.
TEST(FileDialogs, TheirSettingsStayInTheTestRunsOwnFolder) {
  const QString root = QDir(QString::fromStdString(lwtest::TempDir()) + "/..").canonicalPath();
  EXPECT_TRUE(QDir::homePath().startsWith(root + "/")) << QDir::homePath().toStdString();
  {
    // QFileDialog writes its settings when it is destroyed, so this block has to close before the
    // file is looked for.
    QFileDialog d;
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.selectFile(root + "/x.mpr");
    static_cast<QDialog&>(d).accept();
  }
  const QString settings = root + "/home/.config/QtProject.conf";
  EXPECT_TRUE(QFile::exists(settings)) << settings.toStdString();
}
