/*
 * Builds a bar's controls from a dialog template and tears them down again. Create loads the
 * template, makes the surface widget, fills it through BuildControls and only then runs
 * OnInitDialog, whose data exchange needs the controls in place. The loaded template is kept as a
 * member, because LoadTemplateBitmaps reads the image names from it later.
 */
#include "platform/ui/DialogBar.h"

#include "platform/ui/Button.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/Styles.h"

CDialogBar::~CDialogBar() {
  QWidget* w = GetWidget();
  // The child wrappers go first, while the surface that their widgets were created on still
  // exists.
  RemoveAllChildren();
  delete w;
}

BOOL CDialogBar::Create(QWidget* parent, UINT templateId, DWORD style, UINT id) {
  m_template = winui::LoadDialogTemplate(templateId);
  if (!m_template) return FALSE;
  m_style = style;
  auto* surface = new QWidget(parent);
  AttachWidget(surface, static_cast<int>(id), nullptr);
  winui::BuildOptions options;
  options.tooltips = (style & CBRS_TOOLTIPS) != 0;
  options.statusPrompts = (style & CBRS_FLYBY) != 0;
  m_size = winui::BuildControls(*this, surface, *m_template, options);
  surface->setFixedSize(m_size);
  // A class-library exception from OnInitDialog shows its box inside Dispatch, and Create still
  // returns TRUE, since the result is not looked at.
  winui::Dispatch([&] { OnInitDialog(); });
  return TRUE;
}

BOOL CDialogBar::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

BOOL CDialogBar::UpdateData(BOOL save) {
  return winui::RunDataExchange(*this, save, [this](CDataExchange* dx) { DoDataExchange(dx); });
}

void CDialogBar::LoadTemplateBitmaps() {
  if (!m_template) return;
  for (const auto& ct : m_template->controls) {
    if (ct.bitmap.empty()) continue;
    if (auto* button = GetDlgItemAs<CButton>(ct.id)) button->LoadBitmapFile(ct.bitmap);
  }
}
