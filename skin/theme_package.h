// The theme packages made from a drawn skin: "<name>.tovi" zips holding the skin's own
// images, its clock folder and a theme.reg with the variant's values, as the settings
// program's Save Theme writes them.
#pragma once

#include <string>

namespace skin {

// Writes the package of the variant (accent.h's names) drawn into gfxDir; false (with
// a line on stderr) when it cannot be written.
bool WriteThemePackage(const std::string& variant, const std::string& gfxDir, const std::string& out);

}  // namespace skin
