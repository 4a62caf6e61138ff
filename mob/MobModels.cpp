// The models and textures the objects use, loaded once per name for the life of the Mob.
#include <memory>

#include "mob/Mob.h"
#include "platform/d3d/D3DXTexture.h"
#include "services/IndexesResource.h"
#include "services/MmpConverter.h"

// Returns the cached model or loads it under its lower-case name. A failed load is not remembered,
// so the next call tries the archive again.
Model* Mob::GetModel(const CString& name) {
  if (Model* cached = FindModel(name)) return cached;
  if (m_figures == nullptr || !m_figures->IsOpened()) return nullptr;
  const std::string key = CString(name).MakeLower().str();
  auto model = std::make_unique<Model>();
  if (!model->Load(*m_figures, key)) return nullptr;
  m_models.push_back(std::move(model));
  return m_models.back().get();
}

Model* Mob::FindModel(const CString& name) const {
  const std::string key = CString(name).MakeLower().str();
  for (const std::unique_ptr<Model>& model : m_models)
    if (model->GetName() == key) return model.get();
  return nullptr;
}

// TRUE means the name is known, not that a texture exists. A failed read stores nothing and can be
// retried.
BOOL Mob::LoadTexture(const CString& name) {
  const std::string key = CString(name).MakeLower().str();
  if (m_textures.count(key) != 0) return TRUE;
  if (m_texturesArchive == nullptr || !m_texturesArchive->IsOpened()) return FALSE;
  std::unique_ptr<BYTE[]> image;
  DWORD size = 0;
  // Archive names are built from the lower-case key: "Stone" is looked up as "stone.mmp".
  if (!m_texturesArchive->Read(CString(key + ".mmp"), image, size)) return FALSE;
  CMmpConverter converter;
  std::unique_ptr<BYTE[]> dds;
  DWORD ddsSize = 0;
  converter.Convert(std::move(image), size, dds, ddsSize);
  // The entry is made before the texture. If conversion or creation gives nothing, the name stays
  // mapped to null, later calls return TRUE at once and FindTexture returns null.
  IDirect3DTexture9*& texture = m_textures[key];
  texture = nullptr;
  if (m_device != nullptr && dds && ddsSize != 0)
    D3DXCreateTextureFromFileInMemory(m_device, dds.get(), ddsSize, &texture);
  return TRUE;
}

IDirect3DTexture9* Mob::FindTexture(const CString& name) const {
  const auto it = m_textures.find(CString(name).MakeLower().str());
  return it == m_textures.end() ? nullptr : it->second;
}
