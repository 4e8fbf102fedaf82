// The benchmark's build of the program (zorvikware_bench): the same main and
// libraries, and one object more that points the Linux platform layer's INF
// store to the folder that ZW_BENCH_INF_STORE names before main runs, so that
// a driver in the machine's own store does not change the driver page that
// the benchmark clicks through. The store root is constant data of the
// platform layer, ready before any constructor.
#include <stdlib.h>

#include "driver/platform_linux.h"

namespace {

struct bench_roots {
    bench_roots()
    {
        const char *store = getenv("ZW_BENCH_INF_STORE");
        if (store && store[0])
            set_inf_store_root(store);
    }
};

const bench_roots roots;

}  // namespace
