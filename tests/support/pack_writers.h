#pragma once
// Byte-exact writers of the game's packed data, for tests and the demo-data
// tool. Like data_writers.h they use nothing of the runtime; compressed
// entries are made with liblzma's encoder.
//
//   indexed data file  big-endian: signed 16-bit n, n signed 32-bit end
//                      offsets, n file-number bytes
//   resource pack      little-endian: E and m (16-bit), m first-entry
//                      indexes, then the offset table of sub-file 0 (its
//                      entries + 1 values, counted from the start of the
//                      resource) and the entry bytes. Sub-file k > 0 is a
//                      resource of its own (pack name, separator, k) that
//                      starts with its offset table.
//   pack entry         a flag byte (<= 126 stored; 127 + kind LZMA-alone),
//                      then the data
//   LZMA-alone         properties byte (pb * 5 + lp) * 9 + lc, 32-bit
//                      dictionary size, 64-bit uncompressed size, stream
//   typed array        header (bits 0-2 type, bit 3 16-bit count, bits 4-7
//                      width), count, elements (little-endian)
//   text pack          slot byte, 32-bit n, n 32-bit end offsets, the UTF-8
//                      bytes of all texts
//   string table       count byte, then per string a length byte and bytes

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/data_writers.h"

namespace testdata {

void putLE16(Bytes& out, uint16_t v);
void putLE32(Bytes& out, uint32_t v);

// ---- Indexed data files --------------------------------------------------------

// n = the number of end offsets unless declaredCount is given.
Bytes indexedDataFile(const std::vector<int32_t>& endOffsets, const std::vector<uint8_t>& fileNumbers,
                      std::optional<int16_t> declaredCount = std::nullopt);

// ---- LZMA-alone ---------------------------------------------------------------------

struct LzmaOptions {
  uint32_t preset = 6;
  uint32_t dictSize = 1u << 16;
  uint32_t lc = 3;
  uint32_t lp = 0;
  uint32_t pb = 2;
  // The stream ends with an end-of-payload marker (besides the stated size).
  bool endMarker = false;
  // The header states the unknown size (all ones) instead of data's size.
  bool unknownSize = false;
};

// The 13-byte header and the stream of data. Throws std::runtime_error
// when liblzma refuses the options.
Bytes lzmaAlone(const Bytes& data, const LzmaOptions& options = {});

// ---- Resource packs -------------------------------------------------------------------

class PackWriter {
 public:
  static constexpr uint8_t kCompressedFlag = 127;

  // A stored entry: the flag byte (at most 126), then data.
  PackWriter& stored(Bytes data, uint8_t flag = 0);
  // A compressed entry: flag 127 + kind, then the LZMA-alone stream.
  PackWriter& compressed(const Bytes& data, uint8_t kind = 0, const LzmaOptions& options = {});
  // An entry's bytes exactly as given (flag included; may be empty).
  PackWriter& raw(Bytes entry);
  // The first entry of each sub-file ({0} when never called).
  PackWriter& splitAt(std::vector<int16_t> firstEntries);
  // Header values written in place of the real ones.
  PackWriter& declareEntryCount(int16_t entries);
  PackWriter& declareSubFileCount(int16_t subFiles);

  size_t entryCount() const { return m_entries.size(); }

  // The resources: the pack under name, then sub-file k under name,
  // separator, k in decimal.
  std::vector<std::pair<std::u16string, Bytes>> build(std::u16string_view name, std::u16string_view separator) const;
  // The pack resource alone (a pack of one sub-file).
  Bytes buildSingle() const;

 private:
  std::vector<Bytes> m_entries;
  std::vector<int16_t> m_first{0};
  std::optional<int16_t> m_declaredEntries;
  std::optional<int16_t> m_declaredSubFiles;
};

// ---- Typed arrays -------------------------------------------------------------------------

// count takes 16 bits when wideCount is set or the count needs them.
Bytes typedBytes(const std::vector<uint8_t>& values, bool wideCount = false);
// width 0: one signed byte each; otherwise 16 bits.
Bytes typedShorts(const std::vector<int16_t>& values, int width, bool wideCount = false);
// width 0: one signed byte each; 1: 16 bits; 2 or more: 32 bits.
Bytes typedInts(const std::vector<int32_t>& values, int width, bool wideCount = false);
// An Object[] of nested typed arrays (type 3..7).
Bytes typedNested(const std::vector<Bytes>& elements, int type = 3, bool wideCount = false);

// ---- Text packs and the string table ------------------------------------------------------

// A text pack of the UTF-8 texts (bytes as given) in slot.
Bytes textPack(uint8_t slot, const std::vector<std::string>& texts);
// A text pack of parts as given: the count written, the end offsets, the
// text bytes.
Bytes textPackRaw(uint8_t slot, int32_t declaredCount, const std::vector<int32_t>& endOffsets, const Bytes& text);

Bytes stringTable(const std::vector<std::string>& strings);

}  // namespace testdata
