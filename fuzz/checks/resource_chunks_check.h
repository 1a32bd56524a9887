// Fuzz check of the embedded datafile's chunks: a run of resources read through ResourceStream
// in reads of assorted sizes must deliver exactly what a plain decoder written from the format
// delivers, stopping at the first missing or damaged chunk, and with its chunks expanded on worker
// threads exactly what it delivers on the reading thread alone, read after read; and any bytes
// packed into chunks must read back unchanged, each compressed in the fewest bytes the format
// allows.
//
// Input: one byte choosing the read sizes, then the resources 100, 101, ... each as a
// little-endian 16-bit length and that many bytes (the last one cut short by the end of the
// input); the length 0xFFFF leaves that id out.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vek::fuzz {

void checkResourceChunks(std::span<const uint8_t> input);

// The input that presents these resources, in id order from 100, read with read plan 0.
std::vector<uint8_t> resourceChunksInput(const std::vector<std::vector<uint8_t>>& resources,
                                         uint8_t readPlan = 0);

}  // namespace vek::fuzz
