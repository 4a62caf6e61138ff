// The object set's selection and its undo records of placements.
#include "mob/Mob.h"

void Mob::ClearSelection() {
  if (m_selectedObject) m_selectedObject->selected = 0;
  if (m_selectedLight) m_selectedLight->selected = 0;
  if (m_selectedSound) m_selectedSound->selected = 0;
  if (m_selectedParticleSource) m_selectedParticleSource->selected = 0;
  m_selectedObject = nullptr;
  m_selectedLight = nullptr;
  m_selectedSound = nullptr;
  m_selectedParticleSource = nullptr;
}

void Mob::PushStateRecord(DWORD kind, KindObject* object) {
  if (!m_selectedObject) return;
  ObjectStateRecord record;
  record.kind = kind;
  record.object = object;
  record.rotation = m_selectedObject->rotation;
  record.position = m_selectedObject->position;
  record.groundHeight = m_selectedObject->groundHeight;
  record.id = m_selectedObject->id;
  m_undo.push_back(record);
}
