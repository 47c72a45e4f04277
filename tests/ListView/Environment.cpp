// The lanes model names the application as the sender of the interface
// update it waits for: an offscreen one unless there is a display.

#include "support/TestEnvironment.h"

static QuilloryTest::Environment listViewEnvironment([] { QuilloryTest::offscreenWithoutDisplay(); });
