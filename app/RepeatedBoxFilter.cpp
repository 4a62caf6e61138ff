/*
 * Puts the filter before the current message box presenter while a Scope lives, so nested Scopes
 * must end in reverse order.
 */
#include "app/RepeatedBoxFilter.h"

RepeatedBoxFilter::Scope::Scope(RepeatedBoxFilter& filter) {
  m_previous = win::SetMessageBoxPresenter([&filter, this](const win::MessageBoxRequest& box) {
    if (!filter.m_shown.insert({box.caption, box.text}).second)
      return win::UnshownAnswer(box.type);
    return m_previous ? m_previous(box) : win::DefaultAnswer(box.type);
  });
}

RepeatedBoxFilter::Scope::~Scope() { win::SetMessageBoxPresenter(std::move(m_previous)); }
