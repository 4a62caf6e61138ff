#pragma once
// A 3D model as loaded from the figures archive: its .mod image (the part table and one .fig
// entry per part) and its .bon image (one entry of 8 offset variants per part), each a resource
// archive of its own, and its table of parts and their parents.
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/win/Types.h"
#include "services/IndexesResource.h"
#include "services/MemResource.h"

struct ModelPartLink {
  std::string part;
  std::string parent;  // empty: no parent
};

// A string of length bytes that ends at the first zero byte among them.
std::string MakeCountedString(const BYTE* bytes, std::size_t length);

class Model {
 public:
  Model();
  virtual ~Model();
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  // 1 when name.mod and name.bon were read from the archive, are archives themselves and the
  // .mod holds a well-formed part table named like the model; 0 otherwise.
  int Load(CIndexesResource& archive, const std::string& name);
  // The same from images already read; the model keeps them.
  int Attach(const std::string& name, std::vector<BYTE> mod, std::vector<BYTE> bon);
  // 1 when the part table entry exists and every record lies inside it; else 0 and an empty table.
  int ReadPartTable();

  const std::string& GetName() const { return m_name; }
  const CMemResource& GetModReader() const { return *m_modReader; }
  const CMemResource& GetBonReader() const { return *m_bonReader; }
  const std::vector<ModelPartLink>& GetPartTable() const { return m_parts; }
  // A part's .fig data and its 96 bytes of offsets, bounded by their entries; empty when the
  // entry is missing or does not lie inside its image.
  std::span<const BYTE> GetFigureData(const std::string& part) const;
  std::span<const BYTE> GetOffsetData(const std::string& part) const;

 private:
  std::string m_name;
  std::vector<BYTE> m_modImage;
  std::vector<BYTE> m_bonImage;
  std::unique_ptr<CMemResource> m_modReader;
  std::unique_ptr<CMemResource> m_bonReader;
  std::vector<ModelPartLink> m_parts;
};
