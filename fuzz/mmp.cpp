// .mmp texture pages: conversion must refuse what it cannot convert and otherwise produce a DDS
// image of exactly the size its header and data give.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "services/MmpConverter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto image = std::make_unique<BYTE[]>(size);
  if (size) std::memcpy(image.get(), data, size);
  std::unique_ptr<BYTE[]> dds;
  DWORD ddsSize = 0;
  CMmpConverter converter;
  if (converter.Convert(std::move(image), DWORD(size), dds, ddsSize)) {
    if (!dds || ddsSize < 128 || std::memcmp(dds.get(), "DDS ", 4) != 0) __builtin_trap();
    std::uint32_t words[3] = {};
    std::memcpy(words, data + 4, 8);       // width, height
    std::memcpy(words + 2, data + 16, 4);  // format
    const std::uint64_t pixels =
        words[2] == 0x33544E50 ? std::uint64_t(words[0]) * words[1] * 4 : std::uint64_t(size - 76);
    if (ddsSize != 128 + pixels) __builtin_trap();
    (void)dds[ddsSize - 1];
  } else if (dds || ddsSize != 0) {
    __builtin_trap();
  }
  return 0;
}
