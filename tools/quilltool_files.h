// How quilltool takes its inputs and writes its outputs. An input is opened without waiting for a
// writer and read only when it is a regular file; an output is written to a new file beside its
// target and renamed onto it once all of it is on the disk, so that the target is either the whole
// new output or what it was before, never a part. Used by every subcommand that reads or writes,
// and by the build's asset tools to read their sources. Reasons quote the paths they name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace tools {

// An input file, open for reading, and its path (so that no output replaces it).
struct InputFile {
    int descriptor = -1;
    uint64_t bytes = 0;
    std::string path;
};

// Opens path for reading at once, whoever else holds it; false with a one-line reason when it
// cannot be opened or is not a regular file (a FIFO, a device or a directory).
bool openInput(const char* path, InputFile& in, std::string& error);
// Reads the input's first `bytes` bytes into `to`; false on a read error or a shorter file.
bool readInput(const InputFile& in, void* to, std::size_t bytes);
// Closes the input; its path stays for beginOutput.
void closeInput(InputFile& in);
// Opens path, reads all of it into the memory place(size) returns (null when there is none) and
// closes it again, `in` keeping the path for beginOutput; false with a one-line reason when it
// cannot be opened, is not a regular file, is longer than maxBytes or cannot be read.
bool readWholeInput(const char* path, uint64_t maxBytes, InputFile& in,
                    const std::function<void*(std::size_t)>& place, std::string& error);
// The same into a vector or a string, resized to the file's length.
bool readWholeInput(const char* path, uint64_t maxBytes, InputFile& in,
                    std::vector<uint8_t>& bytes, std::string& error);
bool readWholeInput(const char* path, uint64_t maxBytes, InputFile& in, std::string& text,
                    std::string& error);
// A source file of the build's asset tools (a score, a song, a page, glyphs, the facts), whole,
// as text; false with a one-line reason, as readWholeInput gives it.
bool readSource(const std::string& path, std::string& text, std::string& error);

// An output under way: `file` writes into `temporary`, which becomes `target` when finished.
struct OutputFile {
    std::string target;
    std::string temporary;
    std::FILE* file = nullptr;
};

// Creates the output's file beside path, with the mode a new file gets; false with a one-line
// reason when path names the input (`input` may be null), names something that is not a regular
// file, or no file can be created beside it.
bool beginOutput(const std::string& path, const InputFile* input, OutputFile& out,
                 std::string& error);
// When `complete`, flushes the output to the disk and renames it onto the target; otherwise, or
// when any of that fails, removes it, and the target is as it was. True when the target was
// replaced.
bool finishOutput(OutputFile& out, bool complete);
// The whole output in one piece: beginOutput, one write, finishOutput; the reason when false.
bool writeOutput(const std::string& path, const InputFile* input, const void* data,
                 std::size_t size, std::string& error);

}  // namespace tools
