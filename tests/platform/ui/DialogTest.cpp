/*
 * Scripts whole dialog sessions without a user. RunDialog installs a callback as the modal runner,
 * DoModal hands it the initialised dialog, and the callback types, clicks or sends keys before the
 * result code and the bound fields are checked. Fields travel through DoDataExchange in both
 * directions: members to controls on initialisation, controls to members on OK. Other tests cover
 * accelerators, message boxes opened from a dialog, and the stock Qt behaviour that the wrapper
 * has to correct.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>

#include "platform/ui/Button.h"
#include "platform/ui/CommandBars.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/QtMessageBox.h"
#include "platform/ui/SliderCtrl.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Binds a string, an unsigned and a float member to three edit controls, so one dialog exercises
// three kinds of text exchange. The initial values double as the texts expected before anything is
// typed.
class NewTerrainLike : public CDialog {
 public:
  NewTerrainLike() : CDialog(159) {}
  std::string name = "none";
  UINT x = 4;
  float f = 37.8f;
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 1095, name);
    DDX_Text(dx, 1096, x);
    DDX_Text(dx, 1097, f);
  }
};

// Runs the dialog with a runner that does `drive` after initialisation.
int RunDialog(CDialog& dialog, std::function<void(CDialog&)> drive) {
  // SetModalRunner returns the runner it replaces. It is put back below because it outlives the
  // dialog object, and a leftover callback would drive later dialogs with references to locals
  // that are gone.
  auto previous = CDialog::SetModalRunner(std::move(drive));
  const int result = dialog.DoModal();
  CDialog::SetModalRunner(std::move(previous));
  return result;
}

}  // namespace

TEST(Dialogs, OkExchangesTheFieldsBackAndCancelDropsThem) {
  NewTerrainLike ok;
  // The first exchange has already run when the callback starts, so the edits show the members'
  // initial values.
  EXPECT_EQ(RunDialog(ok, [](CDialog& d) {
              EXPECT_EQ(d.GetWindowText(), "New Terrain");
              EXPECT_EQ(d.GetWidget()->windowTitle().toStdString(), "New Terrain");
              EXPECT_EQ(d.GetDlgItem(1095)->GetWindowText(), "none");
              EXPECT_EQ(d.GetDlgItem(1097)->GetWindowText(), "37.8");
              d.GetDlgItem(1095)->SetWindowText("hills");
              // Blanks around a number are tolerated: " 7 " comes back as 7.
              d.GetDlgItem(1096)->SetWindowText(" 7 ");
              d.GetDlgItemAs<CButton>(IDOK)->Click();
            }),
            IDOK);
  EXPECT_EQ(ok.name, "hills");
  EXPECT_EQ(ok.x, 7u);
  NewTerrainLike cancel;
  EXPECT_EQ(RunDialog(cancel, [](CDialog& d) {
              d.GetDlgItem(1095)->SetWindowText("hills");
              d.GetWidget()->close();  // the window's close button cancels
            }),
            IDCANCEL);
  EXPECT_EQ(cancel.name, "none");
  NewTerrainLike escape;
  EXPECT_EQ(RunDialog(escape, [](CDialog& d) { uitest::SendKey(d.GetWidget(), Qt::Key_Escape); }), IDCANCEL);
}

TEST(Dialogs, UnsignedFieldsRefuseWhatIsNotAnUnsignedNumber) {
  struct Case {
    const char* text;
    bool accepted;
    UINT value;
  };
  // 4294967296 is 2^32, one more than a 32-bit UINT can hold; it has to be refused, not wrapped
  // round to 0.
  const Case cases[] = {{"4", true, 4},    {" 7 ", true, 7},   {"-1", false, 0},
                        {"12abc", false, 0}, {"", false, 0},     {"4294967296", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The box count below is exact, so boxes recorded by the previous case must go first.
    lwtest::Boxes().Clear();
    NewTerrainLike d;
    const int result = RunDialog(d, [&](CDialog& dlg) {
      dlg.GetDlgItem(1096)->SetWindowText(c.text);
      // When the exchange fails, this click ends nothing. The callback then returns with no result
      // set, and DoModal reports IDCANCEL.
      dlg.GetDlgItemAs<CButton>(IDOK)->Click();
    });
    EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);  // refused: the dialog stayed open
    EXPECT_EQ(lwtest::Boxes().Boxes().size(), c.accepted ? 0u : 1u);
    if (c.accepted) {
      EXPECT_EQ(d.x, c.value);
    } else {
      EXPECT_EQ(lwtest::Boxes().Boxes()[0].caption, "Landwright");
    }
  }
}

TEST(Dialogs, FloatFieldsShowSixSignificantDigits) {
  // 1234567 has seven digits, so rounding to six gives 1.23457e+06. The float nearest to 37.8 is
  // slightly off, but the error lies beyond the sixth digit and does not show.
  for (auto [value, text] : {std::pair{1.0f, "1"}, {0.3f, "0.3"}, {37.8f, "37.8"}, {1234567.0f, "1.23457e+06"}}) {
    EXPECT_EQ(winui::FormatFloat(value), text);
  }
  float v = 0;
  EXPECT_TRUE(winui::ParseFloat(" 2.5 ", v));
  EXPECT_EQ(v, 2.5f);
  // Stricter than strtof, which would take the hexadecimal, "inf" and "nan" forms and would read
  // "1e" as 1 with a rest.
  for (const char* bad : {"0x10", "inf", "nan", "1e", "abc", ""}) EXPECT_FALSE(winui::ParseFloat(bad, v)) << bad;
}

TEST(Dialogs, ExchangeIntoAnEditWritesOnlyWhenTheTextDiffers) {
  NewTerrainLike d;
  int changes = 0;
  RunDialog(d, [&](CDialog& dlg) {
    // Registered after the initial exchange, so only the two updates below can count. The first
    // finds "none" already shown and writes nothing; the second replaces it with "other", which
    // makes one change.
    dlg.OnCommandCode(1095, EN_CHANGE, [&] { ++changes; });
    dlg.UpdateData(FALSE);  // "none" is shown already
    d.name = "other";
    dlg.UpdateData(FALSE);
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(changes, 1);
}

TEST(Dialogs, EnterPressesTheDefaultButtonOnlyAndAcceleratorsWait) {
  QMainWindow frame;
  winui::CommandRouter router;
  winui::CommandBars bars(&frame, router);
  bars.LoadAccelerators(128);
  int copies = 0;
  // The handler only counts. It stands for a main window command that must not run while a dialog
  // is up.
  router.SetHandler(winui::RouteLevel::Document, 32799, [&] { ++copies; });

  class Mass : public CDialog {
   public:
    Mass() : CDialog(173) {}
  } mass;
  int applies = 0;
  const int result = RunDialog(mass, [&](CDialog& d) {
    d.OnCommandCode(3, BN_CLICKED, [&] { ++applies; });
    auto* dialog = static_cast<QDialog*>(d.GetWidget());
    // The runner replaces the modal loop, so the dialog is made modal and shown by hand. Events
    // are processed before the focus is set, since focus needs a window that is up.
    dialog->setModal(true);
    dialog->show();
    QApplication::processEvents();
    d.GetDlgItem(3)->SetFocus();
    // An autoDefault button takes Enter while it has the focus. With the property off, Enter goes
    // to the default button even though button 3 is focused.
    EXPECT_FALSE(qobject_cast<QPushButton*>(d.GetDlgItem(3)->GetWidget())->autoDefault());
    // There may be no focus widget if the platform never activated the window; the dialog then
    // receives the key itself.
    uitest::SendKey(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_C,
                    Qt::ControlModifier);
    uitest::SendKey(dialog, Qt::Key_Return);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(applies, 0);
  EXPECT_EQ(copies, 0);
}

TEST(Dialogs, ADialogMayEndItselfWhileItInitialises) {
  class Quick : public CDialog {
   public:
    Quick() : CDialog(176) {}
    BOOL OnInitDialog() override {
      CDialog::OnInitDialog();
      // The result is set before DoModal reaches its loop. DoModal must notice this and return the
      // code at once, or it would wait on a dialog that has already ended.
      EndDialog(IDOK);
      return TRUE;
    }
  } quick;
  EXPECT_EQ(quick.DoModal(), IDOK);  // no modal loop was entered
}

TEST(Dialogs, ABoxOwnedByADialogIsModalToIt) {
  class Owner : public CDialog {
   public:
    Owner() : CDialog(176) {}
  } owner;
  Qt::WindowModality modality = Qt::NonModal;
  QWidget* parent = nullptr;
  QWidget* dialog = nullptr;
  RunDialog(owner, [&](CDialog& d) {
    dialog = d.GetWidget();
    // ShowQtMessageBox does not return while the box is open, so the inspection is queued
    // beforehand. The timer fires inside the box's own event loop, notes its properties and closes
    // it, which lets the call below return.
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_TRUE(box);
      modality = box->windowModality();
      parent = box->parentWidget();
      box->close();
    });
    winui::ShowQtMessageBox({d.GetSafeHwnd(), "Don't correct path", "Warning", MB_OK});
  });
  // Window modality blocks the owning dialog and its ancestors only, whereas application modality
  // would block every window.
  EXPECT_EQ(modality, Qt::WindowModal);
  EXPECT_EQ(parent, dialog);
}

// Pins the stock default that the dialog wrapper has to switch off for Enter to reach the default
// button.
TEST(QtBehaviour, PushButtonsInADialogAreAutoDefault) {
  QDialog dialog;
  QPushButton apply("Apply", &dialog);
  EXPECT_TRUE(apply.autoDefault());
}

TEST(Dialogs, ControlsCanBeBoundToMembers) {
  class Material : public CDialog {
   public:
    Material() : CDialog(175) {}
    CSliderCtrl* red = nullptr;
    CEdit* shown = nullptr;
    void DoDataExchange(CDataExchange* dx) override {
      // The pointers are null until the initial exchange fills them, so they may be used only once
      // initialisation is done.
      DDX_Control(dx, 1162, red);
      DDX_Control(dx, 1159, shown);
    }
  } material;
  RunDialog(material, [&](CDialog&) {
    ASSERT_TRUE(material.red);
    // A Win32 trackbar ranges to 100 by default, while a plain QSlider stops at 99.
    EXPECT_EQ(material.red->GetRangeMax(), 100);
    EXPECT_TRUE(material.shown);
  });
}
