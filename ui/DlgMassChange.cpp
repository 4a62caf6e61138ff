#include "ui/DlgMassChange.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "mob/Mob.h"
#include "mob/MobObjects.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Edit.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Numbers.h"

namespace {

constexpr int kNameCheck = 1133, kName = 1095;
constexpr int kModelCheck = 1131, kModel = 1122;
constexpr int kTextureCheck = 1132, kTexture = 1123;
constexpr int kPlayerCheck = 1134, kPlayer = 1124;
constexpr int kComplectionCheck = 1135, kFromStrength = 1125, kFromGrace = 1126, kFromTall = 1127;
constexpr int kComplectionToCheck = 1136, kToStrength = 1128, kToGrace = 1129, kToTall = 1130;
constexpr int kChangeIdsCheck = 1139, kIdBase = 1138;
constexpr int kPlayerToPlayerCheck = 1142, kPlayerFrom = 1140, kPlayerTo = 1141;

// AskWhenInScript fills both texts with name, global variable and ID, in that order; a new
// question must keep the same three placeholders.
constexpr char kRenameQuestion[] =
    "Object is found in script\nName : %s\nGlobal Var : %s\nID : %d\n\nChange it?";
constexpr char kChangeQuestion[] =
    "Assignable object is found in script\nName : %s\nGlobal Var : %s\nID : %d\n\nContinue change?";
constexpr BYTE kNoPlayer = 0xFF;
constexpr BYTE kHighestPlayer = 31;

// The renumbering counter of the whole program run, not of one file or one dialog.
struct IdCounter {
  // Kept apart from the number because 0 is a valid base and could not also mean "not started".
  bool started = false;
  DWORD next = 0;
};
IdCounter& RunIdCounter() {
  static IdCounter counter;
  return counter;
}

// A control that was never bound counts as a clear box, and in the two helpers below as empty
// text.
bool Ticked(const CButton* box) { return box != nullptr && box->GetCheck() == BST_CHECKED; }
std::string TextOf(const CEdit* edit) { return edit != nullptr ? edit->GetWindowText() : std::string(); }
float FloatOf(const CEdit* edit) { return win::DoubleToFloat(win::ParseFloat(TextOf(edit).c_str())); }

// A player field of "Player to Player": none when clear, empty or not a player number.
BYTE PlayerOf(const CButton* box, const CEdit* edit) {
  if (!Ticked(box)) return kNoPlayer;
  const std::string text = TextOf(edit);
  if (text.empty()) return kNoPlayer;
  // As unsigned, a negative number becomes a large one, so the single comparison rejects both
  // ends: -1 turns into 4294967295 and gives no player.
  const auto value = static_cast<unsigned>(win::ParseInt(text.c_str()));
  return value > kHighestPlayer ? kNoPlayer : static_cast<BYTE>(value);
}

// The name an object is listed under: a unit's prototype name, every other kind's Name2.
std::string ListedName(const ObjectEntry& entry) {
  if (const MobUnit* unit = entry.AsUnit()) return unit->GetPrototypeName().str();
  const WorldObject* world = entry.GetWorldObject();
  return world != nullptr ? world->GetName2().str() : std::string();
}

std::string Lower(const std::string& text) {
  CString lower(text);
  return lower.MakeLower().str();
}

}  // namespace

CDlgMassChange::CDlgMassChange(CWnd* parent) : CDialog(kTemplate, parent) {}

// The counter outlives each dialog, so a test that expects its own base to count must reset it
// first.
void CDlgMassChange::ResetIdCounterForTests() { RunIdCounter() = IdCounter{}; }

float CDlgMassChange::RandomBetween(float low, float high) {
  static std::mt19937 generator(static_cast<std::mt19937::result_type>(
      std::random_device{}() ^
      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())));
  // Bounds that are not finite, or that are equal, give the low one back without drawing a number.
  if (!std::isfinite(low) || !std::isfinite(high) || low == high) return low;
  const double u = std::generate_canonical<double, 32>(generator);  // in [0, 1)
  // Works with the bounds in either order: from 2 to 1 with u = 0.25 gives 2 - 0.25 = 1.75. Using
  // double keeps the difference of two large floats from overflowing.
  const double value = double(low) + (double(high) - double(low)) * u;
  return static_cast<float>(value);
}

void CDlgMassChange::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kApply, m_apply);
  DDX_Control(dx, kPlayerTo, m_playerTo);
  DDX_Control(dx, kPlayerFrom, m_playerFrom);
  DDX_Control(dx, kPlayerToPlayerCheck, m_playerToPlayerCheck);
  DDX_Control(dx, kIdBase, m_idBase);
  DDX_Control(dx, kChangeIdsCheck, m_changeIdsCheck);
  DDX_Control(dx, kTexture, m_texture);
  DDX_Control(dx, kToTall, m_toTall);
  DDX_Control(dx, kFromTall, m_fromTall);
  DDX_Control(dx, kToStrength, m_toStrength);
  DDX_Control(dx, kFromStrength, m_fromStrength);
  DDX_Control(dx, kPlayer, m_player);
  DDX_Control(dx, kModel, m_model);
  DDX_Control(dx, kToGrace, m_toGrace);
  DDX_Control(dx, kFromGrace, m_fromGrace);
  DDX_Control(dx, kName, m_name);
  DDX_Control(dx, kComplectionToCheck, m_complectionToCheck);
  DDX_Control(dx, kComplectionCheck, m_complectionCheck);
  DDX_Control(dx, kModelCheck, m_modelCheck);
  DDX_Control(dx, kTextureCheck, m_textureCheck);
  DDX_Control(dx, kPlayerCheck, m_playerCheck);
  DDX_Control(dx, kNameCheck, m_nameCheck);
  DDX_Control(dx, kSource, m_source);
}

// Ticking a box enables the fields of its row, clearing it disables them.
void CDlgMassChange::BindCheck(int checkId, std::initializer_list<int> fields) {
  // The handler runs long after this call, when the initializer list's storage is gone, so it
  // captures a copy of the IDs.
  std::vector<int> ids(fields);
  OnCommandCode(checkId, BN_CLICKED, [this, checkId, ids] {
    const BOOL enable = Ticked(GetDlgItemAs<CButton>(checkId));
    for (int id : ids)
      if (CWnd* field = GetDlgItem(id)) field->EnableWindow(enable);
  });
}

BOOL CDlgMassChange::OnInitDialog() {
  CDialog::OnInitDialog();
  BindCheck(kNameCheck, {kName});
  BindCheck(kModelCheck, {kModel});
  BindCheck(kTextureCheck, {kTexture});
  BindCheck(kPlayerCheck, {kPlayer});
  BindCheck(kComplectionCheck, {kFromStrength, kFromGrace, kFromTall});
  BindCheck(kComplectionToCheck, {kToStrength, kToGrace, kToTall});
  BindCheck(kChangeIdsCheck, {kIdBase});
  BindCheck(kPlayerToPlayerCheck, {kPlayerFrom, kPlayerTo});
  OnCommandCode(kSource, CBN_SELCHANGE, [this] { OnSourceSelChange(); });
  OnCommandCode(kApply, BN_CLICKED, [this] { OnApply(); });
  FillSourceCombo();
  // Starts with no source picked. The name comparisons then match nothing, since they need a
  // source name.
  if (m_source != nullptr) m_source->SetCurSel(-1);
  return TRUE;
}

// Every tick, pick, typed character and button first makes "Apply" available again.
BOOL CDlgMassChange::OnCommand(int id, int code) {
  // Has to come before the dispatch: a click on Apply passes here as well, and OnApply disables
  // the button at its end. In the other order the button would be enabled again at once.
  if (m_apply != nullptr) m_apply->EnableWindow(TRUE);
  return CDialog::OnCommand(id, code);
}

MassChangeParams CDlgMassChange::ReadParams() const {
  MassChangeParams p;
  if (m_source != nullptr && m_source->GetCurSel() >= 0) p.sourceName = m_source->GetLBText(m_source->GetCurSel());
  if (Ticked(m_nameCheck)) p.newName = TextOf(m_name);
  if (Ticked(m_modelCheck)) p.newModel = TextOf(m_model);
  if (Ticked(m_textureCheck)) p.newTexture = TextOf(m_texture);
  // The player field is read as a byte: 256 is player 0.
  if (Ticked(m_playerCheck)) p.player = static_cast<BYTE>(win::ParseInt(TextOf(m_player).c_str()));
  if (Ticked(m_complectionCheck)) {
    p.fromStrength = FloatOf(m_fromStrength);
    p.fromGrace = FloatOf(m_fromGrace);
    p.fromTall = FloatOf(m_fromTall);
  }
  if (Ticked(m_complectionToCheck)) {
    p.toStrength = FloatOf(m_toStrength);
    p.toGrace = FloatOf(m_toGrace);
    p.toTall = FloatOf(m_toTall);
  }
  const std::string base = TextOf(m_idBase);
  if (Ticked(m_changeIdsCheck) && !base.empty()) {
    p.idBase = win::ParseInt(base.c_str());
    // -1 means no renumbering. Comparing as unsigned also turns negative input off: -5 becomes
    // 4294967291, which is above the limit.
    if (static_cast<DWORD>(p.idBase) > kFirstGameId) p.idBase = -1;
  }
  p.playerFrom = PlayerOf(m_playerToPlayerCheck, m_playerFrom);
  p.playerTo = PlayerOf(m_playerToPlayerCheck, m_playerTo);
  return p;
}

void CDlgMassChange::OnApply() {
  const MassChangeParams params = ReadParams();
  if (params.newName == params.sourceName) return;
  ApplyChanges(params);
  // Also after a Cancel: what the run changed before it stopped is shown.
  if (m_host != nullptr && m_mob != nullptr) m_host->FillObjectTree(*m_mob);
  if (m_apply != nullptr) m_apply->EnableWindow(FALSE);
}

// Lists each name once, with the ID of the first object in map order that carries it. That object
// later supplies the values for the fields.
void CDlgMassChange::FillSourceCombo() {
  if (m_mob == nullptr || m_source == nullptr) return;
  for (const auto& [id, entry] : m_mob->GetObjectMap()) {
    if (entry.GetWorldObject() == nullptr) continue;
    const std::string name = ListedName(entry);
    if (m_source->FindStringExact(-1, name.c_str()) != CB_ERR) continue;
    // AddString returns the position the row ended up in, which in a sorted list need not be the
    // last, so the ID is attached through that result.
    m_source->SetItemData(m_source->AddString(name.c_str()), id);
  }
}

void CDlgMassChange::OnSourceSelChange() {
  if (m_mob == nullptr || m_source == nullptr || m_source->GetCurSel() < 0) return;
  // The row holds an ID, not a pointer, so the entry is looked up anew on each pick, and an ID no
  // longer in the map fills nothing.
  const ObjectEntry* entry = m_mob->GetEntry(static_cast<DWORD>(m_source->GetItemData(m_source->GetCurSel())));
  const WorldObject* world = entry != nullptr ? entry->GetWorldObject() : nullptr;
  if (world == nullptr) return;
  auto fill = [](CEdit* edit, const std::string& text) {
    if (edit != nullptr) edit->SetWindowText(text.c_str());
  };
  fill(m_name, ListedName(*entry));
  fill(m_model, world->GetModelName().str());
  fill(m_texture, world->GetTextureName().str());
  // The player is a byte, but to_string promotes it to an integer, so the field gets a number and
  // not a character.
  fill(m_player, std::to_string(world->player));
  fill(m_fromStrength, win::FormatFixed(world->strength, 3));
  fill(m_fromGrace, win::FormatFixed(world->grace, 3));
  fill(m_fromTall, win::FormatFixed(world->tall, 3));
}

int CDlgMassChange::AskWhenInScript(const Run& run, const char* format, const std::string& name,
                                    const std::string& globalVar, DWORD id) {
  // An empty global variable names nothing in the script, though every script "contains" it.
  if (globalVar.empty() || !run.script.Contains(CString(globalVar))) return IDYES;
  const int length = std::snprintf(nullptr, 0, format, name.c_str(), globalVar.c_str(), static_cast<int>(id));
  std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, name.c_str(), globalVar.c_str(), static_cast<int>(id));
  text.resize(static_cast<std::size_t>(std::max(length, 0)));
  return MessageBoxA(nullptr, text.c_str(), "Warning", MB_YESNOCANCEL | MB_ICONEXCLAMATION);
}

bool CDlgMassChange::ApplyChanges(const MassChangeParams& p) {
  if (m_mob == nullptr) return true;
  // The script is read once for the whole run, however many objects it asks about.
  Run run{p, m_host != nullptr ? m_host->ReadScript() : ScriptNameSearch(std::nullopt), {}};
  std::vector<ObjectEntry*> entries;
  for (auto& [id, entry] : m_mob->GetObjectMap()) entries.push_back(&entry);

  bool stopped = false;
  for (ObjectEntry* entry : entries) {
    if (!ChangeObject(*entry, run)) {
      stopped = true;
      break;
    }
  }
  // The new IDs are given out once every object has had its turn (also after a Cancel, to the
  // objects that came before it): an ID that an object gives up is then free for the others.
  if (p.idBase != -1 && Renumber(run.toRenumber, static_cast<DWORD>(p.idBase))) run.changed = true;
  if (run.changed) m_mob->SetModified(true);
  if (stopped) return false;
  if (m_host != nullptr) m_host->RenderView();
  return true;
}

bool CDlgMassChange::ChangeObject(ObjectEntry& entry, Run& run) {
  const MassChangeParams& p = run.params;
  WorldObject* world = entry.GetWorldObject();
  if (world == nullptr) return true;
  MobUnit* unit = entry.AsUnit();
  if (unit != nullptr && world->id > kFirstGameId) return true;  // the game's own

  if (unit != nullptr && !p.newName.empty() && !p.sourceName.empty() &&
      unit->GetPrototypeName() == p.sourceName.c_str()) {
    const int answer = AskWhenInScript(run, kRenameQuestion, unit->GetPrototypeName().str(),
                                       world->GetGlobalVar().str(), world->id);
    if (answer != IDYES) return answer != IDCANCEL;
    unit->SetPrototypeName(p.newName);
    world->SetName2(p.newName);
    run.changed = true;
  }

  if (!p.sourceName.empty() && world->GetName2() == p.sourceName.c_str()) {
    const int answer = AskWhenInScript(run, kChangeQuestion, world->GetName2().str(),
                                       world->GetGlobalVar().str(), world->id);
    if (answer != IDYES) return answer != IDCANCEL;
    run.changed = ChangeByObject(*world, p) || run.changed;
  }

  if (p.idBase != -1) run.toRenumber.push_back(&entry);
  if (p.playerFrom != kNoPlayer && p.playerTo != kNoPlayer && world->player == p.playerFrom) {
    world->player = p.playerTo;
    run.changed = true;
  }
  return true;
}

bool CDlgMassChange::ChangeByObject(WorldObject& world, const MassChangeParams& p) {
  bool changed = false;
  // A name that cannot be loaded leaves the object as it is.
  if (!p.newModel.empty() && m_mob->GetModel(p.newModel) != nullptr) {
    world.SetModelName(Lower(p.newModel));
    changed = true;
  }
  if (!p.newTexture.empty() && m_mob->LoadTexture(p.newTexture)) {
    world.SetTextureName(Lower(p.newTexture));
    changed = true;
  }
  if (p.player <= kHighestPlayer) {
    world.player = p.player;
    changed = true;
  }
  const bool fromGiven = p.fromStrength >= 0.0f && p.fromGrace >= 0.0f && p.fromTall >= 0.0f;
  const bool toGiven = !(p.toStrength == -1.0f && p.toGrace == -1.0f && p.toTall == -1.0f);
  // The morph values shape the figure: an object without a model (a trap) keeps them.
  const Model* model = fromGiven ? m_mob->FindModel(world.GetModelName()) : nullptr;
  if (model == nullptr) return changed;
  if (toGiven) {
    world.strength = RandomBetween(p.fromStrength, p.toStrength);
    world.grace = RandomBetween(p.fromGrace, p.toGrace);
    world.tall = RandomBetween(p.fromTall, p.toTall);
  } else {
    world.strength = p.fromStrength;
    world.grace = p.fromGrace;
    world.tall = p.fromTall;
  }
  world.BuildFigure(model, m_mob->GetDevice());
  // The drawing culls the object by its bounds: they follow the new figure.
  if (world.bounds) world.bounds->SetFromParts(world.parts);
  return true;
}

// The objects get the run-wide counter's numbers in ID order and the counter moves on. Numbers
// held by objects that keep their IDs are passed over, and no number reaches the game's own IDs:
// the objects that find none keep theirs. So IDs stay unique; the map is re-keyed, and the
// highest ID only ever rises.
bool CDlgMassChange::Renumber(const std::vector<ObjectEntry*>& entries, DWORD base) {
  if (entries.empty()) return false;
  IdCounter& counter = RunIdCounter();
  if (!counter.started) {
    counter.started = true;
    // ID 0 is never given out: the object of ID 0 cannot be deleted.
    counter.next = std::max<DWORD>(base, 1);
  }
  const std::unordered_set<const ObjectEntry*> renumbered(entries.begin(), entries.end());
  std::vector<DWORD> keys;  // of the objects to renumber, in ID order
  std::set<DWORD> held;     // the keys that stay
  for (const auto& [key, entry] : m_mob->GetObjectMap()) {
    if (renumbered.count(&entry) != 0)
      keys.push_back(key);
    else
      held.insert(key);
  }
  // Objects past the last number keep their keys, which may push earlier objects further on.
  std::size_t count = keys.size();
  std::vector<DWORD> numbers;
  for (;;) {
    numbers.clear();
    DWORD next = counter.next;
    while (numbers.size() < count) {
      while (next < kFirstGameId && held.count(next) != 0) ++next;
      if (next >= kFirstGameId) break;
      numbers.push_back(next++);
    }
    if (numbers.size() == count) break;
    for (std::size_t i = numbers.size(); i < count; ++i) held.insert(keys[i]);
    count = numbers.size();
  }
  if (!numbers.empty()) counter.next = numbers.back() + 1;

  // Keys and numbers both rise, so an object moving down only ever meets keys that objects
  // before it leave, and one moving up only keys that objects after it leave.
  std::map<DWORD, DWORD> moved;  // old key to new ID
  auto move = [&](std::size_t i) {
    if (m_mob->ChangeObjectId(keys[i], numbers[i])) moved[keys[i]] = numbers[i];
  };
  for (std::size_t i = 0; i < count; ++i)
    if (numbers[i] < keys[i]) move(i);
  for (std::size_t i = count; i-- > 0;)
    if (numbers[i] > keys[i]) move(i);
  if (m_source != nullptr) {
    for (int i = 0; i < m_source->GetCount(); ++i) {
      const auto found = moved.find(static_cast<DWORD>(m_source->GetItemData(i)));
      if (found != moved.end()) m_source->SetItemData(i, found->second);
    }
  }
  return !moved.empty();
}
