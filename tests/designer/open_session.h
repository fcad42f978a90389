// Until memory_test.cpp names tests/support/open_session.h.
#include "tests/support/open_session.h"
