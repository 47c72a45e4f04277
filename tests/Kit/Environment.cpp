// Windows open offscreen unless there is a display to show them on.

#include "support/TestEnvironment.h"

static QuilloryTest::Environment environment([] { QuilloryTest::offscreenWithoutDisplay(); });
