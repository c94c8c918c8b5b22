/*
 * Defines the shared log that the test classes' creation and finalisation steps append to.
 */
#include "tests/support/test_objects.h"

// Entries point at string literals, so the log owns no memory.
std::vector<const char*> g_testEvents;
