#pragma once
// Work shared out to helper threads for the time it takes: the calling thread
// does its part, and helpers come only from a pool's threads that are free at
// the moment, so a busy pool costs nothing but the wait for helpers already
// started. Used where one call (a picture's decode) is split into items.
#include <cstddef>
#include <functional>

class QThreadPool;

// Runs Work(i) once for every i in [0, Count), on this thread and on up to
// Helpers threads of Pool that are free now; items are handed out in order.
// Returns when every helper has finished. An exception of Work on any
// thread stops the handing out of items; once every helper has finished,
// the first one is raised again on this thread (a helper's never ends the
// process, and this thread's never leaves while a helper still works on
// what Work refers to).
void RunWithFreeHelpers(QThreadPool* Pool, int Helpers, std::size_t Count, const std::function<void(std::size_t)>& Work);
