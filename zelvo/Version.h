// Zelvo's version, for programs that adapt to it at compile time. The build reads the
// numbers from here as well, so this is the one place a release changes them.
#pragma once

#include "platform/win/LanguageLevel.h"

#define ZELVO_VERSION_MAJOR 0
#define ZELVO_VERSION_MINOR 3
#define ZELVO_VERSION_PATCH 0
#define ZELVO_VERSION_STRING "0.3.0"
// One number that compares in order: 0.3.0 is 300, 1.2.3 is 10203.
#define ZELVO_VERSION \
  (ZELVO_VERSION_MAJOR * 10000 + ZELVO_VERSION_MINOR * 100 + ZELVO_VERSION_PATCH)
