// Offscreen windows, English texts, a fixed time zone.

#include "support/TestEnvironment.h"

static QuilloryTest::Environment environment([] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QuilloryTest::pinTimeZone("Europe/Berlin");
    QuilloryTest::pinLanguage("en");
});
