// Windows open offscreen unless there is a display to show them on; the
// pickers' texts come from the English tables.

#include "support/TestEnvironment.h"

static QuilloryTest::Environment environment([] {
    QuilloryTest::offscreenWithoutDisplay();
    QuilloryTest::pinLanguage("en");
});
