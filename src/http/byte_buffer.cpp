// SPDX-License-Identifier: GPL-3.0-or-later
#include "byte_buffer.h"

#include <cerrno>
#include <new>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace setezor {

namespace {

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
        other.heap_.clear();
        file_ = std::exchange(other.file_, -1);
        size_ = std::exchange(other.size_, 0);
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
    if (file_ < 0 && bytes.size() >= fileFrom - size_)
        moveToFile();
    if (file_ < 0)
        heap_.append(bytes);
    else
        writeToFile(bytes);
    size_ += bytes.size();
}

std::string_view ByteBuffer::view() const
{
    if (file_ < 0)
        return heap_;
    if (mappedSize_ != size_) {
        unmap();
        // Every reader goes through the whole answer, so its pages are
        // mapped at once rather than one fault at a time.
        void* mapping = mmap(nullptr, size_, PROT_READ, MAP_SHARED | MAP_POPULATE, file_, 0);
        if (mapping == MAP_FAILED)
            throw std::bad_alloc();
        mapping_ = static_cast<const char*>(mapping);
        mappedSize_ = size_;
    }
    return {mapping_, size_};
}

void ByteBuffer::moveToFile()
{
    file_ = memfd_create("setezor-answer", MFD_CLOEXEC);
    if (file_ < 0)
        throw std::bad_alloc();
    writeToFile(heap_);
    std::string().swap(heap_);
}

void ByteBuffer::writeToFile(std::string_view bytes)
{
    unmap();
    while (!bytes.empty()) {
        const ssize_t written = write(file_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw std::bad_alloc();
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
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
    if (file_ >= 0)
        close(file_);
    file_ = -1;
    size_ = 0;
    heap_.clear();
}

} // namespace setezor
