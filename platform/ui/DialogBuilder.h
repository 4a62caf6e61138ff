#pragma once
// Turns a dialog template into Qt widgets at absolute positions in dialog units: one control
// wrapper per template control, children of the host window in layout order (which is also the
// z-order, the tab order and the basis of the radio groups), so code finds each by its id.
#include <QSize>

#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"

namespace winui {

struct BuildOptions {
  bool tooltips = false;       // tooltip = text after "\n" of the control id's string
  bool statusPrompts = false;  // status tip = text before "\n"
};

// Builds every control of the template on the surface (the host's widget) and returns the
// template's size in pixels. The surface gets the template's font.
QSize BuildControls(CWnd& host, QWidget* surface, const DialogTemplate& t, const BuildOptions& options);

// Pixel rectangle of a rectangle in dialog units, for the template's font.
QRect DialogRectToPixels(const RECT& r, const DialogFont& font);

}  // namespace winui
