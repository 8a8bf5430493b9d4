#include "platform/screen/ScreenLoad.h"
