#pragma once
// Keeps failures that drawing only shows from coming back with every frame: while a Scope is
// alive, a box with the caption and text of one that the filter has already let through is
// answered as an unshown box (never Yes or OK to a question) and not shown again. Reset forgets what was shown.
#include <set>
#include <string>
#include <utility>

#include "platform/win/MessageBox.h"

class RepeatedBoxFilter {
 public:
  void Reset() { m_shown.clear(); }

  class Scope {
   public:
    explicit Scope(RepeatedBoxFilter& filter);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    win::MessageBoxPresenter m_previous;
  };

 private:
  std::set<std::pair<std::string, std::string>> m_shown;
};
