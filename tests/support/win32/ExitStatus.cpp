#include "support/TestFiles.h"

namespace velmora::test {

int ExitStatusOf(int pcloseStatus) {
    return pcloseStatus;  // the exit code itself
}

}  // namespace velmora::test
