#pragma once

namespace platform {

// Where fonts come from fontconfig (Linux), replaces the system's configuration with the program's own, built
// in memory: Debian's Noto folders (of the CJK faces, the Simplified Chinese ones) and DejaVu, and Debian's
// rendering defaults. Fontconfig then parses no
// configuration files at start, and Qt's font lookups go through a handful of rules instead of hundreds; the
// window is drawn exactly as with the system's configuration. Call before QApplication. Returns whether the
// program's configuration is in use: not where the folders are missing or the user has chosen a
// configuration of their own (FONTCONFIG_FILE, FONTCONFIG_PATH), nor without fontconfig.
bool useOwnFontConfiguration();

// Whether useOwnFontConfiguration() put the program's configuration in use.
bool ownFontConfigurationInUse();

}  // namespace platform
