/*
 * Turns a click on either mode button into calls on two borrowed bars, which SetEditBars has to
 * supply first; a null bar is skipped. Each switch ends by checking Camera on the bar it shows, so
 * editing resumes with the camera tool.
 */
#include "ui/ModeBar.h"

#include "platform/ui/Button.h"
#include "ui/EditModes.h"
#include "ui/LandEditBar.h"
#include "ui/MobEditBar.h"

void CModeBar::SetEditBars(CMobEditBar* mob, CLandEditBar* land) {
  m_mobBar = mob;
  m_landBar = land;
}

BOOL CModeBar::OnInitDialog() {
  CDialogBar::OnInitDialog();
  // Sets the check only; OnMobMode does not run here.
  if (auto* mob = GetDlgItemAs<CButton>(modebutton::kMob)) mob->SetCheck(BST_CHECKED);
  LoadTemplateBitmaps();
  OnCommandCode(modebutton::kMob, BN_CLICKED, [this] { OnMobMode(); });
  OnCommandCode(modebutton::kMap, BN_CLICKED, [this] { OnMapMode(); });
  return TRUE;
}

// The bars are the rebar's bands 1 and 2: showing or hiding a bar shows or hides its band.
void CModeBar::OnMobMode() {
  if (m_mobBar) m_mobBar->ShowWindow(SW_SHOW);
  if (m_landBar) {
    m_landBar->ShowWindow(SW_HIDE);
    m_landBar->ResetButtons();
  }
  // Leaves a checked patrol button checked, but GetTool tests Camera first.
  if (m_mobBar) m_mobBar->CheckButton(mobbutton::kCamera);
}

void CModeBar::OnMapMode() {
  if (m_mobBar) m_mobBar->ShowWindow(SW_HIDE);
  if (m_landBar) m_landBar->ShowWindow(SW_SHOW);
  if (m_mobBar) m_mobBar->ResetButtons();
  if (m_landBar) m_landBar->CheckButton(landbutton::kCamera);
}
