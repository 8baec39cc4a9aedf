#pragma once

#include "platform/Result.h"

class WelcomeSheetModule;

// Loads the welcome sheet's module (it brings Qt Quick) the first time a sheet is wanted: from the
// executable's folder, else from the build tree it was built in. The module stays loaded.
namespace WelcomeSheetLoader {

inline constexpr auto kErrorDomain = "WelcomeSheetLoader";
enum ErrorCode { NotFound = 1, NotLoadable = 2 };

// The module's file name.
inline constexpr auto kFileName = "pixovera-welcomesheet.so";

Result<WelcomeSheetModule *> load();

} // namespace WelcomeSheetLoader
