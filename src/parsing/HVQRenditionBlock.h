#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <utility>

// One block of memory for the renditions of one picture, which are made
// together and let go together. Each object made in it still has a count of
// its own (a shared_ptr of its own, whose weak_from_this works); the block
// goes when the last of them does. What does not fit in its room is taken
// from the heap and given back with the block. Objects are made in a block
// on one thread at a time; they may be let go on any.
template<std::size_t Room> class HVQRenditionBlock {
public:
    HVQRenditionBlock() = default;
    HVQRenditionBlock(HVQRenditionBlock const&) = delete;
    HVQRenditionBlock& operator=(HVQRenditionBlock const&) = delete;

    void* allocate(std::size_t bytes, std::size_t alignment) { return m_resource.allocate(bytes, alignment); }

private:
    alignas(std::max_align_t) std::byte m_buffer[Room];
    std::pmr::monotonic_buffer_resource m_resource { m_buffer, Room };
};

// Allocates from a block and keeps it alive: every count made through it
// holds a copy. Memory is given back only with the block.
template<typename T, typename Block> class HVQRenditionAllocator {
public:
    using value_type = T;

    explicit HVQRenditionAllocator(std::shared_ptr<Block> block)
        : m_block(std::move(block))
    {
    }
    template<typename U>
    HVQRenditionAllocator(HVQRenditionAllocator<U, Block> const& other) // NOLINT(google-explicit-constructor)
        : m_block(other.block())
    {
    }

    T* allocate(std::size_t count) { return static_cast<T*>(m_block->allocate(count * sizeof(T), alignof(T))); }
    void deallocate(T*, std::size_t) noexcept { }
    std::shared_ptr<Block> const& block() const { return m_block; }
    template<typename U> bool operator==(HVQRenditionAllocator<U, Block> const& other) const
    {
        return m_block == other.block();
    }

private:
    std::shared_ptr<Block> m_block;
};

// A T made in block, which is made first when there is none yet.
template<typename T, typename Block, typename... Args>
std::shared_ptr<T> makeInRenditionBlock(std::shared_ptr<Block>& block, Args&&... args)
{
    if (!block)
        block = std::make_shared<Block>();
    return std::allocate_shared<T>(HVQRenditionAllocator<T, Block>(block), std::forward<Args>(args)...);
}
