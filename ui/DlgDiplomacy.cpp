#include "ui/DlgDiplomacy.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <cstring>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Resources.h"

namespace {

constexpr int kColumnWidth = 24;

// "MS Sans Serif" has no size below its 8-point one, so the table's 6-pixel request gets that
// size; the same stand-in face as the dialog's own font is used, unsmoothed like the bitmap face.
QFont TableFont(bool bold) {
  const winui::DialogFont base = winui::DialogFontOf("MS Sans Serif", 8);
  QFont font(QString::fromStdString(base.screenFace));
  font.setPixelSize(base.pixelSize);
  font.setStyleStrategy(QFont::NoAntialias);
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  return font;
}

// RECT's right and bottom edges are exclusive, so plain differences give the size. The shift turns
// list coordinates into those of the painter's area.
QRect ToQRect(const RECT& r, QPoint shift) {
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top).translated(-shift);
}

// A sunken two-pixel edge around the rectangle, in the system's 3D colours.
void DrawSunkenEdge(QPainter& p, const QRect& r) {
  auto lines = [&](const QRect& box, QColor topLeft, QColor bottomRight) {
    p.setPen(topLeft);
    p.drawLine(box.topLeft(), box.topRight());
    p.drawLine(box.topLeft(), box.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(box.bottomLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomRight());
  };
  // The inner edge is inset by one pixel on each side, so the two together stay within the cell.
  lines(r, QColor(128, 128, 128), QColor(255, 255, 255));
  lines(r.adjusted(1, 1, -1, -1), QColor(64, 64, 64), QColor(212, 208, 200));
}

QColor StateColour(DWORD state, QColor otherwise) {
  switch (state) {
    case 0: return QColor(244, 177, 0);
    case 1: return QColor(0, 128, 0);
    case 2: return QColor(255, 0, 0);
    default: return otherwise;
  }
}

}  // namespace

CDlgDiplomacy::CDlgDiplomacy(CWnd* parent) : CDialog(kTemplate, parent) {}

void CDlgDiplomacy::SetData(BYTE* data, DWORD size) {
  m_data = data;
  // Null data forces the size to 0, so the size test in GetState and SetState also covers a
  // missing buffer.
  m_size = data != nullptr ? size : 0;
}

// Rows follow each other, 32 entries of 4 bytes each: row 2, column 3 lies at 16 + (2 * 32 + 3) *
// 4 = 284. The callers check the ranges.
std::size_t CDlgDiplomacy::EntryOffset(int row, int column) const {
  return kTableOffset + (static_cast<std::size_t>(row) * kPlayers + static_cast<std::size_t>(column)) * 4;
}

bool CDlgDiplomacy::GetState(int row, int column, DWORD& state) const {
  // All or nothing: a buffer shorter than the whole table, 16 + 4096 = 4112 bytes, yields no state
  // even for cells it could hold.
  if (row < 0 || row >= kPlayers || column < 0 || column >= kPlayers || m_size < kTableEnd) return false;
  BYTE bytes[4];
  std::memcpy(bytes, m_data + EntryOffset(row, column), 4);
  // Assembled byte by byte, lowest first, so the result does not depend on the machine's byte
  // order or on alignment.
  state = DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
  return true;
}

void CDlgDiplomacy::SetState(int row, int column, DWORD state) {
  if (row < 0 || row >= kPlayers || column < 0 || column >= kPlayers || m_size < kTableEnd) return;
  const BYTE bytes[4] = {BYTE(state), BYTE(state >> 8), BYTE(state >> 16), BYTE(state >> 24)};
  std::memcpy(m_data + EntryOffset(row, column), bytes, 4);
}

void CDlgDiplomacy::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kList, m_list);
}

BOOL CDlgDiplomacy::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_list != nullptr) {
    m_list->InsertColumn(0, "#", LVCFMT_CENTER, kColumnWidth);
    for (int c = 0; c < kPlayers; ++c)
      m_list->InsertColumn(c + 1, std::to_string(c).c_str(), LVCFMT_CENTER, kColumnWidth);
    for (int r = 0; r < kPlayers; ++r) m_list->InsertItem(r, std::to_string(r).c_str());
    m_list->SetPaintHandler([this](QPainter& painter) { OnPaint(painter); });
    OnNotifyCode(kList, NM_CLICK, [this](NMHDR* h) { return OnClickList(h); });
    OnNotifyCode(kList, LVN_ITEMCHANGED, [this](NMHDR* h) { return OnItemChangedList(h); });
  }
  if (auto* mirror = GetDlgItemAs<CButton>(kMirror)) mirror->SetCheck(BST_CHECKED);
  return TRUE;
}

void CDlgDiplomacy::OnPaint(QPainter& painter) {
  // Rectangles come in the list's coordinates; the painter works on its rows' area.
  auto* area = qobject_cast<QAbstractScrollArea*>(m_list->GetWidget());
  const QPoint shift = area != nullptr ? area->viewport()->pos() : QPoint();
  const QColor textColour = area != nullptr ? area->palette().color(QPalette::Text) : QColor(Qt::black);
  const QColor labelBackground(212, 208, 200);

  painter.setFont(TableFont(false));
  for (int r = 0; r < kPlayers; ++r) {
    RECT rect;
    if (!m_list->GetItemRect(r, &rect, LVIR_LABEL)) continue;
    const QRect box = ToQRect(rect, shift).adjusted(0, 1, 0, 0);
    const QString text = QString::number(r);
    QRect textBox = painter.fontMetrics().boundingRect(box, Qt::AlignHCenter | Qt::AlignTop, text);
    painter.fillRect(textBox, labelBackground);
    painter.setPen(textColour);
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, text);
  }

  painter.setFont(TableFont(true));
  for (int r = 0; r < kPlayers; ++r) {
    for (int c = 1; c <= kPlayers; ++c) {
      RECT rect;
      if (!m_list->GetSubItemRect(r, c, LVIR_LABEL, &rect)) continue;
      const QRect box = ToQRect(rect, shift);
      DrawSunkenEdge(painter, box);
      DWORD state = 0;
      // The edge is already drawn here, so without a table the grid still appears, with empty
      // cells.
      if (!GetState(r, c - 1, state)) continue;
      // The diagonal, a player towards itself, is grey whatever its state, and OnClickList never
      // changes it.
      const QColor colour = c - 1 == r ? QColor(192, 192, 192) : StateColour(state, textColour);
      painter.setPen(colour);
      painter.drawText(box.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, QString::number(state));
    }
  }
}

LRESULT CDlgDiplomacy::OnClickList(NMHDR* header) {
  const auto* click = reinterpret_cast<NMITEMACTIVATE*>(header);
  int column = -1;
  const int row = m_list->SubItemHitTest(click->ptAction, &column);
  if (row < 0 || column < 0) return 0;
  const int player = column - 1;
  DWORD state = 0;
  if (column != 0 && player != row && GetState(row, player, state)) {
    ++state;
    if (state > 2) state = 0;
    SetState(row, player, state);
    auto* mirror = GetDlgItemAs<CButton>(kMirror);
    if (mirror != nullptr && mirror->GetCheck() == BST_CHECKED) SetState(player, row, state);
  }
  // The clicked cell and the one across the diagonal show their states at once.
  RedrawCell(row, column);
  RedrawCell(player, row + 1);
  return 0;
}

LRESULT CDlgDiplomacy::OnItemChangedList(NMHDR* header) {
  RECT rect;
  const int row = reinterpret_cast<NMLISTVIEW*>(header)->iItem;
  if (m_list->GetItemRect(row, &rect, LVIR_LABEL)) m_list->RedrawWindow(&rect);
  return 0;
}

void CDlgDiplomacy::RedrawCell(int row, int column) {
  RECT rect;
  if (row >= 0 && row < kPlayers && m_list->GetSubItemRect(row, column, LVIR_LABEL, &rect))
    m_list->RedrawWindow(&rect);
}
