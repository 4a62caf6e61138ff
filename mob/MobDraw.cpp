// Drawing the level's objects after the terrain: objects with a model in ascending ID order,
// culled unless selected, the guard circles, routes, alert circles and player labels of units,
// then the markers of lights, sounds and particle sources (each drawn light lighting the scene)
// and, on request, the bounding boxes of every figure part. The draw switches decide what shows.
#include <cstring>

#include "mob/Mob.h"
#include "mob/MobHost.h"
#include "mob/MobObjects.h"
#include "mob/MobPlacement.h"
#include "render/Camera.h"
#include "render/TerrainHeights.h"
#include "terrain/MenuChecks.h"

namespace {

// Lowest alpha that passes the alpha test. 0x90 is 144, about 0.56 of full, so fainter texels of
// unselected models are cut out rather than blended.
constexpr DWORD kAlphaReference = 0x90;
constexpr float kMaterialPower = 40.0f;
// Selected markers are the fainter ones. Both values rely on blending, and RenderMarkers also
// turns the alpha test off, since 0.3 of 255 is about 77 and would fail the threshold of 144.
constexpr float kSelectedMarkerAlpha = 0.3f;
constexpr float kMarkerAlpha = 0.7f;
// RenderMarkers switches and fills slots 1 to 7 only. Slot 0 is not touched in this code, so a
// light set there stays as it is.
constexpr DWORD kFirstLightSlot = 1;
constexpr DWORD kLastLightSlot = 7;
constexpr float kLabelLift = 1.0f;

D3DMATERIAL9 Material(float r, float g, float b, float a) {
  D3DMATERIAL9 m{};
  m.Diffuse = m.Ambient = m.Specular = D3DCOLORVALUE{r, g, b, a};
  m.Power = kMaterialPower;
  return m;
}

// Without a terrain the markers lie at height 0.
class FlatGround : public TerrainHeights {
 public:
  float GetHeightAt(float, float) override { return 0.0f; }
};

// Multiplies texture by diffuse for colour and alpha alike. The alpha half lets a material alpha
// of 0.5 make a whole model half transparent when lighting supplies the diffuse colour.
void ModulateStage0(IDirect3DDevice9* device) {
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

// The object with a model that an entry draws: plain objects, units, levers and flames.
WorldObject* DrawnObject(const ObjectEntry& entry) {
  switch (entry.kind) {
    case kKindObject:
    case kKindUnit:
    case kKindLever:
    case kKindFlame:
      return entry.GetWorldObject();
    default:
      return nullptr;
  }
}

// Relation states of row 0 of the diplomacy table: 0 yellow, 1 green, 2 red.
bool RelationColour(const CByteArray& section, int player, D3DCOLORVALUE* colour) {
  // With no diplomacy data at all, the label of every player turns red.
  if (section.GetSize() == 0) {
    *colour = {1, 0, 0, 1};
    return true;
  }
  // Row 0 starts 16 bytes in and holds 4 bytes per player: player 3 is read at offset 28, so the
  // section must have at least 32 bytes.
  const std::size_t at = 16 + 4 * std::size_t(player);
  // An entry beyond the end of a short section leaves the label as it was, like an unknown state.
  if (std::size_t(section.GetSize()) < at + 4) return false;
  DWORD state = 0;
  std::memcpy(&state, section.GetData() + at, 4);
  switch (state) {
    case 0:
      *colour = {1, 1, 0, 1};
      return true;
    case 1:
      *colour = {0, 1, 0, 1};
      return true;
    case 2:
      *colour = {1, 0, 0, 1};
      return true;
    default:
      return false;
  }
}

}  // namespace

// Draws the ready parts, each with its own world matrix. Material and blend states are the
// caller's job, and the matrix of the last part stays set on the device afterwards.
int WorldObject::Render(IDirect3DDevice9* device, IDirect3DTexture9* texture) {
  // The rotation is the same for the whole object, so it is worked out once and handed to
  // PartMatrix for each part.
  const D3DXMATRIX rotation = mobplace::Rotation(*this);
  for (const auto& part : parts) {
    if (!part || !part->IsReady()) continue;
    const D3DXMATRIX world = mobplace::PartMatrix(*this, rotation, *part);
    device->SetTransform(D3DTS_WORLD, &world);
    part->Draw(device, texture);
  }
  return 0;
}

int Mob::Render() {
  IDirect3DDevice9* device = m_device;
  if (device == nullptr || m_host == nullptr) return 0;
  CMapCamera* camera = m_host->GetCamera();
  // The frustum is rebuilt on every call so that culling follows the current camera. Without a
  // camera the frustum stays null and nothing is culled.
  if (camera) camera->BuildFrustum();
  const CConvexVolume* frustum = camera ? camera->GetFrustum() : nullptr;
  const auto on = [this](UINT id) { return m_host->IsDrawSwitchChecked(id) != FALSE; };
  const bool units = on(CMenuChecks::kDrawUnits);
  const bool objects = on(CMenuChecks::kDrawObjects);
  const bool radius = on(CMenuChecks::kDrawRadius);
  const bool points = on(CMenuChecks::kDrawPoints);
  const bool alert = on(CMenuChecks::kDrawAlert);
  const bool player = on(CMenuChecks::kDrawPlayer);

  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device->SetRenderState(D3DRS_ALPHAREF, kAlphaReference);
  device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  ModulateStage0(device);

  const D3DMATERIAL9 normal = Material(1, 1, 1, 1);
  // Half alpha gives at most 0.5 * 255, about 128, which is below the alpha reference of 144. That
  // is why the loop turns the alpha test off for a selected object: with it on, the model would
  // vanish.
  const D3DMATERIAL9 selected = Material(1, 1, 1, 0.5f);
  for (auto& [id, entry] : m_objects) {
    // Only units and plain objects have a switch of their own in this loop; levers and flames get
    // past both tests.
    if (entry.kind == kKindUnit && !units) continue;
    if (entry.kind == kKindObject && !objects) continue;
    WorldObject* object = DrawnObject(entry);
    if (object == nullptr) continue;
    const bool isSelected = object->selected != 0;
    // A result of 0 counts as out of view. The skip comes before the unit's extras, so a culled
    // unit loses its circles, route and label too, while a selected object is drawn wherever it
    // is.
    if (frustum && object->bounds && !isSelected &&
        frustum->ClassifyTransformed(object->bounds.get(), mobplace::ObjectMatrix(*object)) == 0)
      continue;
    if (MobUnit* unit = entry.AsUnit()) {
      // Called when any reason to draw exists; RenderUnitLogic then decides for itself which
      // shapes apply to this unit.
      if (isSelected || radius || points || alert) RenderUnitLogic(*unit);
      if (player) RenderPlayerNumbers(*unit);
    }
    // Set again for each object, because RenderUnitLogic has just changed both states and the
    // previous object may have been selected.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, isSelected ? TRUE : FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, isSelected ? FALSE : TRUE);
    device->SetMaterial(isSelected ? &selected : &normal);
    object->Render(device, FindTexture(object->texture1));
  }

  RenderMarkers();
  if (on(CMenuChecks::kDrawBBox)) RenderBoundingBoxes();
  // Models, markers and boxes leave their own world matrix on the device. Identity is put back so
  // that later drawing in world coordinates is not shifted.
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  device->SetTransform(D3DTS_WORLD, &identity);
  return 0;
}

// Draws the shapes of the unit's current behaviour slot only. They are built in world coordinates,
// hence the identity matrix, and must be drawn before the caller sets the states for the unit's
// model.
void Mob::RenderUnitLogic(MobUnit& unit) {
  IDirect3DDevice9* device = m_device;
  if (device == nullptr || m_host == nullptr) return;
  UnitLogic& logic = GetCurrentLogic(unit);
  const bool selected = unit.world.selected != 0;
  FlatGround flat;
  TerrainHeights* heights = m_host->GetGroundHeights();
  TerrainHeights& ground = heights ? *heights : flat;
  IDirect3DTexture9* stun = FindTexture(CString("stun"));

  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  device->SetTransform(D3DTS_WORLD, &identity);
  device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_FOGENABLE, FALSE);

  // One cache holds either the guard circle or the patrol path, depending on the type. It is built
  // on first need and reused while valid, so a change of radius, position or path shows only once
  // the cache has been made invalid.
  CSprite* route = logic.routeCache.get();
  if (route && logic.type == kPatrolGuard &&
      (selected || m_host->IsDrawSwitchChecked(CMenuChecks::kDrawRadius))) {
    if (!route->IsValid())
      route->AddCircle(logic.radius, logic.guardPosition.x, logic.guardPosition.y,
                       CSprite::kUvGuardCircle, ground);
    route->Draw(device, stun);
  } else if (route && logic.type == kPatrolRoute &&
             (selected || m_host->IsDrawSwitchChecked(CMenuChecks::kDrawPoints))) {
    if (!route->IsValid()) route->AddPatrolPath(logic, ground);
    route->Draw(device, stun);
  }
  CSprite* alert = logic.alertCache.get();
  // Unlike the two shapes above, the alert circle depends on its switch alone; selecting the unit
  // does not bring it up.
  if (alert && m_host->IsDrawSwitchChecked(CMenuChecks::kDrawAlert)) {
    if (!alert->IsValid())
      alert->AddCircle(logic.alertRadius, logic.guardPosition.x, logic.guardPosition.y,
                       CSprite::kUvSelected, ground);
    alert->Draw(device, stun);
  }
  // The unit's model is drawn right after this, so stage 0 is set back to texture times diffuse
  // whatever the sprites left there.
  ModulateStage0(device);
}

void Mob::RenderPlayerNumbers(MobUnit& unit) {
  const WorldObject& object = unit.world;
  const CFigure* body = nullptr;
  // Finds the body part to hang the label on. The loop runs to the end, so the last match wins,
  // and a unit with neither name gets no label.
  for (const auto& part : object.parts) {
    if (!part) continue;
    const std::string name = part->GetPartName();
    if (name == "bd" || name == "bd00") body = part.get();
  }
  if (body == nullptr) return;
  const int player = object.player;
  CText3D* label = GetLabel(player);
  if (label == nullptr) return;  // players of 32 and more have no label

  // Stacks the heights up to the top of the body's sphere and adds the lift. With position 0,
  // ground 5, legs 1, centre 0.5 and radius 0.5 the label sits at 8.
  const float z = object.position.z + object.groundHeight + object.legHeight + body->GetCenter().z +
                  body->GetRadius() + kLabelLift;
  // Normalised, this is (0.707, 0, 0, 0.707), a quarter turn about X that maps the label's Y axis
  // to world Z, so the text stands upright.
  D3DXQUATERNION upright(1, 0, 0, 1);
  D3DXQuaternionNormalize(&upright, &upright);
  D3DXMATRIX world;
  D3DXMatrixRotationQuaternion(&world, &upright);
  // The rotation call fills the whole matrix, so the translation row can be written only after it.
  world._41 = object.position.x;
  world._42 = object.position.y;
  world._43 = z;

  D3DCOLORVALUE colour{};
  if (RelationColour(m_diplomacy, player, &colour))
    label->SetColour(colour.r, colour.g, colour.b, colour.a);
  label->Draw(&world);
}

// Draws the markers that are switched on and hands the lights to the device. The slots it enables
// stay on after it returns, until the next call or other code clears them.
int Mob::RenderMarkers() {
  IDirect3DDevice9* device = m_device;
  if (device == nullptr || m_host == nullptr) return 0;
  const bool lights = m_host->IsDrawSwitchChecked(CMenuChecks::kParticleLight) != FALSE;
  const bool sources = m_host->IsDrawSwitchChecked(CMenuChecks::kParticleSources) != FALSE;
  const bool sounds = m_host->IsDrawSwitchChecked(CMenuChecks::kParticleSound) != FALSE;
  device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  // Clears the slots of the previous call first. Otherwise a light that was deleted or switched
  // off would go on lighting the scene.
  for (DWORD slot = kFirstLightSlot; slot <= kLastLightSlot; ++slot)
    device->LightEnable(slot, FALSE);
  device->SetTexture(0, nullptr);

  // Lights beyond the seventh are drawn as markers but light nothing: the fixed slots end there.
  DWORD slot = kFirstLightSlot;
  const auto draw = [device](const D3DXVECTOR3& position, const D3DMATERIAL9& material,
                             CFigure* marker) {
    const D3DXMATRIX world = mobplace::MarkerMatrix(position);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetMaterial(&material);
    if (marker) marker->Draw(device, nullptr);
  };
  const auto alpha = [](DWORD selected) { return selected ? kSelectedMarkerAlpha : kMarkerAlpha; };
  for (auto& [id, entry] : m_objects) {
    if (MobParticleSource* source = entry.AsParticleSource()) {
      if (sources)
        draw(source->position, Material(1, 0, 0, alpha(source->selected)), source->marker.get());
    } else if (MobSound* sound = entry.AsSound()) {
      if (sounds)
        draw(sound->position, Material(0, 0, 1, alpha(sound->selected)), sound->marker.get());
    } else if (MobLight* light = entry.AsLight()) {
      if (!lights) continue;
      // The slot counter stops at 8. With nine lights, the first seven in map order get slots 1 to
      // 7 and the last two are only drawn.
      if (slot <= kLastLightSlot) {
        // The light is enabled before its marker is drawn, so it can already act on that marker
        // and on those drawn after it.
        device->SetLight(slot, &light->light);
        device->LightEnable(slot, TRUE);
        ++slot;
      }
      draw(light->position, Material(light->red, light->green, light->blue, alpha(light->selected)),
           light->marker.get());
    }
  }
  return 0;
}

// Ignores culling and the unit and object switches, so boxes also appear for objects whose models
// are hidden. Using the same PartMatrix as WorldObject::Render keeps each box on its part.
int Mob::RenderBoundingBoxes() {
  IDirect3DDevice9* device = m_device;
  if (device == nullptr) return 0;
  for (auto& [id, entry] : m_objects) {
    const WorldObject* object = entry.GetWorldObject();
    if (object == nullptr) continue;
    const D3DXMATRIX rotation = mobplace::Rotation(*object);
    for (const auto& part : object->parts) {
      if (!part || part->GetBoundsBox() == nullptr) continue;
      const D3DXMATRIX world = mobplace::PartMatrix(*object, rotation, *part);
      device->SetTransform(D3DTS_WORLD, &world);
      part->GetBoundsBox()->Draw(device);
    }
  }
  return 0;
}
