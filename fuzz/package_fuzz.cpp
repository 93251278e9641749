// A 3MF archive's parts checked before the import library reads it: any bytes, as a zip archive's
// central directory, entries and inflated relationships. The check must end, without a fault, on
// anything, and say a problem only with a sentence.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "import/package_parts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zel::import::Result<void> checked = zel::import::check_package_bytes({data, size});
  if (!checked.ok() && checked.sentence().empty()) {
    std::fprintf(stderr, "package fuzz: a refusal without a sentence\n");
    std::abort();
  }
  return 0;
}
