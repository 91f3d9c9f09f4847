// The page runs on one thread (no shared memory is asked of the server). Code that starts a worker thread
// and waits for it (the sound bank's synthesis) still works: a thread started here runs to its end at once,
// on the caller's stack, and joining it finds it finished. A thread that waited for its caller would never
// return, so nothing may start one that does: the rasterizer starts no worker here, since
// hardware_concurrency() is 1 in this build.

#include <pthread.h>

#include <cerrno>

extern "C" {

int pthread_create(pthread_t* thread, const pthread_attr_t*, void* (*start)(void*), void* arg) {
    static unsigned long next = 1;
    *thread = reinterpret_cast<pthread_t>(next++);
    start(arg);
    return 0;
}

int pthread_join(pthread_t, void** result) {
    if (result) *result = nullptr;
    return 0;
}

int pthread_detach(pthread_t) {
    return 0;
}

}  // extern "C"
