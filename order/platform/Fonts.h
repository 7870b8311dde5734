// Fonts of the stored window description on a system without its faces.
#pragma once

class QWidget;

namespace platform {

// Maps the faces the window names onto installed metric-close free faces.
void installFontSubstitutes();

// The stored sizes are points laid out at 96 pixels per inch; turns each
// explicitly set font of `root` and its children into that pixel height, so
// text fits the stored geometry whatever the display's font resolution.
void applyStoredFontHeights(QWidget* root);

} // namespace platform
