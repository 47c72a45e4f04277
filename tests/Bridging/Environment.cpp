// Local days in Berlin; placeholder titles from the English tables.

#include "support/TestEnvironment.h"

static QuilloryTest::Environment environment([] {
    QuilloryTest::pinTimeZone("Europe/Berlin");
    QuilloryTest::pinLanguage("en");
});
