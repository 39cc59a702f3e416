#pragma once

#include <cstddef>

namespace noravi::math::tex {

// Keeps the memory of freed parse nodes for the next formula on the same thread. A parse node is large
// (its fields cover every kind), a formula makes and frees dozens, and the general allocator takes the
// slow path for a run of frees of one such size; a list of blocks is a pointer swap.
class NodeRecycler {
public:
    static void* allocate(std::size_t size);
    static void release(void* block, std::size_t size);
};

} // namespace noravi::math::tex
