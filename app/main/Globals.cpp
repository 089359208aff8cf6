// The shared variables' record is header-only; this unit anchors the library.
#include "Globals.h"
