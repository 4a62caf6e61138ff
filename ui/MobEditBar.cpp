#include "ui/MobEditBar.h"

#include <cstdio>
#include <functional>

#include "mob/Mob.h"
#include "mob/MobObjects.h"
#include "platform/d3d/D3D9.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/SliderCtrl.h"
#include "services/NumberText.h"
#include "terrain/Terrain.h"
#include "ui/EditBarsHost.h"
#include "ui/EditModes.h"

namespace {

namespace id {
constexpr int kLookTime = 1080;
constexpr int kPointAdd = 1082;
constexpr int kPointDelete = 1083;
constexpr int kLookAdd = 1084;
constexpr int kLookDelete = 1085;
constexpr int kType = 1088;
constexpr int kBehaviour = 1090;
constexpr int kRadius = 1091;
constexpr int kAlert = 1092;
constexpr int kGrey = 1116;
constexpr int kSlot = 1354;
constexpr int kSlotText = 1161;
}  // namespace id

// The position in this array is the colour channel: OnSunAmbient packs entries 0 to 3 as red,
// green, blue and alpha, so a new order here would swap the colours.
constexpr int kAmbientIds[4] = {1117, 1118, 1151, 1153};
constexpr int kPointControls[] = {id::kPointAdd, id::kPointDelete, id::kLookAdd, id::kLookDelete,
                                  id::kLookTime};
constexpr int kSettingsControls[] = {id::kType, id::kBehaviour, id::kRadius, id::kAlert};

// Which of the record's two marker batches an edit makes stale.
enum Stale { kKeepCaches, kRouteStale, kBothStale };

// Batches are only marked invalid, not released, and one that does not exist is skipped. The
// levels nest: kBothStale clears the route batch as well as the alert batch.
void ClearCaches(UnitLogic& logic, Stale stale) {
  if (stale == kKeepCaches) return;
  if (logic.routeCache) logic.routeCache->SetValid(false);
  if (stale == kBothStale && logic.alertCache) logic.alertCache->SetValid(false);
}

}  // namespace

BOOL CMobEditBar::OnInitDialog() {
  CDialogBar::OnInitDialog();
  m_camera = GetDlgItemAs<CButton>(mobbutton::kCamera);
  m_object = GetDlgItemAs<CButton>(mobbutton::kObject);
  // One mode button has to start checked, or GetTool would answer None until the first click.
  if (m_camera) m_camera->SetCheck(BST_CHECKED);
  LoadTemplateBitmaps();
  m_lookTime = GetDlgItemAs<CEdit>(id::kLookTime);
  m_pointAdd = GetDlgItemAs<CButton>(id::kPointAdd);
  m_pointDelete = GetDlgItemAs<CButton>(id::kPointDelete);
  m_lookAdd = GetDlgItemAs<CButton>(id::kLookAdd);
  m_lookDelete = GetDlgItemAs<CButton>(id::kLookDelete);
  m_type = GetDlgItemAs<CComboBox>(id::kType);
  m_behaviour = GetDlgItemAs<CComboBox>(id::kBehaviour);
  m_radius = GetDlgItemAs<CEdit>(id::kRadius);
  m_alert = GetDlgItemAs<CEdit>(id::kAlert);
  for (int i = 0; i < 4; ++i) {
    m_ambient[i] = GetDlgItemAs<CSliderCtrl>(kAmbientIds[i]);
    if (m_ambient[i]) m_ambient[i]->SetRange(0, 255);
  }
  m_grey = GetDlgItemAs<CSliderCtrl>(id::kGrey);
  if (m_grey) m_grey->SetRange(0, 255);
  m_slot = GetDlgItemAs<CSliderCtrl>(id::kSlot);
  if (m_slot) m_slot->SetRange(0, 4);

  const std::pair<int, void (CMobEditBar::*)()> commands[] = {
      {id::kLookTime, &CMobEditBar::OnLookTimeChange},
      {id::kRadius, &CMobEditBar::OnPatrolRadiusChange},
      {id::kAlert, &CMobEditBar::OnPatrolAlertChange}};
  // The handler is copied into the closure by an init-capture: the table is a local of this
  // function, while the closure is called long after it has returned.
  for (const auto& [control, handler] : commands)
    OnCommandCode(control, EN_CHANGE, [this, handler = handler] { (this->*handler)(); });
  OnCommandCode(id::kType, CBN_SELCHANGE, [this] { OnPatrolTypeChange(); });
  OnCommandCode(id::kBehaviour, CBN_SELCHANGE, [this] { OnPatrolBehaviourChange(); });
  const std::pair<int, void (CMobEditBar::*)()> clicks[] = {
      {id::kPointAdd, &CMobEditBar::OnPatrolPointAdd},
      {id::kPointDelete, &CMobEditBar::OnPatrolPointDelete},
      {id::kLookAdd, &CMobEditBar::OnPatrolLookAdd},
      {id::kLookDelete, &CMobEditBar::OnPatrolLookDelete}};
  for (const auto& [control, handler] : clicks)
    OnCommandCode(control, BN_CLICKED, [this, handler = handler] { (this->*handler)(); });

  const auto released = [this](int control, void (CMobEditBar::*handler)()) {
    // The notification comes when the slider lets go of the mouse, so a drag applies its value and
    // renders once at the end instead of at each step.
    OnNotifyCode(control, NM_RELEASEDCAPTURE, [this, handler](NMHDR*) -> LRESULT {
      (this->*handler)();
      return 0;
    });
  };
  for (int ambient : kAmbientIds) released(ambient, &CMobEditBar::OnSunAmbient);
  released(id::kGrey, &CMobEditBar::OnSunDiffuse);
  released(id::kSlot, &CMobEditBar::OnPatrolSlot);
  // Zero is the default answer to a custom-draw notification: the slider goes on drawing itself.
  OnNotifyCode(id::kSlot, NM_CUSTOMDRAW, [](NMHDR*) -> LRESULT { return 0; });
  return TRUE;
}

// The mode buttons have no handlers, so this is where a change of tool reaches the visibility of
// the patrol controls. It runs before the base class dispatches the command.
BOOL CMobEditBar::OnCommand(int control, int code) {
  ShowPatrolControls();
  return CDialogBar::OnCommand(control, code);
}

// Without an object set the controls stay as they are.
void CMobEditBar::ShowPatrolControls() {
  if (m_host == nullptr || m_host->GetMob() == nullptr) return;
  const int tool = GetTool();
  const auto show = [this](const auto& controls, bool visible) {
    for (int control : controls)
      if (CWnd* window = GetDlgItem(control)) window->ShowWindow(visible ? SW_SHOW : SW_HIDE);
  };
  // Both groups are set on each call, so showing one hides the other. With Camera or Object as the
  // tool, both are hidden.
  show(kPointControls, tool == mobmode::kPatrolPoint);
  show(kSettingsControls, tool == mobmode::kPatrolSettings);
}

BOOL CMobEditBar::IsChecked(int control) const {
  const auto* button = GetDlgItemAs<CButton>(control);
  return button != nullptr && button->GetCheck() == BST_CHECKED;
}

int CMobEditBar::GetTool() const {
  // The order decides when several buttons are checked, which CheckButton can cause because it
  // unchecks nothing. If Patrol point is still checked when the program checks Camera, the answer
  // is Camera.
  static constexpr std::pair<int, int> kOrder[] = {
      {mobbutton::kCamera, mobmode::kCamera},
      {mobbutton::kObject, mobmode::kObject},
      {mobbutton::kPatrolPoint, mobmode::kPatrolPoint},
      {mobbutton::kPatrolSettings, mobmode::kPatrolSettings}};
  for (const auto& [button, mode] : kOrder)
    if (IsChecked(button)) return mode;
  return mobmode::kNone;
}

void CMobEditBar::ResetButtons() {
  if (m_camera) m_camera->SetCheck(BST_UNCHECKED);
  if (m_object) m_object->SetCheck(BST_UNCHECKED);
}

void CMobEditBar::CheckButton(int control) {
  if (auto* button = GetDlgItemAs<CButton>(control)) button->SetCheck(BST_CHECKED);
}

// Moves the sliders only; the device keeps its ambient colour until OnSunAmbient runs.
void CMobEditBar::SetAmbientSliders(int position) {
  for (CSliderCtrl* slider : m_ambient)
    if (slider) slider->SetPos(position);
}

int CMobEditBar::GetPatrolSlot() const { return m_slot ? m_slot->GetPos() : 0; }

void CMobEditBar::Render() {
  if (m_host) m_host->RenderView();
}

// Follows the selection to its entry by id, and the entry to its unit. A gap anywhere on the way
// gives null, which the handlers take as nothing to edit. The slot slider is read on each call, so
// the pointer should not be kept across events.
UnitLogic* CMobEditBar::GetCurrentLogic() const {
  Mob* mob = m_host ? m_host->GetMob() : nullptr;
  if (mob == nullptr) return nullptr;
  const WorldObject* selected = mob->GetSelectedObject();
  if (selected == nullptr) return nullptr;
  const ObjectEntry* entry = mob->GetEntry(selected->id);
  MobUnit* unit = entry ? entry->AsUnit() : nullptr;
  return unit ? &unit->GetCurrentLogic(GetPatrolSlot()) : nullptr;
}

void CMobEditBar::ShowPatrol(MobUnit& unit) {
  const UnitLogic& logic = unit.GetCurrentLogic(GetPatrolSlot());
  if (m_type) m_type->SetCurSel(int(logic.type));
  if (m_behaviour) m_behaviour->SetCurSel(int(logic.behaviour));
  // The edits show the values rounded; their change handlers stand still meanwhile, so that
  // showing a unit never writes the rounded texts into its record nor marks the set changed.
  m_filling = true;
  if (m_radius) m_radius->SetWindowText(FloatToText(logic.radius).GetString());
  if (m_alert) m_alert->SetWindowText(FloatToText(logic.alertRadius).GetString());
  m_filling = false;
}

void CMobEditBar::SetLookTimeText(const CString& text) {
  if (m_lookTime) m_lookTime->SetWindowText(text.GetString());
}

namespace {

void MarkModified(EditBarsHost* host) {
  if (Mob* mob = host ? host->GetMob() : nullptr) mob->SetModified(true);
}

// Marks the object set changed when a bar edit changed what the record holds.
template <class T>
void Store(T& field, T value, EditBarsHost* host) {
  // An equal value leaves the modified flag alone. Otherwise merely showing a unit, which sends
  // its texts back through the change handlers, would count as an edit.
  if (field == value) return;
  field = value;
  MarkModified(host);
}

// What an edit can change of the route: its points and look points, counted.
std::size_t RouteSize(const UnitLogic& logic) {
  // Adding or deleting a point or a look point changes this sum. Two points with 3 and 0 look
  // points give 2 + 3 = 5; a null entry counts as a point without look points.
  std::size_t size = logic.points.size();
  for (const auto& point : logic.points) size += point ? point->looks.size() : 0;
  return size;
}

// The look point the record's tag names, if it names one inside the route.
const LookPoint* SelectedLook(const UnitLogic& logic) {
  // The look number in the tag starts at 1, with 0 for no look point, while the point number
  // starts at 0. Look number 1 therefore means looks[0]. Both are checked against the route, since
  // a tag may outlast what it named.
  const SelectionTag tag = logic.selectionTag;
  if (tag == kNoSelection || (tag >> 16) == 0 || SelectionTagLook(tag) == 0) return nullptr;
  const std::size_t point = SelectionTagPoint(tag), look = SelectionTagLook(tag) - 1;
  if (point >= logic.points.size() || !logic.points[point]) return nullptr;
  const auto& looks = logic.points[point]->looks;
  return look < looks.size() ? looks[look].get() : nullptr;
}

}  // namespace

void CMobEditBar::OnLookTimeChange() {
  UnitLogic* logic = GetCurrentLogic();
  if (logic == nullptr || m_lookTime == nullptr) return;
  const LookPoint* look = SelectedLook(*logic);
  // SetLookTime reports nothing back here, so the time is compared before and after the call to
  // tell whether the object set changed. No marker batch is cleared and no frame drawn.
  const DWORD before = look ? look->lookTime : 0;
  logic->SetLookTime(DWORD(TextToInt(CString(m_lookTime->GetWindowText().c_str()))));
  if (look && look->lookTime != before) MarkModified(m_host);
}

void CMobEditBar::OnPatrolRadiusChange() {
  if (m_filling) return;
  UnitLogic* logic = GetCurrentLogic();
  if (logic == nullptr || m_radius == nullptr) return;
  Store(logic->radius, TextToFloat(CString(m_radius->GetWindowText().c_str())), m_host);
  ClearCaches(*logic, kRouteStale);
  Render();
}

void CMobEditBar::OnPatrolAlertChange() {
  if (m_filling) return;
  UnitLogic* logic = GetCurrentLogic();
  if (logic == nullptr || m_alert == nullptr) return;
  Store(logic->alertRadius, TextToFloat(CString(m_alert->GetWindowText().c_str())), m_host);
  ClearCaches(*logic, kBothStale);
  Render();
}

// Neither marker batch depends on this edit as far as the bar is concerned, so it only stores and
// draws.
void CMobEditBar::OnPatrolBehaviourChange() {
  UnitLogic* logic = GetCurrentLogic();
  if (logic == nullptr || m_behaviour == nullptr) return;
  Store(logic->behaviour, BYTE(m_behaviour->GetCurSel()), m_host);
  Render();
}

// The route edits: each goes through the record's own operation, clears the route markers and
// draws; the object set counts as changed when the type or the route changed.
void CMobEditBar::EditRoute(const std::function<void(UnitLogic&)>& edit) {
  UnitLogic* logic = GetCurrentLogic();
  if (logic == nullptr) return;
  // Taken before the edit, which changes the record in place. An operation that leaves type and
  // size as they were does not mark the object set.
  const DWORD type = logic->type;
  const std::size_t size = RouteSize(*logic);
  edit(*logic);
  if (logic->type != type || RouteSize(*logic) != size) MarkModified(m_host);
  ClearCaches(*logic, kRouteStale);
  Render();
}

void CMobEditBar::OnPatrolTypeChange() {
  if (m_type == nullptr) return;
  const DWORD type = DWORD(m_type->GetCurSel());
  EditRoute([type](UnitLogic& logic) { logic.SetType(type); });
}

void CMobEditBar::OnPatrolPointAdd() {
  EditRoute([](UnitLogic& logic) { logic.AddPatrolPoint(); });
}

void CMobEditBar::OnPatrolPointDelete() {
  EditRoute([](UnitLogic& logic) { logic.DeletePatrolPoint(); });
}

void CMobEditBar::OnPatrolLookAdd() {
  EditRoute([](UnitLogic& logic) { logic.AddLookPoint(); });
}

void CMobEditBar::OnPatrolLookDelete() {
  EditRoute([](UnitLogic& logic) { logic.DeleteLookPoint(); });
}

void CMobEditBar::OnSunAmbient() {
  DWORD part[4] = {};
  for (int i = 0; i < 4; ++i) part[i] = m_ambient[i] ? DWORD(m_ambient[i]->GetPos()) & 0xFF : 0;
  // Packs the channels as alpha, red, green, blue from the high byte down. Red 255, green 128,
  // blue 0 and alpha 0 give 0x00FF8000. A missing slider counts as 0, and the mask above keeps a
  // position from spilling into the next channel.
  const DWORD colour = part[3] << 24 | part[0] << 16 | part[1] << 8 | part[2];
  if (IDirect3DDevice9* device = m_host ? m_host->GetDevice() : nullptr)
    device->SetRenderState(D3DRS_AMBIENT, colour);
  Render();
}

void CMobEditBar::OnSunDiffuse() {
  // The factor is 1/255, which maps the slider's 0 to 255 onto 0 to 1: position 51 gives 0.2. The
  // same value goes to red, green and blue, so the light stays grey.
  const float grey = float(m_grey ? m_grey->GetPos() : 0) * 0.003921569f;
  if (CTerrain* terrain = m_host ? m_host->GetLoadedTerrain() : nullptr)
    terrain->SetLightDiffuse(D3DCOLORVALUE{grey, grey, grey, 1.0f});
  Render();
}

void CMobEditBar::OnPatrolSlot() {
  char text[16] = {};
  // Slots count from 0 inside and from 1 on screen: position 0 shows "1" and position 4 shows "5".
  std::snprintf(text, sizeof text, "%d", GetPatrolSlot() + 1);
  if (CWnd* slotText = GetDlgItem(id::kSlotText)) slotText->SetWindowText(text);
  Render();
}
