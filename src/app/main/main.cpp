// The app's process. Until the launch sequence exists, it runs the most
// complete path there is and says which.
#include "platform/core/Log.h"

#include <cstdio>

int main()
{
    std::printf("hovaquin: the app cannot launch yet; only its platform core is built.\n");
    return 0;
}
