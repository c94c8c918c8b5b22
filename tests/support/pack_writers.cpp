/*
 * Encodes the game's packed formats into byte vectors: indexed data files, LZMA-alone streams,
 * resource packs, typed arrays, text packs and string tables. PackWriter only collects entries,
 * each already carrying its flag byte, through chained calls; build lays them out per sub-file at
 * the end, so splitAt and the declared counts may come before or after the entries. All of it is
 * little-endian except indexedDataFile, which uses the big-endian writers of data_writers.h.
 */
#include "tests/support/pack_writers.h"

#include <lzma.h>

#include <stdexcept>
#include <string>

namespace testdata {

// Low byte first: 0x1234 writes 34 12.
void putLE16(Bytes& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void putLE32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

Bytes indexedDataFile(const std::vector<int32_t>& endOffsets, const std::vector<uint8_t>& fileNumbers,
                      std::optional<int16_t> declaredCount) {
  Bytes out;
  // declaredCount changes only this header value; every end offset and file number is still
  // written.
  putU16(out, static_cast<uint16_t>(declaredCount.value_or(static_cast<int16_t>(endOffsets.size()))));
  for (int32_t v : endOffsets) putI32(out, v);
  out.insert(out.end(), fileNumbers.begin(), fileNumbers.end());
  return out;
}

Bytes lzmaAlone(const Bytes& data, const LzmaOptions& options) {
  lzma_options_lzma lzma{};
  // lzma_lzma_preset fills every LZMA1 field and returns true on failure; the explicit options
  // then override the dictionary size and the lc, lp and pb values.
  if (lzma_lzma_preset(&lzma, options.preset)) throw std::runtime_error("lzma preset");
  lzma.dict_size = options.dictSize;
  lzma.lc = options.lc;
  lzma.lp = options.lp;
  lzma.pb = options.pb;
  lzma.ext_flags = options.endMarker ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
  // The raw encoder with the LZMA1EXT filter emits a bare LZMA1 stream with no header, so the
  // 13-byte header is written by hand below.
  lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &lzma}, {LZMA_VLI_UNKNOWN, nullptr}};

  lzma_stream strm = LZMA_STREAM_INIT;
  if (lzma_raw_encoder(&strm, filters) != LZMA_OK) throw std::runtime_error("lzma encoder options");
  // Room for 1.5 times the input plus 4096 bytes; empty input starts with 4096.
  Bytes stream(data.size() + data.size() / 2 + 4096);
  strm.next_in = data.data();
  strm.avail_in = data.size();
  strm.next_out = stream.data();
  strm.avail_out = stream.size();
  lzma_ret ret;
  // Under LZMA_FINISH, LZMA_OK means the stream is not finished, so the buffer doubles and
  // encoding resumes after the bytes already written; any other result ends the loop.
  while ((ret = lzma_code(&strm, LZMA_FINISH)) == LZMA_OK) {
    size_t used = stream.size() - strm.avail_out;
    stream.resize(stream.size() * 2);
    strm.next_out = stream.data() + used;
    strm.avail_out = stream.size() - used;
  }
  stream.resize(stream.size() - strm.avail_out);
  lzma_end(&strm);
  // The encoder is released before the result is checked, so a failure throws after lzma_end has
  // run.
  if (ret != LZMA_STREAM_END) throw std::runtime_error("lzma encoding");

  Bytes out;
  // With the defaults lc 3, lp 0, pb 2 this is (2 * 5 + 0) * 9 + 3 = 93.
  out.push_back(static_cast<uint8_t>((options.pb * 5 + options.lp) * 9 + options.lc));
  putLE32(out, options.dictSize);
  // The 64-bit size goes out as two 32-bit halves, low half first, which gives one little-endian
  // value; UINT64_MAX writes eight 0xFF bytes.
  uint64_t size = options.unknownSize ? UINT64_MAX : data.size();
  putLE32(out, static_cast<uint32_t>(size));
  putLE32(out, static_cast<uint32_t>(size >> 32));
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

// ---- Resource packs --------------------------------------------------------------

PackWriter& PackWriter::stored(Bytes data, uint8_t flag) {
  data.insert(data.begin(), flag);
  m_entries.push_back(std::move(data));
  return *this;
}

PackWriter& PackWriter::compressed(const Bytes& data, uint8_t kind, const LzmaOptions& options) {
  Bytes entry = lzmaAlone(data, options);
  // Kind 0 gives flag 127 and kind 2 gives 129.
  entry.insert(entry.begin(), static_cast<uint8_t>(kCompressedFlag + kind));
  m_entries.push_back(std::move(entry));
  return *this;
}

PackWriter& PackWriter::raw(Bytes entry) {
  m_entries.push_back(std::move(entry));
  return *this;
}

PackWriter& PackWriter::splitAt(std::vector<int16_t> firstEntries) {
  m_first = std::move(firstEntries);
  return *this;
}

PackWriter& PackWriter::declareEntryCount(int16_t entries) {
  m_declaredEntries = entries;
  return *this;
}

PackWriter& PackWriter::declareSubFileCount(int16_t subFiles) {
  m_declaredSubFiles = subFiles;
  return *this;
}

std::vector<std::pair<std::u16string, Bytes>> PackWriter::build(std::u16string_view name,
                                                                std::u16string_view separator) const {
  std::vector<std::pair<std::u16string, Bytes>> resources;
  const auto total = static_cast<int32_t>(m_entries.size());
  for (size_t k = 0; k < m_first.size(); ++k) {
    int32_t first = m_first[k];
    // Sub-file k spans from its first index up to the next sub-file's first index; the last one
    // runs to the total entry count.
    int32_t end = k + 1 < m_first.size() ? m_first[k + 1] : total;
    Bytes out;
    std::u16string resource(name);
    if (k == 0) {
      // Only sub-file 0 carries the pack header: entry count, sub-file count and every first-entry
      // index.
      putLE16(out, static_cast<uint16_t>(m_declaredEntries.value_or(static_cast<int16_t>(total))));
      putLE16(out, static_cast<uint16_t>(m_declaredSubFiles.value_or(static_cast<int16_t>(m_first.size()))));
      for (int16_t f : m_first) putLE16(out, static_cast<uint16_t>(f));
    } else {
      std::string number = std::to_string(k);
      resource += separator;
      // Each ASCII digit is widened to one UTF-16 unit, so sub-file 12 is named name + separator +
      // u"12".
      resource += std::u16string(number.begin(), number.end());
    }
    // The offsets count from the start of the resource, after the table.
    auto offset = static_cast<uint32_t>(out.size() + 4 * (end - first + 1));
    putLE32(out, offset);
    for (int32_t i = first; i < end; ++i) {
      offset += static_cast<uint32_t>(m_entries[i].size());
      putLE32(out, offset);
    }
    for (int32_t i = first; i < end; ++i) out.insert(out.end(), m_entries[i].begin(), m_entries[i].end());
    resources.emplace_back(std::move(resource), std::move(out));
  }
  return resources;
}

// With an empty name and separator, the first resource is the pack itself; the resources of any
// later sub-files are dropped.
Bytes PackWriter::buildSingle() const { return build(u"", u"").front().second; }

// ---- Typed arrays ----------------------------------------------------------------------

namespace {

Bytes typedHeader(int type, int width, size_t count, bool wideCount) {
  // A count above 255 forces the 16-bit form without wideCount: 300 values from typedInts with
  // width 2 give header byte 2 | 8 | 0x20 = 0x2A, then 2C 01.
  bool wide = wideCount || count > 0xFF;
  Bytes out{static_cast<uint8_t>(type | (wide ? 8 : 0) | width << 4)};
  if (wide) {
    putLE16(out, static_cast<uint16_t>(count));
  } else {
    out.push_back(static_cast<uint8_t>(count));
  }
  return out;
}

void putValue(Bytes& out, int32_t v, int bytes) {
  // Values are written low byte first and cut to the given byte count, so -1 in one byte is 0xFF.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

}  // namespace

Bytes typedBytes(const std::vector<uint8_t>& values, bool wideCount) {
  Bytes out = typedHeader(0, 0, values.size(), wideCount);
  out.insert(out.end(), values.begin(), values.end());
  return out;
}

Bytes typedShorts(const std::vector<int16_t>& values, int width, bool wideCount) {
  Bytes out = typedHeader(1, width, values.size(), wideCount);
  for (int16_t v : values) putValue(out, v, width == 0 ? 1 : 2);
  return out;
}

Bytes typedInts(const std::vector<int32_t>& values, int width, bool wideCount) {
  Bytes out = typedHeader(2, width, values.size(), wideCount);
  for (int32_t v : values) putValue(out, v, width == 0 ? 1 : width == 1 ? 2 : 4);
  return out;
}

Bytes typedNested(const std::vector<Bytes>& elements, int type, bool wideCount) {
  // Nested arrays use width 0; each element must already be a complete typed array and is appended
  // as given.
  Bytes out = typedHeader(type, 0, elements.size(), wideCount);
  for (const Bytes& e : elements) out.insert(out.end(), e.begin(), e.end());
  return out;
}

// ---- Text packs and the string table ------------------------------------------------------

Bytes textPackRaw(uint8_t slot, int32_t declaredCount, const std::vector<int32_t>& endOffsets, const Bytes& text) {
  // Every part is written as given, the count and offsets included, so they may disagree with the
  // text.
  Bytes out{slot};
  putLE32(out, static_cast<uint32_t>(declaredCount));
  for (int32_t v : endOffsets) putLE32(out, static_cast<uint32_t>(v));
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

Bytes textPack(uint8_t slot, const std::vector<std::string>& texts) {
  std::vector<int32_t> ends;
  Bytes text;
  for (const std::string& t : texts) {
    text.insert(text.end(), t.begin(), t.end());
    // End offsets are cumulative byte positions: the texts "ab" and "c" give ends 2 and 3 over the
    // text "abc".
    ends.push_back(static_cast<int32_t>(text.size()));
  }
  return textPackRaw(slot, static_cast<int32_t>(texts.size()), ends, text);
}

Bytes stringTable(const std::vector<std::string>& strings) {
  Bytes out{static_cast<uint8_t>(strings.size())};
  for (const std::string& s : strings) {
    out.push_back(static_cast<uint8_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
  }
  return out;
}

}  // namespace testdata
