// Linked into every test program: the environment its tests expect, set
// before main so that no test sees the caller's.
#include <cstdlib>
#include <sys/stat.h>

namespace {

struct TestEnvironment {
    TestEnvironment()
    {
        // The run's folder: everything a test makes below it goes when the
        // run ends (see the top CMakeLists.txt). Made here too, for a test
        // program started by hand.
        mkdir(KIV_TEST_FILES, 0755); // a test that runs as nobody must reach its folder
        setenv("TMPDIR", KIV_TEST_FILES, 1);
        setenv("TEST_TMPDIR", KIV_TEST_FILES, 1);
        setenv("KIV_AUDIO_SINK", "fakesink sync=true", 0);
        setenv("KIV_NO_MESSAGE_BOX", "1", 1);
    }
};

const TestEnvironment environment;

} // namespace
