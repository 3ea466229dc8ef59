/*
 * Keeps appended bytes in one block, taken from the heap below 1 MiB of capacity and from an
 * anonymous mapping from there on. The capacity alone tells which kind a block is, so data_ and
 * capacity_ have to change together.
 */
#include "byte_buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace setezor {

namespace {

// From this size on the buffer is a mapping of its own, which grows by moving
// pages (mremap) rather than by copying bytes. Below it, the heap serves.
constexpr std::size_t mappedFrom = std::size_t{1} << 20;

char* mapped(std::size_t capacity)
{
    void* memory = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<char*>(memory);
}

void release(char* data, std::size_t capacity)
{
    // A default or moved-from buffer arrives here as null with capacity 0, and free accepts null.
    if (capacity >= mappedFrom)
        munmap(data, capacity);
    else
        std::free(data);
}

} // namespace

ByteBuffer::ByteBuffer(std::string_view bytes)
{
    append(bytes);
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr))
    , size_(std::exchange(other.size_, 0))
    , capacity_(std::exchange(other.capacity_, 0))
{
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept
{
    // Without this test a self-move would release the buffer's own bytes.
    if (this != &other) {
        release(data_, capacity_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

ByteBuffer::~ByteBuffer()
{
    release(data_, capacity_);
}

void ByteBuffer::append(std::string_view bytes)
{
    if (bytes.empty())
        return;
    // size_ never exceeds capacity_, so this cannot wrap, while adding the two sizes could.
    if (bytes.size() > capacity_ - size_)
        grow(bytes.size());
    std::memcpy(data_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
}

void ByteBuffer::grow(std::size_t more)
{
    std::size_t capacity = capacity_ < 4096 ? 4096 : capacity_;
    // With 4000 of 4096 bytes used and 5000 more to come, 8192 leaves only 4192, so the capacity
    // becomes 16384.
    while (capacity - size_ < more)
        capacity *= 2;

    char* grown = nullptr;
    if (capacity < mappedFrom) {
        grown = static_cast<char*>(std::realloc(data_, capacity));
        // data_ still owns the old block when realloc fails, so the buffer survives the exception.
        if (!grown)
            throw std::bad_alloc();
    } else if (capacity_ < mappedFrom) {
        // The step from heap to mapping is the one growth that copies here; realloc and mremap
        // each handle only their own kind of block.
        grown = mapped(capacity);
        if (size_ > 0)
            std::memcpy(grown, data_, size_);
        std::free(data_);
    } else {
        void* moved = mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED)
            throw std::bad_alloc();
        grown = static_cast<char*>(moved);
    }
    data_ = grown;
    capacity_ = capacity;
}

} // namespace setezor
