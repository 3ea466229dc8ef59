// SPDX-License-Identifier: GPL-3.0-or-later
#include "detached_start.h"

#include "system/errno_text.h"
#include "system/unique_fd.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace setezor {

namespace {

std::string reasonFor(int error)
{
    switch (error) {
    case ENOENT: return "такого файла нет";
    case EACCES: return "файл нельзя запустить: нет права на выполнение";
    case ENOEXEC: return "это не программа";
    default: return errnoText(error);
    }
}

std::runtime_error cannotStart(const std::string& whatItIs, const std::filesystem::path& program, int error)
{
    return std::runtime_error("Не удалось запустить " + whatItIs + " " + program.string() + ": " + reasonFor(error));
}

// What the grandchild tells through the pipe: its id, then, only if exec fails, why.
struct Report {
    pid_t process = -1;
    int error = 0;
};

// In the forked children only async-signal-safe calls: this process has threads.
[[noreturn]] void becomeDetached(const char* program, char* const argv[], int report)
{
    setsid();
    if (fork() != 0)
        _exit(0);
    const int null = open("/dev/null", O_RDWR);
    for (int stream = 0; stream < 3; ++stream)
        dup2(null, stream);
    // No descriptor of this process's but the report pipe, which closes on exec.
    dup2(report, 3);
    fcntl(3, F_SETFD, FD_CLOEXEC);
    close_range(4, ~0U, 0);
    Report told{getpid(), 0};
    (void)!write(3, &told, sizeof told);
    execv(program, argv);
    told.error = errno;
    (void)!write(3, &told, sizeof told);
    _exit(127);
}

} // namespace

pid_t startDetached(const std::string& whatItIs, const std::filesystem::path& program,
                    const std::vector<std::string>& arguments)
{
    if (access(program.c_str(), X_OK) != 0)
        throw cannotStart(whatItIs, program, errno);
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw cannotStart(whatItIs, program, errno);
    UniqueFd reportReader(ends[0]);
    UniqueFd reportWriter(ends[1]);
    const pid_t child = fork();
    const int forkError = errno;
    if (child == 0)
        becomeDetached(program.c_str(), argv.data(), reportWriter.get());
    reportWriter = UniqueFd(); // the reader sees the end once the grandchild execs or leaves
    if (child == -1)
        throw cannotStart(whatItIs, program, forkError);
    waitpid(child, nullptr, 0);
    Report told;
    Report failed;
    const ssize_t first = read(reportReader.get(), &told, sizeof told);
    const ssize_t second = read(reportReader.get(), &failed, sizeof failed);
    if (first != sizeof told)
        throw cannotStart(whatItIs, program, EAGAIN);
    if (second == sizeof failed)
        throw cannotStart(whatItIs, program, failed.error);
    return told.process;
}

bool isRunning(pid_t process)
{
    return kill(process, 0) == 0 || errno == EPERM;
}

} // namespace setezor
