// SPDX-License-Identifier: GPL-3.0-or-later
#include "byte_buffer.h"

#include "system/file_io.h"

#include <new>
#include <utility>

#include <sys/mman.h>

namespace setezor {

namespace {

// Below this size the bytes stay in heap_, so heap_ is always shorter than this while there is no
// file.
constexpr std::size_t fileFrom = std::size_t{1} << 20;

} // namespace

ByteBuffer::ByteBuffer(std::string_view bytes)
{
    append(bytes);
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
{
    *this = std::move(other);
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept
{
    if (this != &other) {
        release();
        heap_ = std::move(other.heap_);
        // A moved-from string has unspecified content, and a view() of `other` must now be empty.
        other.heap_.clear();
        file_ = std::move(other.file_);
        size_ = std::exchange(other.size_, 0);
        // The mapping's address does not depend on the object, so it changes hands without being
        // mapped anew.
        mapping_ = std::exchange(other.mapping_, nullptr);
        mappedSize_ = std::exchange(other.mappedSize_, 0);
    }
    return *this;
}

ByteBuffer::~ByteBuffer()
{
    release();
}

void ByteBuffer::append(std::string_view bytes)
{
    if (bytes.empty())
        return;
    // The subtraction cannot wrap, as size_ stays below fileFrom until the move. With 1,000,000
    // bytes held, an append of 48,576 or more moves everything to the file.
    if (!file_.valid() && bytes.size() >= fileFrom - size_)
        moveToFile();
    if (!file_.valid())
        heap_.append(bytes);
    else
        writeToFile(bytes);
    size_ += bytes.size();
}

std::string_view ByteBuffer::view() const
{
    if (!file_.valid())
        return heap_;
    // True after an append, whose write dropped the mapping; repeated reads reuse it. A file is
    // never empty here, so mmap gets no zero length.
    if (mappedSize_ != size_) {
        unmap();
        // Every reader goes through the whole answer, so its pages are
        // mapped at once rather than one fault at a time.
        void* mapping = mmap(nullptr, size_, PROT_READ, MAP_SHARED | MAP_POPULATE, file_.get(), 0);
        if (mapping == MAP_FAILED)
            throw std::bad_alloc();
        mapping_ = static_cast<const char*>(mapping);
        mappedSize_ = size_;
    }
    return {mapping_, size_};
}

void ByteBuffer::moveToFile()
{
    file_ = UniqueFd(memfd_create("setezor-answer", MFD_CLOEXEC));
    if (!file_.valid())
        throw std::bad_alloc();
    writeToFile(heap_);
    // Swapping with a temporary gives the memory back; clear() could keep the capacity.
    std::string().swap(heap_);
}

void ByteBuffer::writeToFile(std::string_view bytes)
{
    // Ends earlier views. The write itself continues at the file offset, which mmap leaves alone.
    unmap();
    if (writeAll(file_.get(), bytes) != 0)
        throw std::bad_alloc();
}

void ByteBuffer::unmap() const
{
    if (mapping_)
        munmap(const_cast<char*>(mapping_), mappedSize_);
    mapping_ = nullptr;
    mappedSize_ = 0;
}

void ByteBuffer::release()
{
    unmap();
    file_ = UniqueFd();
    size_ = 0;
    heap_.clear();
}

} // namespace setezor
