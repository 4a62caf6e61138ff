#pragma once
// The draw switches: check marks of items of the main menu, read by the drawing code and flipped
// by the document's commands. The menu itself lives in the window layer, which binds it through
// CheckableMenu.
#include "platform/win/Types.h"

// The two menu calls the switches need, by command id.
class CheckableMenu {
 public:
  virtual ~CheckableMenu() = default;
  virtual bool IsItemChecked(UINT commandId) = 0;
  virtual void SetItemChecked(UINT commandId, bool checked) = 0;
};

class CMenuChecks {
 public:
  static constexpr UINT kLand = 32811;
  static constexpr UINT kWater = 32810;
  static constexpr UINT kDrawObjects = 32791;
  static constexpr UINT kDrawUnits = 32790;
  static constexpr UINT kDrawBBox = 32783;
  static constexpr UINT kDrawPlayer = 32816;
  static constexpr UINT kParticleSources = 32784;
  static constexpr UINT kParticleLight = 32785;
  static constexpr UINT kParticleSound = 32786;
  static constexpr UINT kDrawRadius = 32801;
  static constexpr UINT kDrawPoints = 32802;
  static constexpr UINT kDrawAlert = 32803;

  CMenuChecks() = default;
  // The menu belongs to the main window, which is gone by the time the document goes: the
  // binding is dropped, never used, on destruction.
  virtual ~CMenuChecks() = default;
  CMenuChecks(const CMenuChecks&) = delete;
  CMenuChecks& operator=(const CMenuChecks&) = delete;

  void Attach(CheckableMenu* menu) { m_menu = menu; }
  void Detach() { m_menu = nullptr; }
  bool IsBound() const { return m_menu != nullptr; }

  // TRUE for every id while unbound.
  BOOL IsChecked(UINT commandId) const;
  // Nothing while unbound.
  void ToggleCheck(UINT commandId);

 private:
  CheckableMenu* m_menu = nullptr;
};
