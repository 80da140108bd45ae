#include "base/knLog.h"

int main() {
    KN_LOG_INFO("Marchfield");
    return 0;
}
