// Until memory_test.cpp names tests/support/gif_writer.h.
#include "tests/support/gif_writer.h"
