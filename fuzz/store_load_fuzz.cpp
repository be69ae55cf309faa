// Arbitrary file bytes loaded into a key/value store in plain and in
// protected mode. Whatever the input, a load must not crash, and what a
// store saves must load back to the same items and save to the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "store/ass_array.h"
#include "store/block_scrambler.h"
#include "store/memory_stream.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

tAssArray LoadedStore(bool plain, std::string_view bytes) {
  tAssArray store;
  store.PlainStorage = plain;
  store.LoadFromBytes(bytes);
  return store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  TMemoryStream source(bytes);
  TMemoryStream target;
  ScrambleStream(source, target, "MaRzIp");
  Check(target.View() == bytes && source.Size() == 0);

  const tAssArray plain = LoadedStore(true, bytes);
  const tAssArray protectedStore = LoadedStore(false, bytes);
  if (IsPlainText(target)) Check(protectedStore.Items() == plain.Items());

  for (const tAssArray* store : {&plain, &protectedStore}) {
    const std::string saved = store->SaveToBytes();
    const tAssArray reloaded = LoadedStore(store->PlainStorage, saved);
    Check(reloaded.Items() == store->Items());
    Check(reloaded.SaveToBytes() == saved);
  }
  return 0;
}
