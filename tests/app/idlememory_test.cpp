#include "app/idlememory.h"

#include <QQmlEngine>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <vector>

namespace {

// Pages of `mapping` the kernel holds in memory.
std::size_t residentPages(void* mapping, std::size_t size) {
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> pages((size + page - 1) / page);
    if (mincore(mapping, size, pages.data()) != 0)
        return 0;
    std::size_t resident = 0;
    for (unsigned char state : pages)
        resident += state & 1;
    return resident;
}

} // namespace

// A file only this process maps, read in as a closed window's code was: once the window's memory is handed
// back, its pages are no longer held, and reading it again still gives its bytes.
TEST(IdleMemory, PagesOfFilesOnlyReadGoBackAndReadAgainUnchanged) {
    constexpr std::size_t size = 8 << 20;
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    const QByteArray bytes(size, 'p');
    ASSERT_EQ(file.write(bytes), qint64(size));
    ASSERT_TRUE(file.flush());
    ASSERT_EQ(fsync(file.handle()), 0);
    void* mapping = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.handle(), 0);
    ASSERT_NE(mapping, MAP_FAILED);
    volatile const char* read = static_cast<const char*>(mapping);
    for (std::size_t offset = 0; offset < size; offset += 4096)
        (void)read[offset];
    const std::size_t before = residentPages(mapping, size);
    ASSERT_GT(before, size / 4096 / 2);

    QQmlEngine engine;
    releaseIdleMemory(engine);

    EXPECT_LT(residentPages(mapping, size), before / 10);
    EXPECT_EQ(QByteArray::fromRawData(static_cast<const char*>(mapping), size), bytes);
    munmap(mapping, size);
}
