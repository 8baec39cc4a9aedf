#pragma once

// The sheet's appearance: light or dark.
enum class WelcomeSheetColorScheme { light, dark };
