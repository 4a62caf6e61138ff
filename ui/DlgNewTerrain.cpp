/*
 * Collects a new map's name and sector counts and closes with OK only once they pass
 * NewTerrainProblem. That check also gets the machine's memory size and answers an empty text when
 * nothing is wrong.
 */
#include "ui/DlgNewTerrain.h"

#include "platform/ui/DataExchange.h"
#include "platform/win/MessageBox.h"
#include "ui/NewTerrainCheck.h"

namespace {
constexpr UINT kTemplate = 159;
constexpr int kNameField = 1095;
constexpr int kSectorsXField = 1096;
constexpr int kSectorsYField = 1097;
}  // namespace

CDlgNewTerrain::CDlgNewTerrain(CWnd* parent) : CDialog(kTemplate, parent) {}

void CDlgNewTerrain::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kNameField, m_name);
  DDX_Text(dx, kSectorsXField, m_sectorsX);
  DDX_Text(dx, kSectorsYField, m_sectorsY);
}

void CDlgNewTerrain::OnOK() {
  if (!UpdateData(TRUE)) return;
  bool nameAtFault = false;
  const std::string problem =
      NewTerrainProblem(m_name, m_sectorsX, m_sectorsY, PhysicalMemoryBytes(), &nameAtFault);
  if (!problem.empty()) {
    MessageBoxA(GetSafeHwnd(), problem.c_str(), "New Terrain", MB_OK | MB_ICONWARNING);
    // The X field takes the focus for a fault in either size.
    GetDlgItem(nameAtFault ? kNameField : kSectorsXField)->SetFocus();
    return;
  }
  // The members were already filled above, so the dialog ends without a second exchange.
  EndDialog(IDOK);
}
