// Day numbers are local days in Berlin; localized titles come from the
// English tables.

#include "support/TestEnvironment.h"

static QuilloryTest::Environment environment([] {
    QuilloryTest::pinTimeZone("Europe/Berlin");
    QuilloryTest::pinLanguage("en");
});
