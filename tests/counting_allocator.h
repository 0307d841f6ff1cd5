// Counts the program's own heap allocations while `counting_allocations` is set: this header
// replaces the global operator new, so include it from exactly one file of a test program.
#pragma once

#include <cstdlib>
#include <new>

inline bool counting_allocations = false;
inline long allocation_count = 0;

// The counting allocator pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    if (counting_allocations) ++allocation_count;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

// Allocations made while `work` runs.
template <typename Work> long allocations_during(Work&& work) {
    allocation_count = 0;
    counting_allocations = true;
    work();
    counting_allocations = false;
    return allocation_count;
}
