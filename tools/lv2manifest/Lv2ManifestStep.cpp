// The build's LV2 manifest step: the framework's manifest writer, run without a display.
#include <cstdlib>
#include <unistd.h>

int main (int, char** argv)
{
    // The writer builds the editor to learn whether it resizes, and the framework connects to
    // the display as soon as a component is made visible, to ":0" where none is named. A build
    // must not depend on a display that may come and go (a test suite's virtual one), whose
    // end kills the step: a name without a colon names no display, so no connection is tried
    // and the editor is built without one.
    ::setenv ("DISPLAY", "none", 1);
    argv[0] = const_cast<char*> (QLN52_LV2_MANIFEST_WRITER);
    ::execv (QLN52_LV2_MANIFEST_WRITER, argv);
    return 127;
}
