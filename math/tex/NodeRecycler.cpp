#include "math/tex/NodeRecycler.h"

#include "math/tex/TexNode.h"

#include <new>

namespace noravi::math::tex {
namespace {

// Enough for a long formula's nodes; beyond it blocks go back to the allocator, so a hostile formula's
// tens of thousands of nodes are not held for the rest of the thread's life.
constexpr int maxKept = 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Kept {
    FreeBlock* head = nullptr;
    int count = 0;
    Kept();
    ~Kept();
};

// Set while this thread's list exists: nodes freed after it is gone (at thread exit) go to the allocator.
thread_local bool keptAlive = false;

Kept::Kept() {
    keptAlive = true;
}

Kept::~Kept() {
    keptAlive = false;
    while (head) {
        FreeBlock* next = head->next;
        ::operator delete(static_cast<void*>(head));
        head = next;
    }
}

Kept& kept() {
    thread_local Kept list;
    return list;
}

static_assert(sizeof(Node) >= sizeof(FreeBlock));

} // namespace

void* NodeRecycler::allocate(std::size_t size) {
    if (size == sizeof(Node)) {
        Kept& list = kept();
        if (FreeBlock* block = list.head) {
            list.head = block->next;
            --list.count;
            return block;
        }
    }
    return ::operator new(size);
}

void NodeRecycler::release(void* block, std::size_t size) {
    if (size == sizeof(Node) && keptAlive) {
        Kept& list = kept();
        if (list.count < maxKept) {
            list.head = ::new (block) FreeBlock{list.head};
            ++list.count;
            return;
        }
    }
    ::operator delete(block);
}

} // namespace noravi::math::tex
