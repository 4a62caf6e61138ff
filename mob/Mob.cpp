// The object file: its sections, loading and saving, the script import.
#include "mob/Mob.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "mob/BlockIo.h"
#include "mob/MobHost.h"
#include "mob/MobScript.h"
#include "platform/win/File.h"
#include "platform/win/ReplaceFile.h"
#include "platform/win/Timer.h"
#include "services/Error.h"

namespace {

constexpr const char* kPlace = "Mob";
// The id and the length, four bytes each. The length counts this header too, so 8 is the smallest
// valid one.
constexpr DWORD kSectionHeader = 8;
// Four words: the magic, the offset at which the last section starts, the format kind, and a word
// that saving sets to 8 and loading does not read.
constexpr std::size_t kFileHeader = 16;

DWORD Load32(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}

void Store32(BYTE* p, DWORD v) { std::memcpy(p, &v, 4); }

}  // namespace

// What a load replaces, held aside so that a failed load can put it back. The selection and the
// undo records are plain pointers into the objects, so they must travel together with the map;
// moving a std::map keeps its entries at their addresses, which keeps those pointers valid.
struct Mob::State {
  CByteArray script, diplomacy, second, sectionABD0, section1E00, sectionE000, sectionF000,
      objectsSection, section31415926;
  DWORD headerLength = 0;
  DWORD formatKind = 0;
  CString title, path;
  DWORD highestId = 0;
  WorldObject* selectedObject = nullptr;
  MobLight* selectedLight = nullptr;
  MobSound* selectedSound = nullptr;
  MobParticleSource* selectedParticleSource = nullptr;
  std::vector<ObjectStateRecord> undo;
  ObjectMap objects;
  BOOL loaded = FALSE;
  bool modified = false;
};

Mob::Mob(MobHost* host) : m_host(host) {}

Mob::~Mob() {
  // The objects go first, while the models and textures they use still exist.
  Clear();
  for (auto& label : m_labels) label.reset();
  m_models.clear();
  // The map holds counted references as raw pointers, so each one that is not null must be
  // released before the map is emptied.
  for (auto& [name, texture] : m_textures)
    if (texture != nullptr) texture->Release();
  m_textures.clear();
}

void Mob::TakeState(State& out) {
  out.script = std::move(m_script);
  out.diplomacy = std::move(m_diplomacy);
  out.second = std::move(m_second);
  out.sectionABD0 = std::move(m_sectionABD0);
  out.section1E00 = std::move(m_section1E00);
  out.sectionE000 = std::move(m_sectionE000);
  out.sectionF000 = std::move(m_sectionF000);
  out.objectsSection = std::move(m_objectsSection);
  out.section31415926 = std::move(m_section31415926);
  out.headerLength = std::exchange(m_headerLength, 0);
  out.formatKind = std::exchange(m_formatKind, 0);
  out.title = std::exchange(m_title, CString());
  out.path = std::exchange(m_path, CString());
  out.highestId = std::exchange(m_highestId, 0);
  // This bound describes the keys of the map being taken away, so it must not outlive them. It is
  // not stored in State: 0 means none known, and a later search just walks the keys again.
  m_takenAboveHighest = 0;
  out.selectedObject = std::exchange(m_selectedObject, nullptr);
  out.selectedLight = std::exchange(m_selectedLight, nullptr);
  out.selectedSound = std::exchange(m_selectedSound, nullptr);
  out.selectedParticleSource = std::exchange(m_selectedParticleSource, nullptr);
  out.undo = std::exchange(m_undo, {});
  out.objects = std::exchange(m_objects, {});
  out.loaded = std::exchange(m_loaded, FALSE);
  out.modified = std::exchange(m_modified, false);
  // A moved-from array is not relied on to be empty. BuildFileImage and ImportScript depend on an
  // empty section meaning that there is none.
  for (CByteArray* section :
       {&m_script, &m_diplomacy, &m_second, &m_sectionABD0, &m_section1E00, &m_sectionE000,
        &m_sectionF000, &m_objectsSection, &m_section31415926})
    section->RemoveAll();
}

void Mob::PutState(State& in) {
  // Whatever a partly finished load has put into the Mob moves here first and is destroyed on
  // return, after the earlier set is back in place.
  State discarded;
  TakeState(discarded);
  m_script = std::move(in.script);
  m_diplomacy = std::move(in.diplomacy);
  m_second = std::move(in.second);
  m_sectionABD0 = std::move(in.sectionABD0);
  m_section1E00 = std::move(in.section1E00);
  m_sectionE000 = std::move(in.sectionE000);
  m_sectionF000 = std::move(in.sectionF000);
  m_objectsSection = std::move(in.objectsSection);
  m_section31415926 = std::move(in.section31415926);
  m_headerLength = in.headerLength;
  m_formatKind = in.formatKind;
  m_title = std::move(in.title);
  m_path = std::move(in.path);
  m_highestId = in.highestId;
  m_selectedObject = in.selectedObject;
  m_selectedLight = in.selectedLight;
  m_selectedSound = in.selectedSound;
  m_selectedParticleSource = in.selectedParticleSource;
  m_undo = std::move(in.undo);
  m_objects = std::move(in.objects);
  m_loaded = in.loaded;
  m_modified = in.modified;
}

void Mob::Clear() {
  State old;
  // The old objects are destroyed when this local goes out of scope, at which point the Mob's own
  // members are already empty.
  TakeState(old);
}

BOOL Mob::Load(CFile& file) {
  // The whole file, read once into a buffer released on every path.
  std::unique_ptr<BYTE[]> image;
  std::size_t done = 0;
  CString title, path;
  try {
    title = file.GetFileTitle();
    path = file.GetFilePath();
    const std::size_t length = std::size_t(file.GetLength());
    image = std::make_unique_for_overwrite<BYTE[]>(length);
    while (done < length) {
      // Read takes a UINT count, so a longer file is read in pieces of at most 1 GiB; one of 2.5
      // GiB takes at least three reads.
      const UINT chunk = UINT(std::min<std::size_t>(length - done, 1u << 30));
      const UINT got = file.Read(image.get() + done, chunk);
      // The file can give less than its stated length. The loop then stops, and LoadImage gets the
      // count really read, as the rest of the buffer is uninitialised.
      if (got == 0) break;
      done += got;
    }
  } catch (const CFileException& e) {
    Error(e, kPlace, __LINE__);
    return FALSE;
  }
  return LoadImage(image.get(), done, title, path);
}

BOOL Mob::LoadImage(const BYTE* data, std::size_t size, const CString& title, const CString& path) {
  if (m_host != nullptr) {
    m_device = m_host->GetDevice();
    m_figures = m_host->GetFiguresArchive();
    m_texturesArchive = m_host->GetTexturesArchive();
  }
  // The object set that is open stays as it was unless the whole file loads.
  State old;
  // Moved out rather than copied, so the parsing below starts from an empty Mob. From here to the
  // end of parsing, each way out other than success must call PutState, or the open set would be
  // destroyed with this local.
  TakeState(old);
  m_title = title;
  m_path = path;
  const BYTE* objects = nullptr;
  std::size_t objectsSize = 0;
  try {
    if (!ParseSections(data, size, objects, objectsSize)) {
      Error("Wrong mob ", title);
      PutState(old);
      return FALSE;
    }
    // The result is not checked: a texture that cannot be found does not make the load fail.
    LoadTexture("stun");
    m_warnedModels.clear();
    if (!ParseObjectSection(objects, objectsSize)) {
      Error("Wrong mob ", title);
      PutState(old);
      return FALSE;
    }
  } catch (...) {
    // Memory or an archive read that fails part way: the command ends with its box, and the
    // set that was open, whose entries the object tree still shows, is put back whole.
    PutState(old);
    throw;
  }
  m_objectsSection.RemoveAll();
  if (m_host != nullptr) m_host->FillObjectTree(*this);
  CreateLabels();
  m_loaded = TRUE;
  m_modified = false;
  return TRUE;
}

BOOL Mob::ParseSections(const BYTE* data, std::size_t size, const BYTE*& objects,
                        std::size_t& objectsSize) {
  // The size is tested before Load32 so that a short image is refused without reading its magic.
  if (data == nullptr || size < kFileHeader || Load32(data) != kMobMagic) {
    Error((CString("Wrong format file ") + m_title).GetString());
    return FALSE;
  }
  m_headerLength = Load32(data + 4);
  m_formatKind = Load32(data + 8);
  const bool extended = m_formatKind == kMobExtendedFormat;
  std::size_t offset = kFileHeader;
  // One section at the offset: its id (when the order gives one) and its length must fit. The
  // objects section is only located: its objects are made from the image itself.
  auto take = [&](CByteArray& section, bool anyId, DWORD id) {
    // The subtraction cannot wrap: the offset starts at 16, which the size has been checked to
    // reach, and grows by lengths no larger than what is left.
    if (size - offset < kSectionHeader) return false;
    const BYTE* p = data + offset;
    const DWORD length = Load32(p + 4);
    if ((!anyId && Load32(p) != id) || length < kSectionHeader || length > size - offset)
      return false;
    if (&section == &m_objectsSection) {
      objects = p;
      objectsSize = length;
    } else {
      section.SetSize(INT_PTR(length));
      std::memcpy(section.GetData(), p, length);
    }
    offset += length;
    return true;
  };
  // These two sections are known by their position alone, so their ids are not compared. The order
  // of the calls from here on is the file's order, and BuildFileImage must write the same one.
  if (!take(m_script, true, 0) || !take(m_second, true, 0)) return FALSE;
  if (extended &&
      (!take(m_diplomacy, false, kDiplomacySectionId) || !take(m_sectionABD0, false, 0x0000ABD0)))
    return FALSE;
  if (!take(m_section1E00, false, 0x00001E00)) return FALSE;
  if (extended && !take(m_sectionE000, false, 0x0000E000)) return FALSE;
  if (!take(m_sectionF000, false, 0x0000F000) || !take(m_objectsSection, false, kObjectsSectionId))
    return FALSE;
  // The last section is optional: the header's length word is the offset where it would start, so
  // a value below the image size says that it is there.
  if (extended && m_headerLength < size && !take(m_section31415926, false, kLastSectionId))
    return FALSE;
  return TRUE;
}

BOOL Mob::ParseObjectSection(const BYTE* section, std::size_t length) {
  std::size_t offset = kSectionHeader;
  while (offset < length) {
    const std::size_t left = length - offset;
    // A block must hold its header and end inside the section; anything else would lose the
    // later objects at the next save.
    if (left < kSectionHeader) return FALSE;
    const DWORD blockLength = Load32(section + offset + 4);
    // A length under 8 is refused also because a length of 0 would leave the offset where it is
    // and the loop would not end.
    if (blockLength < kSectionHeader || blockLength > left) return FALSE;
    try {
      // A null result, given for an unknown kind, is not a failure: parsing goes on with the next
      // block. Objects made before a malformed block stay in the map until LoadImage puts the
      // earlier state back.
      MakeObject(section + offset, blockLength, nullptr);
    } catch (const Error&) {
      return FALSE;  // the block error's box is shown
    }
    offset += blockLength;
  }
  return TRUE;
}

BOOL Mob::Save(const CString& path) {
  std::vector<BYTE> image;
  if (!BuildFileImage(image)) return FALSE;
  CFileException exception;
  if (!win::ReplaceFileContents(path, image.data(), image.size(), &exception)) {
    Error(exception, kPlace, __LINE__);
    return FALSE;
  }
  // Cleared after the replacement has succeeded, so a failed save leaves the set marked as
  // modified.
  m_modified = false;
  return TRUE;
}

BOOL Mob::BuildFileImage(std::vector<BYTE>& image) {
  if (m_script.IsEmpty() && !ImportScript()) return FALSE;
  // The image is sized once; the objects section is built in its place from the object map.
  std::uint64_t objects = 0;
  if (!ObjectSectionSize(objects)) return FALSE;
  const CByteArray* before[] = {&m_script,      &m_second,      &m_diplomacy,  &m_sectionABD0,
                                &m_section1E00, &m_sectionE000, &m_sectionF000};
  std::uint64_t headerLength = kFileHeader + objects;
  for (const CByteArray* section : before) headerLength += std::uint64_t(section->GetSize());
  // The header's length word counts every byte up to the end of the objects section, so when it
  // fits, the section's own length word does too.
  if (!mobio::FitsLengthWord(headerLength)) {
    Error("Object file too large to save", m_title);
    return FALSE;
  }
  image.resize(std::size_t(headerLength) + std::size_t(m_section31415926.GetSize()));
  BYTE* cursor = image.data() + kFileHeader;
  auto put = [&](const CByteArray& section) {
    if (section.IsEmpty()) return;
    std::memcpy(cursor, section.GetData(), std::size_t(section.GetSize()));
    cursor += section.GetSize();
  };
  for (const CByteArray* section : before) put(*section);
  WriteObjectSection(cursor, std::size_t(objects));
  cursor += objects;
  Store32(image.data(), kMobMagic);
  Store32(image.data() + 4, DWORD(headerLength));
  Store32(image.data() + 8, m_formatKind);
  Store32(image.data() + 12, 8);
  put(m_section31415926);
  m_objectsSection.RemoveAll();
  return TRUE;
}

BOOL Mob::ImportScript() {
  const CString name = ScriptFileName(m_title);
  CFile file;
  CFileException exception;
  if (!file.Open(name, CFile::modeRead | CFile::shareExclusive | CFile::typeBinary, &exception)) {
    Error(exception, kPlace, 518);
    return FALSE;
  }
  std::string text;
  try {
    const ULONGLONG length = file.GetLength();
    // The section's length word has 32 bits and counts 12 bytes of header besides the text, so a
    // longer text could not be described.
    if (length > 0xFFFFFFFFull - 12) throw CFileException(CFileException::diskFull, -1, name);
    text.resize(std::size_t(length));
    std::size_t done = 0;
    while (done < text.size()) {
      const UINT got = file.Read(text.data() + done, UINT(text.size() - done));
      if (got == 0) break;
      done += got;
    }
    text.resize(done);
    file.Close();
  } catch (const CFileException& e) {
    Error(e, kPlace, 518);
    return FALSE;
  }
  // Cuts the text at its first zero byte, if it has one.
  text.resize(std::strlen(text.c_str()));
  std::string lines;
  lines.reserve(text.size());
  // Drops a carriage return that stands right before a line feed and keeps a lone one: "a\r\nb\rc"
  // becomes "a\nb\rc".
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines += text[i];

  const DWORD seed = timeGetTime();
  const DWORD n = DWORD(lines.size());
  // Twelve bytes of magic, length and seed come before the text, so 100 characters make a section
  // of 112 bytes. The old section is untouched until here, after the reading has succeeded.
  m_script.SetSize(INT_PTR(12 + std::size_t(n)));
  BYTE* section = m_script.GetData();
  Store32(section, kScrambledScriptMagic);
  Store32(section + 4, 12 + n);
  Store32(section + 8, seed);
  if (n) std::memcpy(section + 12, lines.data(), n);
  // Scrambles the text alone; the seed stays readable in the header, where whoever unscrambles the
  // text can find it.
  ScrambleScript(section + 12, n, seed);
  return TRUE;
}

void Mob::CreateLabels() {
  // The labels are made together and survive Clear, so the first one stands for all of them and
  // later loads keep the set.
  if (m_labels[0]) return;
  for (int i = 0; i < kPlayerCount; ++i) {
    auto label = std::make_unique<CText3D>();
    if (m_device != nullptr) label->Create(m_device, IntToString(i), 8, 0, 0, "Arial");
    m_labels[std::size_t(i)] = std::move(label);
  }
}

CText3D* Mob::GetLabel(int player) const {
  // The range test comes before the cast, which would turn a negative player into a huge index.
  return player >= 0 && player < kPlayerCount ? m_labels[std::size_t(player)].get() : nullptr;
}
