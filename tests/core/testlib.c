/* A library for the declared-function tests: one export that counts its calls. */
#define TESTLIB_API __attribute__((visibility("default")))

static int calls;

TESTLIB_API int core_test_add(int a, int b) {
    ++calls;
    return a + b;
}

TESTLIB_API int core_test_calls(void) {
    return calls;
}
