// Local dates written and read by these tests are Berlin dates.

#include "support/TestEnvironment.h"

static QuilloryTest::Environment environment([] { QuilloryTest::pinTimeZone("Europe/Berlin"); });
