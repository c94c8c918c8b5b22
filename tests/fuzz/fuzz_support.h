#pragma once
// What every fuzz target shares: a runtime started once per process (the
// calling thread as managed thread 0), with the debug log silenced, since a
// parser of bad data reports on nearly every input.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <utility>

// Starts the runtime on the first call; later calls do nothing.
void fuzzStartRuntime(int32_t objectHeapBytes = 4 << 20, int32_t dataHeapBytes = 4 << 20);
// A full collection, so garbage of one input never piles up over a run.
void fuzzCollect();

// A fresh install folder for the record stores, under a temporary root that
// is removed at exit (NIGHTFOLD_PROGRAM_FILES points at the root); the tag
// names the target in the root's name.
std::filesystem::path fuzzInstallFolder(const char* tag);
// A constant pool of 240 entries holding the texts given by index, kept
// from the collector (starts the runtime first).
void fuzzConstantPool(std::initializer_list<std::pair<int32_t, const char*>> texts);
// A host file with exactly the bytes given.
void fuzzWriteHostFile(const std::filesystem::path& path, const uint8_t* data, size_t size);
