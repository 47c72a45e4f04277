#pragma once
// Runs work on a thread with a small stack, so that a test shows a walk
// that would recurse as deep as its input crashing instead of passing.

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>

namespace QuilloryTest {

// Runs `body` on a thread with a 256 KiB stack and waits for it.
inline void onSmallStack(std::function<void()> body)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    auto run = [](void* argument) -> void* {
        (*static_cast<std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &body), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

} // namespace QuilloryTest
