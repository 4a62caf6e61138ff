/*
 * Reads and flips menu check marks through the bound menu, which alone holds their state.
 */
#include "terrain/MenuChecks.h"

BOOL CMenuChecks::IsChecked(UINT commandId) const {
  if (m_menu == nullptr) return TRUE;
  return m_menu->IsItemChecked(commandId) ? TRUE : FALSE;
}

void CMenuChecks::ToggleCheck(UINT commandId) {
  if (m_menu == nullptr) return;
  m_menu->SetItemChecked(commandId, !m_menu->IsItemChecked(commandId));
}
