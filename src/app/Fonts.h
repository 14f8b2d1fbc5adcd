// Fonts: Chinese texts use the Simplified Chinese CJK face, and the faces
// named by the templates map to metric-compatible Debian fonts.
#pragma once

namespace orvex {

// Installs the face substitutions and the application font; call once after
// the QApplication exists.
void InstallFonts();

}  // namespace orvex
