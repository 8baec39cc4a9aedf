#pragma once

// How soon a picture load should run when loads wait for a free slot.
enum class ImagePriority { Low = 0, Normal = 1, High = 2 };
