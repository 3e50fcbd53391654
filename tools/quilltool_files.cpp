// quilltool's files: inputs opened without waiting and checked to be regular files, outputs
// written beside their targets and renamed into place whole (see quilltool_files.h).
#include "tools/quilltool_files.h"

#include "tools/quilltool_args.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tools {
namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
// Windows has no FIFOs to wait on, and its rename does not promise to keep the data without this.
constexpr int READ_FLAGS = O_RDONLY | O_BINARY;
// O_BINARY keeps the bytes as they are; in text mode each newline would be written as two
// characters.
constexpr int CREATE_FLAGS = O_WRONLY | O_CREAT | O_EXCL | O_BINARY;
int syncToDisk(int descriptor) {
    return _commit(descriptor);
}
#else
// Without O_NONBLOCK, opening a FIFO that no one writes to would wait for ever.
constexpr int READ_FLAGS = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
// O_CLOEXEC keeps the descriptor out of any program this process executes.
constexpr int CREATE_FLAGS = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
int syncToDisk(int descriptor) {
    return fsync(descriptor);
}
#endif

// Tries names until one is new: the pid and the clock make each try's name differ from a
// leftover's or another quilltool's, and O_EXCL makes the file ours alone whatever is there.
int createBeside(const fs::path& target, std::string& name) {
    const auto seed = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        // The steps add up to at most 99 * 7919 = 783981, less than the modulus, so the hundred
        // tags of one call differ from each other.
        const unsigned long long tag = (seed + attempt * 7919ULL) % 1000000007ULL;
        // The file goes into the target's own directory because a rename cannot cross file
        // systems. For out.png, pid 812 and tag 55 the name is .out.png.812-55.
        name = (target.parent_path() / ("." + target.filename().string() + "." +
                                        std::to_string(getpid()) + "-" + std::to_string(tag)))
                   .string();
        const int descriptor = open(name.c_str(), CREATE_FLAGS, 0666);
        // Only a name already taken is worth another try. Other errors, such as a missing
        // directory, would come back each time, so they return at once with errno set for the
        // caller's message.
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    return -1;
}

// The common body of the vector and string overloads. The buffer is resized only when place is
// called, after the length check, so a file that is too long leaves it as it was.
template <typename Bytes>
bool readInto(const char* path, uint64_t maxBytes, InputFile& in, Bytes& bytes,
              std::string& error) {
    const auto place = [&bytes](std::size_t size) -> void* {
        bytes.resize(size);
        return bytes.data();
    };
    return readWholeInput(path, maxBytes, in, place, error);
}

}  // namespace

bool openInput(const char* path, InputFile& in, std::string& error) {
    in = InputFile{};
    const int descriptor = open(path, READ_FLAGS);
    if (descriptor < 0) {
        error = "cannot open " + quoted(path) + ": " + std::strerror(errno);
        return false;
    }
    struct stat status {};
    // The check is made on the open descriptor rather than the path, so it holds for the very file
    // that will be read, even if the path is given to another file meanwhile.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        error = quoted(path) + " is not a regular file";
        return false;
    }
    in = {descriptor, static_cast<uint64_t>(status.st_size), path};
    return true;
}

// Reads on from the descriptor's current position, in pieces of at most 1 GiB, until the count is
// used up.
bool readInput(const InputFile& in, void* to, std::size_t bytes) {
    auto* at = static_cast<char*>(to);
    while (bytes > 0) {
        // A regular file never makes O_NONBLOCK's reads return early: each returns what is there.
        const auto n = read(in.descriptor, at, bytes > (1u << 30) ? 1u << 30 : bytes);
        // A read interrupted by a signal is repeated. A result of 0 is the end of the file,
        // reached before all the bytes came, and counts as a failure.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

void closeInput(InputFile& in) {
    if (in.descriptor >= 0) close(in.descriptor);
    // With -1 stored, closing again does nothing and cannot hit a descriptor number that has since
    // been reused.
    in.descriptor = -1;
}

bool readWholeInput(const char* path, uint64_t maxBytes, InputFile& in,
                    const std::function<void*(std::size_t)>& place, std::string& error) {
    if (!openInput(path, in, error)) return false;
    bool read = false;
    // The length is tested before place is called, so no memory is requested for a file over the
    // limit.
    if (in.bytes > maxBytes) {
        error = quoted(path) + " is longer than " + std::to_string(maxBytes) + " bytes";
    } else {
        const auto bytes = static_cast<std::size_t>(in.bytes);
        void* to = place(bytes);
        // An empty file succeeds even with a null pointer, which an empty vector may well give;
        // nothing is read then.
        read = (to || bytes == 0) && readInput(in, to, bytes);
        if (!read) error = "cannot read " + quoted(path);
    }
    closeInput(in);
    return read;
}

bool readWholeInput(const char* path, uint64_t maxBytes, InputFile& in,
                    std::vector<uint8_t>& bytes, std::string& error) {
    return readInto(path, maxBytes, in, bytes, error);
}

bool readWholeInput(const char* path, uint64_t maxBytes, InputFile& in, std::string& text,
                    std::string& error) {
    return readInto(path, maxBytes, in, text, error);
}

bool readSource(const std::string& path, std::string& text, std::string& error) {
    constexpr uint64_t MAX_SOURCE_BYTES = 64 << 20;  // far above any source the tools read
    InputFile in;
    return readWholeInput(path.c_str(), MAX_SOURCE_BYTES, in, text, error);
}

bool beginOutput(const std::string& path, const InputFile* input, OutputFile& out,
                 std::string& error) {
    out = OutputFile{};
    std::error_code code;
    fs::path target = path;
    const fs::file_status status = fs::status(target, code);
    // A path that does not exist skips these checks and is created as a new file.
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) {
            error = quoted(path) + " is not a regular file";
            return false;
        }
        // equivalent compares the files themselves, not the spelling, so the input is also
        // recognised through a link or another relative path.
        if (input && fs::equivalent(input->path, target, code)) {
            error = quoted(path) + " is the input: the output must go to another file";
            return false;
        }
        // The output replaces the file a link points to, not the link.
        if (fs::is_symlink(fs::symlink_status(target, code))) {
            const fs::path linked = fs::canonical(target, code);
            if (!code) target = linked;
        }
    }
    std::string temporary;
    // Runs after the link is resolved, so the temporary file lies beside the real file.
    const int descriptor = createBeside(target, temporary);
    if (descriptor < 0) {
        error = "cannot create a file beside " + quoted(path) + ": " + std::strerror(errno);
        return false;
    }
    std::FILE* file = fdopen(descriptor, "wb");
    if (!file) {
        error = "cannot write " + quoted(path);
        // A failed fdopen does not take over the descriptor, so it is closed here and the new file
        // removed.
        close(descriptor);
        std::remove(temporary.c_str());
        return false;
    }
    // From here on the caller must call finishOutput, which closes the file and either renames or
    // removes it.
    out = {target.string(), temporary, file};
    return true;
}

bool finishOutput(OutputFile& out, bool complete) {
    if (!out.file) return false;
    // The order matters: fflush hands the stream's buffer to the system, and only then can the
    // sync bring all of it to the disk.
    bool ok = complete && std::fflush(out.file) == 0 && !std::ferror(out.file) &&
              syncToDisk(fileno(out.file)) == 0;
    // fclose stands first so that it runs even when ok is already false; its own failure also
    // prevents the rename.
    ok = std::fclose(out.file) == 0 && ok;
    out.file = nullptr;
    std::error_code code;
    if (ok) fs::rename(out.temporary, out.target, code);
    if (!ok || code) {
        fs::remove(out.temporary, code);
        return false;
    }
    return true;
}

bool writeOutput(const std::string& path, const InputFile* input, const void* data,
                 std::size_t size, std::string& error) {
    OutputFile out;
    if (!beginOutput(path, input, out, error)) return false;
    const bool written = std::fwrite(data, 1, size, out.file) == size;
    // Called after a short write too, since it is what closes and removes the temporary file.
    if (finishOutput(out, written)) return true;
    error = "cannot write " + quoted(path);
    return false;
}

}  // namespace tools
