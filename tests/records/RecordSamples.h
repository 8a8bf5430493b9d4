#pragma once
// Records with every member set to distinct values, shared by the record tests.

#include "records/ASaveData.h"
#include "records/MovieData.h"
#include "records/SSaveData.h"

namespace pennywhim::testing {

ASaveData SampleAvatar();
// A scene prepared like the save window does (20 avatars, 100 items); `seed` varies the values.
SSaveData SampleScene(int seed);

}  // namespace pennywhim::testing
