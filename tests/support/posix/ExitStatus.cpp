#include <sys/wait.h>

#include "support/TestFiles.h"

namespace velmora::test {

// A normal exit gives its exit code; ending by a signal gives -1.
int ExitStatusOf(int pcloseStatus) {
    return WIFEXITED(pcloseStatus) ? WEXITSTATUS(pcloseStatus) : -1;
}

}  // namespace velmora::test
